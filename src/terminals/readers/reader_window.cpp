/*
 * Runs a terminal reader as a window shaped by its Profile. The constructor lays the form out from
 * the profile. load finds the readings file and proposes the order's year and number. The run
 * buttons turn the window's fields into a RunRequest for the engine. ReaderWindowBase reaches the
 * shared controls through shareControls; it runs the engine, shows the outcome and opens the order
 * editor. State passes through the global Modulo1 from mod(): load and the click handlers write
 * it, and windowRequest reads it.
 */
#include "terminals/readers/reader_window.h"

#include <QCheckBox>
#include <QColor>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/db/open_source.h"
#include "core/db/set_aside.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/numbering.h"
#include "orders/orders_common.h"
#include "shop/store_record.h"
#include "terminals/readers/engine.h"
#include "ui_reader_window.h"

namespace brex::readers {

using platform::MsgIcon;
using platform::msgBox;

QWidget *ReaderWindow::create(const Profile &profile)
{
    // Inside core::loadedWindow, load's result decides what becomes of the new window. load
    // returns false only when the readings file is missing and the profile does not keep the
    // window.
    return core::loadedWindow(new ReaderWindow(profile), [](ReaderWindow *w) { return w->load(); });
}

ReaderWindow::ReaderWindow(const Profile &profile, QWidget *parent)
    : ReaderWindowBase(parent), m_profile(profile), ui(std::make_unique<Ui::reader_window>())
{
    ui->setupUi(this);
    setObjectName(profile.window);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(profile.caption);
    ui->Label3->setText(profile.title);
    ui->Frame1->setVisible(profile.typeFrame);
    ui->tlxfdiw->setVisible(profile.showsPath);
    ui->ProgressBar1->setMaximum(profile.progress.maximum);
    ui->Annulla->setText(profile.exitCaption);
    ui->Check1->setEnabled(profile.append.enabled);
    if (!profile.background.isEmpty()) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(profile.background));
        setPalette(colours);
    }
    // Twips as the designs give them: 15 to a pixel.
    for (const Profile::Place &p : profile.places)
        if (auto *w = findChild<QWidget *>(QLatin1String(p.control)))
            w->setGeometry(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
    // The size is also divided by 15 and fixed, so a 7080 by 6075 twip window is 472 by 405
    // pixels. The places loop above turns Label3's 120, 240, 5175, 855 into 8, 16, 345, 57, and
    // skips names that are not on the form.
    if (profile.sizeTwips.isValid())
        setFixedSize(profile.sizeTwips / 15);

    // These connect to clicked, which setChecked does not emit; this is why load calls
    // Check2_Click itself.
    connect(ui->Check1, &QCheckBox::clicked, this, &ReaderWindow::Check1_Click);
    connect(ui->Check2, &QCheckBox::clicked, this, &ReaderWindow::Check2_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &ReaderWindow::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &ReaderWindow::Command2_Click);
    // The base reaches these controls only through this call. It must come before any run, Escape
    // press or Command5 click.
    shareControls({ui->Annulla, ui->Command5, ui->annow, ui->numerow, ui->datorw, ui->Text1, ui->ProgressBar1});
}

ReaderWindow::~ReaderWindow() = default;

bool ReaderWindow::load()
{
    Modulo1 &m = mod();
    ui->Command5->hide();
    ui->datorw->setText(formatDate(Clock::today()));
    ui->desclw->setText(m_profile.description);
    const db::DataSource store = db::openSource(m.perfil.perdat, QLatin1String(shop::store::kSelectStoreRow));
    // The customer description is taken only when the store query returns a row; otherwise dsccli
    // keeps its earlier value.
    if (store.recordCount() > 0)
        m.parneg.dsccli = store.field(QStringLiteral("dsccliente")).toString();
    ui->brexoO->setChecked(true);

    // A file an earlier run left aside (the program stopped between its commit and the file's removal) is
    // settled first: removed when its order was stored, put back otherwise.
    const QString handedOver = m.perfil.permet;
    // For a path handed over, the folder is everything up to and including the last backslash:
    // C:\meteor\dati1.dat gives C:\meteor\. A path with no backslash gives an empty folder, and
    // the set-aside check below is skipped.
    const QString folder = m_profile.file.handedOver ? handedOver.left(handedOver.lastIndexOf(QLatin1Char('\\')) + 1)
                                                     : readingsFolder(m_profile, m.perfil.disco, m.perfil.cartel);
    if (!folder.isEmpty())
        db::restoreSetAsideFiles(folder, m.perfil.perdat);
    // The file is looked for again here: the main window may have found it elsewhere, or it may have gone.
    if (m_profile.file.handedOver)
        m_readings = !handedOver.isEmpty() && platform::isFile(handedOver) ? handedOver : QString();
    else
        m_readings = findReadingsFile(m_profile, m.perfil.disco, m.perfil.cartel);
    if (m_readings.isEmpty()) {
        msgBox(m_profile.file.handedOver ? m_profile.file.missingText
                                         : missingFileText(m_profile, m.perfil.disco, m.perfil.cartel),
               MsgIcon::Critical);
        // Without missingKeepsWindow, the window is given up. Otherwise it stays open with only
        // the way out and the path field.
        if (!m_profile.file.missingKeepsWindow)
            return false;
        // Only the way out is left.
        hideRunControls();
        ui->ProgressBar1->hide();
        return true;
    }
    // perlet keeps the path of the file actually found, for use after this window.
    m.perfil.perlet = m_readings;
    ui->tlxfdiw->setText(m_readings);

    Ordatt &o = m.ordatt;
    o.annatt = Clock::currentYear();
    ui->annow->setText(QString::number(o.annatt));
    // A proposal: the run takes the number again when it writes the order.
    ui->numerow->setText(QString::number(orders::nextOrderNumber(m.perfil.perdat, o.annatt)));
    // numatt is read back from the field's leading digits. numulw shows one less, so a proposed 57
    // shows 56 as the order an append would target.
    o.numatt = toInt32(leadingNumber(ui->numerow->text()));
    ui->numulw->setText(QString::number(o.numatt - 1));

    ui->ProgressBar1->hide();
    // setChecked does not emit clicked, so Check2_Click is called directly to set numatt and show
    // Command1.
    ui->Check2->setChecked(true);
    Check2_Click();
    return true;
}

void ReaderWindow::showRunButton(bool shown)
{
    ui->Command1->setVisible(shown);
    ui->Command2->setVisible(!shown);
}

void ReaderWindow::Check1_Click()
{
    // Ticking either box unticks the other. numatt follows the number field of the box just
    // ticked.
    mod().ordatt.numatt = toInt32(leadingNumber(ui->numulw->text()));
    ui->Check2->setChecked(false);
    showRunButton(false);
}

void ReaderWindow::Check2_Click()
{
    mod().ordatt.numatt = toInt32(leadingNumber(ui->numerow->text()));
    ui->Check1->setChecked(false);
    showRunButton(true);
}

void ReaderWindow::hideRunControls()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->Command1), static_cast<QWidget *>(ui->Command2),
                       static_cast<QWidget *>(ui->numulw), static_cast<QWidget *>(ui->numerow),
                       static_cast<QWidget *>(ui->Check1), static_cast<QWidget *>(ui->Check2)})
        w->hide();
}

void ReaderWindow::Command1_Click()
{
    run(false);
}

void ReaderWindow::Command2_Click()
{
    run(true);
}

void ReaderWindow::run(bool append)
{
    RunRequest request = windowRequest(m_readings, ui->datorw->text(), ui->numerow->text());
    request.firstFree = ui->Check2->isChecked();
    request.append = append;
    // firstFree follows Check2. The target is always the last-order field, whichever box is
    // ticked.
    request.target = toInt32(leadingNumber(ui->numulw->text()));
    // The clicked button is passed so that the base can hide it during the run and show it again
    // if the run fails.
    const auto result = runReadings(m_profile, request, append ? ui->Command2 : ui->Command1);
    if (!result)
        return;
    // The line counter follows the lines written, for a quick entry left open.
    mod().ordatt.numrig = toInt16(result->lastLine);
    handOver(*result, request);
}

RunRequest windowRequest(const QString &readingsPath, const QString &dateText, const QString &numberText)
{
    const Modulo1 &m = mod();
    RunRequest request;
    // perdat2 is used when it is set, perdat otherwise.
    request.dbPath = m.perfil.perdat2.isEmpty() ? m.perfil.perdat : m.perfil.perdat2;
    request.readingsPath = readingsPath;
    request.year = m.ordatt.annatt;
    request.dateText = dateText;
    request.numberText = numberText;
    request.disco = m.perfil.disco;
    request.codpdv = m.parneg.codpdv;
    request.storeDb = m.perfil.permer;
    request.sedatt = m.parneg.sedatt;
    request.dscsed = orders::fixedText(m.parneg.dscsed);
    request.codcli = m.parneg.codcli;
    request.dsccli = orders::fixedText(m.parneg.dsccli);
    request.lisatt = orders::fixedText(m.parneg.lisatt);
    request.stpnot = m.parneg.stpnot;
    request.now = Clock::now();
    return request;
}

namespace {

RunResult runInWindow(const Profile &profile, const RunRequest &request, QProgressBar *bar)
{
    bar->setValue(0);
    bar->show();
    // The wait cursor lasts until this function returns, covering the whole synchronous run.
    core::WaitCursor wait;
    // The callback repaints at once, because the run holds the event loop; a bare setValue would
    // show nothing until the end.
    return runReader(profile, request, platform::currentPrinter(), [bar](int value) {
        bar->setValue(value);
        bar->repaint();
    });
}

// The messages after a run; true when the order was stored.
bool showRunOutcome(const RunResult &result)
{
    // Every status except Done shows its message and returns false. After Done, print and file
    // errors only warn, and the result still counts as stored.
    switch (result.status) {
    case RunResult::Status::Done:
        break;
    case RunResult::Status::DateMissing:
        msgBox(QLatin1String(kDateMissingText));
        return false;
    case RunResult::Status::NumberMissing:
        msgBox(QLatin1String(kNumberMissingText));
        return false;
    case RunResult::Status::NoOrderToAddTo:
        msgBox(noOrderToAddToText(), MsgIcon::Critical);
        return false;
    case RunResult::Status::OrderSent:
        msgBox(orderSentText(), MsgIcon::Critical);
        return false;
    case RunResult::Status::Failed:
        msgBox(result.error, MsgIcon::Critical);
        return false;
    }
    if (!result.printError.isEmpty())
        msgBox(QStringLiteral("Attenzione !!! L'elenco degli articoli non trovati non è stato stampato:\n")
                   + result.printError,
               MsgIcon::Exclamation);
    if (!result.fileError.isEmpty())
        msgBox(QStringLiteral("Attenzione !!! Il file degli articoli non trovati ") + result.notFoundPath
                   + QStringLiteral(" non è stato scritto:\n") + result.fileError,
               MsgIcon::Exclamation);
    if (!result.message.isEmpty())
        msgBox(result.message, MsgIcon::Information);
    return true;
}

} // namespace

void ReaderWindowBase::shareControls(const SharedControls &controls)
{
    m_shared = controls;
    connect(m_shared.editOrder, &QPushButton::clicked, this, &ReaderWindowBase::Command5_Click);
    connect(m_shared.cancel, &QPushButton::clicked, this, &QWidget::close);
}

std::optional<RunResult> ReaderWindowBase::runReadings(const Profile &profile, const RunRequest &request,
                                                       QPushButton *button)
{
    // Hidden so that the same run cannot be started again while one is in progress.
    button->hide();
    RunResult result = runInWindow(profile, request, m_shared.bar);
    if (!showRunOutcome(result)) {
        // Nothing was written and the file is in place.
        m_shared.bar->hide();
        button->show();
        return std::nullopt;
    }
    return result;
}

void ReaderWindowBase::handOver(const RunResult &result, const RunRequest &request)
{
    // The status text is set just before the window closes and the editor opens.
    m_shared.status->setText(QStringLiteral(" File Terminato....."));
    Ordatt &o = mod().ordatt;
    o.numatt = result.number;
    // The append leaves the order's date as the editor finds it.
    if (request.firstFree && !request.append)
        o.datatt = result.date;
    close();
    platform::windows().open(QStringLiteral("ord02"));
}

void ReaderWindowBase::Command5_Click()
{
    // The editor on the order before the proposed number, the window closed first.
    close();
    Ordatt &o = mod().ordatt;
    // With 57 proposed, the editor opens order 56 of the year shown. numatt also drops by one from
    // whatever the ticked box last set.
    o.numsel = toInt32(leadingNumber(m_shared.number->text())) - 1;
    o.annsel = toInt16(leadingNumber(m_shared.year->text()));
    o.numatt -= 1;
    o.datsel = m_shared.date->text();
    platform::windows().open(QStringLiteral("ord02"));
}

void ReaderWindowBase::keyPressEvent(QKeyEvent *event)
{
    // "Annulla" ("Uscita" in most readers) is the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clicking the button, rather than closing directly, runs whatever is connected to it,
        // which shareControls wires to close.
        m_shared.cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReaderWindow::showEvent(QShowEvent *event)
{
    // Centred before the base handles the event, so the window appears already in place.
    if (m_profile.centred)
        orders::centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace brex::readers
