/*
 * Runs the manual download window: "Scarica" asks for confirmation, shows the waiting label,
 * downloads through the window's own FTP instance from the server loaded under "maker", and
 * reports the outcome in a box. "Annulla" only closes. On success the window simply closes; on
 * refusal or failure it opens the main window first, then closes.
 */
#include "shop/trxManuale.h"

#include <QPushButton>

#include <optional>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "shop/software_update.h"
#include "ui_trxManuale.h"

namespace brex::shop {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

TrxManuale::TrxManuale(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::trxManuale>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->Label2->setVisible(false);
    connect(ui->Command1, &QPushButton::clicked, this, &TrxManuale::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &TrxManuale::Command2_Click);
}

TrxManuale::~TrxManuale() = default;

void TrxManuale::Command1_Click()
{
    // The cursor is held in an optional so that it can be dropped before the outcome box appears;
    // on the No path it stays until the function returns.
    std::optional<core::WaitCursor> wait(std::in_place);
    if (platform::msgBox(QStringLiteral("Sei sicuro di voler procedere?"), MsgIcon::None,
                         QStringLiteral("Scarica Manuale"), MsgButtons::YesNo, MsgAnswer::No)
        == MsgAnswer::Yes) {
        ui->Label2->setVisible(true);
        // Repainting now makes the label visible before the download call below takes over this
        // thread.
        ui->Label2->repaint();
        const TransferOutcome outcome = downloadManual(m_ftp, platform::loadFtpServer(QStringLiteral("maker")));
        wait.reset();
        platform::msgBox(outcome.message.text, outcome.message.icon, outcome.message.title);
        if (outcome.ok) {
            // The main window stays as it was.
            close();
            return;
        }
    }
    // No, or a failure: back to the main window (a new one when none is open).
    platform::windows().open(QStringLiteral("Main"));
    close();
}

void TrxManuale::Command2_Click()
{
    close();
}

} // namespace brex::shop
