/*
 * The variations-listing window reads the file named by the settings key once, in load, and keeps
 * its lines in m_records. m_loaded records whether that read succeeded. Each failure in load shows
 * a message and returns early with m_loaded still false, so Command1_Click then does nothing.
 * Printing shows Label3 while printVariationsFile runs on the current printer, and the window
 * closes only when reportPrintOutcome returns true.
 */
#include "variations/prt05.h"

#include <QShortcut>
#include <QStyle>

#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/platform/settings.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "ui_prt05.h"
#include "variations/variations_file_listing.h"

namespace brex::variations {

QWidget *Prt05::create()
{
    auto *w = new Prt05;
    w->load();
    return w;
}

Prt05::Prt05(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Prt05>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    ui->Label3->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); background: transparent;"));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui->Command1, &QPushButton::clicked, this, &Prt05::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc clicks Command2, so it closes the window the same way the button does.
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
}

Prt05::~Prt05() = default;

void Prt05::load()
{
    QString problem;
    const QString path = platform::settingPath(variationsFileKey(), &problem);
    // The problem is checked before the path, so a reported problem wins even when a path came
    // back.
    if (!problem.isEmpty()) {
        platform::msgBox(problem, platform::MsgIcon::Exclamation);
        return;
    }
    if (path.isEmpty()) {
        platform::msgBox(QStringLiteral("Il file delle variazioni articoli non è indicato: manca la chiave %1 "
                                        "nel file delle impostazioni.")
                             .arg(variationsFileKey()),
                         platform::MsgIcon::Exclamation);
        return;
    }
    QString error;
    if (!readTextLines(platform::hostPath(path), &m_records, &error)) {
        platform::msgBox(QStringLiteral("Il file %1 non si può leggere: %2").arg(path, error),
                         platform::MsgIcon::Exclamation);
        // Emptied so that no lines read before the failure remain to be printed.
        m_records.clear();
        return;
    }
    m_loaded = true;
}

void Prt05::Command1_Click()
{
    if (!m_loaded)
        return;
    ui->Label3->show();
    // Painted at once because the print blocks the event loop until it ends.
    ui->Label3->repaint();
    platform::Printer &printer = platform::currentPrinter();
    // Today's date goes into every page heading.
    const bool printed = printVariationsFile(printer, m_records, Clock::today());
    ui->Label3->hide();
    // A listing that did not print leaves the window open, so that the user, told why, can print it again.
    if (platform::reportPrintOutcome(printed, printer))
        close();
}

} // namespace brex::variations
