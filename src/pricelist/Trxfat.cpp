/*
 * Rebuilds the store program's invoice file from invoice files already in the rebuild folder,
 * without the server. "OK" deletes the previous joined file, lists the files matching "ibbe*.*",
 * joins them into totfatture.txt and converts that into the store file for the database perdat.
 * m_working makes closeEvent refuse while the rebuild runs. The window deletes itself on close,
 * and its one-second timer counts in numtic from construction until the close.
 */
#include "pricelist/Trxfat.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QStyle>

#include <limits>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "pricelist/invoices.h"
#include "ui_Trxfat.h"

namespace brex::pricelist {

namespace {
// The joined file, kept in the same folder as the files it joins.
const QString kJoined = QStringLiteral("totfatture.txt");
}

Trxfat::Trxfat(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Trxfat>())
{
    ui->setupUi(this);
    // Every close destroys the window, so each opening builds a fresh one with its timer reset.
    setAttribute(Qt::WA_DeleteOnClose);
    // No close box and no maximise: "Esci" (or Esc) closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (ui->Cmd_ric->icon().isNull())
        ui->Cmd_ric->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    if (ui->Command1->icon().isNull())
        ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(ui->Cmd_ric, &QPushButton::clicked, this, &Trxfat::Cmd_ric_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &Trxfat::Command1_Click);
    // Esc presses "Esci", which does nothing while that button is not usable.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Routed through click(), so a disabled "Esci" ignores Esc too.
    connect(esc, &QShortcut::activated, ui->Command1, &QPushButton::click);

    // Load.
    mod().numtic = 0;
    ui->Cmd_ric->setEnabled(true);
    m_diecisec.setInterval(1000);
    connect(&m_diecisec, &QTimer::timeout, this, &Trxfat::diecisec_Timer);
    m_diecisec.start();
}

Trxfat::~Trxfat() = default;

void Trxfat::Cmd_ric_Click()
{
    // Set before the buttons are disabled and cleared after the whole rebuild, so closeEvent
    // refuses for its full length.
    m_working = true;
    // Neither "OK" nor Label4 is enabled again, which leaves one rebuild per opening.
    ui->Cmd_ric->setEnabled(false);
    ui->Label4->setEnabled(false);
    ui->Command1->setEnabled(false);
    // Shows the disabled buttons before the rebuild blocks the window.
    repaint();
    scarico_fatture();
    ui->Label4->setVisible(false);
    m_working = false;
}

void Trxfat::scarico_fatture()
{
    // The old result is removed first, so a failed join cannot leave an earlier totfatture.txt to
    // be taken for the new one.
    platform::removeFile(rebuildFolder(mod().perfil.disco) + kJoined);
    scrivo_fattura();
}

void Trxfat::scrivo_fattura()
{
    core::WaitCursor wait;
    const QString disco = mod().perfil.disco;
    const QString folder = rebuildFolder(disco);
    // The joined file itself never matches "ibbe*.*", so a rebuild never joins an earlier result again.
    const QStringList names = platform::listFiles(folder, QStringLiteral("ibbe*.*"));
    QString error;
    // With no file to join, no conversion runs and the only result is the error message.
    if (names.isEmpty()) {
        error = QStringLiteral("Nella cartella %1 non ci sono file di fatture (ibbe*.*) da elaborare.").arg(folder);
    } else {
        QStringList paths;
        // Each name from the listing is joined to the folder and mapped to a host path for the
        // join.
        for (const QString &name : names)
            paths << platform::hostPath(folder + name);
        // The conversion runs only when the join succeeded; a failed join leaves its own text in
        // error.
        if (joinInvoiceFiles(paths, folder + kJoined, &error)) {
            const InvoiceConversion converted =
                convertInvoices(platform::hostPath(folder + kJoined), disco, mod().perfil.perdat);
            if (!converted.ok)
                error = converted.error;
        }
    }
    // "Esci" becomes usable again whatever the result, before any message is shown.
    ui->Command1->setEnabled(true);
    if (!error.isEmpty())
        platform::msgBox(error, platform::MsgIcon::Critical);
}

void Trxfat::diecisec_Timer()
{
    // Saturates at 32767, the largest 16-bit value, instead of wrapping.
    if (mod().numtic < std::numeric_limits<qint16>::max())
        ++mod().numtic;
}

void Trxfat::Command1_Click()
{
    close();
}

void Trxfat::closeEvent(QCloseEvent *event)
{
    // Ignored while the rebuild runs; otherwise the timer is stopped before the close goes
    // through.
    if (m_working) {
        event->ignore();
        return;
    }
    m_diecisec.stop();
    event->accept();
}

} // namespace brex::pricelist
