/*
 * Builds the MemorX3 article file. "Elabora" shows the progress bar and counter, writes
 * kMemorx3File from the database named by perdat through writeMemorx3File, and reports the
 * outcome. The progress callback creates an ArticleFileBar on its first call, once the row total
 * is known, and uses it for every step of the bar. Only a successful run with rows hides
 * "Elabora". A failure or an empty archive leaves it shown for another try.
 */
#include "terminals/link/Ord06a.h"

#include <QKeySequence>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/state/modulo1.h"
#include "terminals/link/article_files.h"
#include "ui_Ord06a.h"

namespace brex::link {

using platform::MsgIcon;

Ord06a::Ord06a(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord06a>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(mod().titcfg);
    QFont heading = ui->Label3->font();
    heading.setPointSizeF(14.25);
    ui->Label3->setFont(heading);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ui->Command1, &QPushButton::clicked, this, &Ord06a::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc clicks "Annulla", which closes the window.
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
    // The bar and its label stay hidden until "Elabora" is pressed.
    ui->ProgressBar1->hide();
    ui->Label1->hide();
}

Ord06a::~Ord06a() = default;

void Ord06a::Command1_Click()
{
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    ui->Label1->show();
    ArticleFileResult r;
    {
        // The inner scope ends the wait cursor before any message box is shown.
        core::WaitCursor wait;
        // The bar is created lazily because the total is known only inside the callback; with
        // Above29500First it restarts from 0 before stepping once past 29500.
        std::unique_ptr<ArticleFileBar> bar;
        r = writeMemorx3File(mod().perfil.perdat, QLatin1String(kMemorx3File), [&](int done, int total) {
            if (!bar)
                bar = std::make_unique<ArticleFileBar>(total, ArticleFileBar::Wrap::Above29500First);
            // Label4 counts the EAN rows read so far; the repaint shows it while the loop keeps
            // this thread busy.
            ui->Label4->setText(QString::number(done));
            ui->Label4->repaint();
            ui->ProgressBar1->setValue(bar->next());
        });
    }
    // On failure the bar, its label and "Elabora" all stay shown.
    if (!r.ok) {
        platform::msgBox(r.error, MsgIcon::Critical);
        return;
    }
    if (r.rows == 0) {
        // The empty file is written; "Elabora" stays for another try.
        platform::msgBox(QStringLiteral("Attenzione archivio vuoto"), MsgIcon::Critical);
        return;
    }
    platform::msgBox(QStringLiteral("Elaborazione terminata,il file c:\\brex\\anag.csv  è stato preparato"),
                     MsgIcon::Information);
    ui->ProgressBar1->hide();
    ui->Command1->hide();
}

} // namespace brex::link
