/*
 * Lists the order files waiting to be sent and deletes them all once the user confirms. load sets
 * the waiting folder in the process-wide profile before the first listing, and each listing and
 * deletion reads that folder again through WaitingFiles. Deletion goes through a replaceable
 * function, so a test can make it fail.
 */
#include "transmission/arc03.h"

#include <QPushButton>

#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "transmission/waiting_files.h"
#include "ui_arc03.h"

namespace brex::transmission {

using platform::MsgAnswer;
using platform::MsgIcon;

QWidget *Arc03::create()
{
    auto *w = new Arc03;
    w->load();
    return w;
}

Arc03::Arc03(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::arc03>()), m_remove(&platform::removeFile)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->Command1, &QPushButton::clicked, this, &Arc03::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Arc03::Command2_Click);
}

Arc03::~Arc03() = default;

void Arc03::load()
{
    // The folder is set each time the window opens, replacing any value the profile held.
    mod().perfil.filord = mod().perfil.disco + QStringLiteral("\\programmi\\vaku\\ord");
    refresh();
}

void Arc03::refresh()
{
    ui->File1->clear();
    ui->File1->addItems(WaitingFiles(mod().perfil.filord).names());
}

void Arc03::Command1_Click()
{
    // No is the default answer, so anything but an explicit Yes deletes nothing.
    if (platform::msgBox(QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare gli ordini da trasmettere ?"),
                         MsgIcon::Critical, QStringLiteral("Cancellazione Ordine"), platform::MsgButtons::YesNo,
                         MsgAnswer::No) != MsgAnswer::Yes)
        return;
    const WaitingFiles files(mod().perfil.filord);
    // A failed deletion reports that one file and the loop goes on; the refresh afterwards shows
    // what remains.
    for (const QString &name : files.names())
        if (!m_remove(files.path(name)))
            platform::msgBox(QStringLiteral("Impossibile cancellare il file ") + files.path(name), MsgIcon::Critical);
    refresh();
}

void Arc03::Command2_Click()
{
    close();
}

} // namespace brex::transmission
