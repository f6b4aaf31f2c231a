#include "terminals/link/Ord06b.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "core/form_helpers.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "terminals/link/article_files.h"
#include "ui_Ord06b.h"

namespace brex::link {

using platform::MsgIcon;

Ord06b::Ord06b(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord06b>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(mod().titcfg);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    connect(ui->Command1, &QPushButton::clicked, this, &Ord06b::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
    for (QWidget *w : {static_cast<QWidget *>(ui->ProgressBar1), static_cast<QWidget *>(ui->Label1),
                       static_cast<QWidget *>(ui->Label4), static_cast<QWidget *>(ui->Totaw),
                       static_cast<QWidget *>(ui->elabw), static_cast<QWidget *>(ui->lab5)})
        w->hide();
}

Ord06b::~Ord06b() = default;

void Ord06b::Command1_Click()
{
    ui->lab5->setText(QStringLiteral("Attendere prego..."));
    for (QWidget *w : {static_cast<QWidget *>(ui->lab5), static_cast<QWidget *>(ui->ProgressBar1),
                       static_cast<QWidget *>(ui->Label1), static_cast<QWidget *>(ui->Label4),
                       static_cast<QWidget *>(ui->Totaw), static_cast<QWidget *>(ui->elabw)})
        w->show();
    ui->lab5->repaint();
    ArticleFileResult r;
    {
        core::WaitCursor wait;
        std::unique_ptr<ArticleFileBar> bar;
        r = writeMeteorFile(
            mod().perfil.perdat, QLatin1String(kMeteorFile),
            [&](int total) {
                bar = std::make_unique<ArticleFileBar>(total, ArticleFileBar::Wrap::Above30000After);
                ui->Totaw->setText(QString::number(total));
                ui->Totaw->repaint();
            },
            [&](int done, int) {
                ui->ProgressBar1->setValue(bar->next());
                ui->elabw->setText(QString::number(done));
                ui->elabw->repaint();
            });
    }
    if (!r.ok) {
        ui->lab5->hide();
        platform::msgBox(r.error, MsgIcon::Critical);
        return;
    }
    ui->ProgressBar1->hide();
    ui->Command1->hide();
    // Nothing in the program writes the batch: it is started only where the shop has one.
    const QString batch = mod().perfil.batagt;
    if (!batch.isEmpty() && platform::isFile(batch)) {
        const platform::LaunchResult started = platform::launcher().start(batch, {}, platform::WindowStyle::MaximizedFocus);
        if (!started.started)
            platform::msgBox(started.error, MsgIcon::Critical);
    }
    ui->lab5->setText(QStringLiteral("Elaborazione terminata"));
    ui->lab5->repaint();
}

} // namespace brex::link
