#include "shop/agg_software.h"

#include <QPushButton>

#include <optional>

#include "core/platform/launcher.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "shop/software_update.h"
#include "core/state/modulo1.h"
#include "ui_agg_software.h"

namespace brex::shop {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

AggSoftware::AggSoftware(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::agg_software>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->Label2->setVisible(false);
    connect(ui->Command1, &QPushButton::clicked, this, &AggSoftware::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &AggSoftware::Command2_Click);
}

AggSoftware::~AggSoftware() = default;

void AggSoftware::backToMain()
{
    // A new main window runs its whole start-up again. It opens before this window closes, so that the program
    // never finds itself without a window in between and ends.
    platform::windows().open(QStringLiteral("Main"));
    close();
}

void AggSoftware::Command1_Click()
{
    std::optional<core::WaitCursor> wait(std::in_place);
    if (platform::msgBox(QStringLiteral("Sei sicuro di voler procedere?"), MsgIcon::None,
                         QStringLiteral("Aggiornamento software"), MsgButtons::YesNo, MsgAnswer::No)
        != MsgAnswer::Yes) {
        backToMain();
        return;
    }
    ui->Label2->setVisible(true);
    ui->Label2->repaint();

    const Perfil &perfil = mod().perfil;
    const TransferOutcome outcome =
        downloadUpdate(m_ftp, platform::loadFtpServer(QStringLiteral("maker")), perfil.disco, perfil.cartel);
    if (!outcome.ok) {
        wait.reset();
        platform::msgBox(outcome.message.text, outcome.message.icon, outcome.message.title);
        backToMain();
        return;
    }

    const platform::LaunchResult started =
        platform::launcher().start(outcome.batch, {}, platform::WindowStyle::MaximizedFocus);
    if (!started.started) {
        // Without its batch the update would end the program having changed nothing: say so and go back.
        wait.reset();
        platform::msgBox(started.error, MsgIcon::Critical);
        backToMain();
        return;
    }
    m_ftp.disconnect();
    // The main window stays closed: the program ends with this window and the batch replaces its files.
    close();
}

void AggSoftware::Command2_Click()
{
    backToMain();
}

} // namespace brex::shop
