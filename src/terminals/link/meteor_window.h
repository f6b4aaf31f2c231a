#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/form_helpers.h"
#include "core/state/modulo1.h"
#include "terminals/link/article_files.h"

// What the two Meteor article-file windows (`Ord06b` from the database, `Ord06c` from a text file) share: their
// forms have the same controls, so these take either form.
namespace brex::link::meteor {

// The counts and the bar, shown only while a run goes.
template <class Form>
QList<QWidget *> runControls(Form *ui)
{
    return {ui->ProgressBar1, ui->Label1, ui->Label4, ui->Totaw, ui->elabw};
}

// The caption from the process-wide title, the pictures, "Esci" (also Esc) closing, the run's controls hidden.
template <class Form>
void setUp(QWidget *window, Form *ui)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(mod().titcfg);
    ui->Image1->setPixmap(window->style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    ui->Command1->setIcon(window->style()->standardIcon(QStyle::SP_DialogApplyButton));
    QObject::connect(ui->Command2, &QPushButton::clicked, window, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
    for (QWidget *w : runControls(ui))
        w->hide();
}

// Runs a writer of articoli.dat, given the count and progress callbacks, showing the number of records in
// `Totaw`, the number written in `elabw` and the bar, which shows 0 once past 30000.
using Writer = std::function<ArticleFileResult(const std::function<void(int total)> &counted,
                                               const ArticleFileProgress &progress)>;
template <class Form>
ArticleFileResult runWithCounts(Form *ui, const Writer &write)
{
    for (QWidget *w : runControls(ui))
        w->show();
    core::WaitCursor wait;
    std::unique_ptr<ArticleFileBar> bar;
    return write(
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

// Starts the shop's batch `batagt`, which hands the file to the terminal, maximised and without waiting. Nothing
// in the program writes that batch: it is started only where the shop has one. A failed start is reported.
void startBatch();

} // namespace brex::link::meteor
