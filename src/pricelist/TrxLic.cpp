#include "pricelist/TrxLic.h"

#include <QKeyEvent>

#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "ui_TrxLic.h"

namespace brex::pricelist {

namespace {
// On drive C whatever the program's drive: the batch belongs to the dial-up set-up, not to the program.
const QString kDialUpBatch = QStringLiteral("c:\\programmi\\vaku\\trx_lis.bat");
} // namespace

TrxLic::TrxLic(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TrxLic>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->Label3->setVisible(false);
    connect(ui->Cmd_ric, &QPushButton::clicked, this, &TrxLic::Cmd_ric_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &TrxLic::Command2_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &TrxLic::Command1_Click);
}

TrxLic::~TrxLic() = default;

void TrxLic::Cmd_ric_Click()
{
    const platform::LaunchResult r = platform::launcher().start(kDialUpBatch, {}, platform::WindowStyle::MaximizedFocus);
    // A missing batch is said, and the update goes on: the line may be up already.
    if (!r.started)
        platform::msgBox(r.error, platform::MsgIcon::Exclamation);
    Command2_Click();
}

void TrxLic::Command2_Click()
{
    close();
    platform::windows().open(QStringLiteral("TrxLis"));
}

void TrxLic::Command1_Click()
{
    close();
}

void TrxLic::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui->Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace brex::pricelist
