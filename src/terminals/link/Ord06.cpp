#include "terminals/link/Ord06.h"

#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QShortcut>

#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/state/modulo1.h"
#include "terminals/link/transfer.h"
#include "ui_Ord06.h"

namespace brex::link {

Ord06::Ord06(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord06>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    connect(ui->Command1, &QPushButton::clicked, this, &Ord06::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    // "OK" is also the window's cancel button: Esc presses it, while it is shown.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        if (ui->Command1->isVisible())
            ui->Command1->click();
    });
    ui->terminalew->setText(mod().parneg.tipter.str());
}

Ord06::~Ord06() = default;

void Ord06::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centred when it opens; a restore from the task bar leaves it where the user put it.
    if (const QScreen *s = screen(); s && !event->spontaneous())
        move(s->availableGeometry().center() - rect().center());
}

void Ord06::Command1_Click()
{
    const Modulo1 &m = mod();
    const QString program = transferProgram(m.parneg.tipter.str(), m.perfil.disco);
    if (!program.isEmpty()) {
        const platform::LaunchResult r = platform::launcher().start(program, {}, platform::WindowStyle::MaximizedFocus);
        if (!r.started)
            platform::msgBox(r.error, platform::MsgIcon::Critical);
    }
    // Hidden whatever happened: another start needs the window opened again.
    ui->Command1->hide();
}

} // namespace brex::link
