/*
 * Implements the distribution windows. lis06a and lis06b share Lis06File over one form, and Lis06c
 * handles the distribution centre's packages. Each window lists files of the install folder,
 * copies a clicked name into numfatw, and passes that name through chosenFile before any import or
 * deletion. Imports run inside core::databaseStep through runWithProgress, which shows the
 * progress bar, shows a refusal text and returns success. Progress callbacks keep the last record
 * and repaint at most every kRepaintMs through RepaintPace. Shared state lives in mod(): the
 * profile paths, flgtut, and the sqlgri, artapp and eanapp values left for the grids.
 */
#include "distribution/lis06.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <algorithm>
#include <limits>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/form_helpers.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/db/sqlquote.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "distribution/distribution_files.h"
#include "distribution/package_check.h"
#include "distribution/package_import.h"
#include "distribution/package_promotions.h"
#include "distribution/price_list.h"
#include "distribution/variation_apply.h"
#include "distribution/variation_review.h"
#include "orders/file_window_steps.h"
#include "excel_lists/price_sheet_import.h"
#include "excel_lists/promotion_list.h"
#include "ui_lis06a.h"
#include "ui_lis06c.h"

namespace brex::distribution {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;

namespace {


// The colour painted into numfatw when it takes the focus.
const QColor kYellow(255, 255, 0);
// The minimum number of milliseconds between two repaints of the progress boxes.
constexpr int kRepaintMs = 200;

// The boxes of a long import are repainted a few times a second, not after every record.
class RepaintPace {
public:
    RepaintPace() { m_timer.start(); }
    bool due()
    {
        // The timer starts at construction, so calls within the first 200 ms return false. Callers
        // that need an early or final record shown test for that themselves.
        if (m_timer.elapsed() < kRepaintMs)
            return false;
        m_timer.restart();
        return true;
    }

private:
    QElapsedTimer m_timer;
};

// Runs an import with the window's progress bar shown. False when it failed (the database error has been shown)
// or was refused (the step's refusal is shown).
bool runWithProgress(QProgressBar *bar, const std::function<QString()> &step)
{
    bar->setValue(0);
    bar->show();
    QString refusal;
    // databaseStep reports its own failure. refusal is filled only when the step reached its
    // return.
    const bool ran = core::databaseStep([&] { refusal = step(); });
    bar->hide();
    // A refusal is shown only when the step ran. A failed database step has already been reported,
    // so it gets no second box.
    if (ran && !refusal.isEmpty())
        msgBox(refusal, MsgIcon::Critical);
    // Success needs both: the step ran and it returned an empty refusal.
    return ran && refusal.isEmpty();
}

// The progress callback of an import whose steps carry the record in work: `last` keeps the last record that wrote
// an article with the latest counter (an empty slot keeps the last record's fields), and `show` gets it a few
// times a second.
template <class Step>
std::function<void(const Step &)> pacedProgress(Step &last, RepaintPace &pace,
                                                const std::function<void(const Step &)> &show)
{
    // last and pace are captured by reference, so both must outlive the returned function. Callers
    // keep them on their stack for the whole import.
    return [&last, &pace, show](const Step &step) {
        // Only steps with an article replace the shown fields, while counter and total always
        // follow the latest step. A step at counter 50 without an article keeps article 48's
        // fields and shows counter 50.
        if (step.hasArticle)
            last = step;
        last.counter = step.counter;
        last.total = step.total;
        // Nothing is shown between due moments, so callers show last once more after the import
        // ends.
        if (pace.due())
            show(last);
    };
}

// The price-list engine on a file of the install folder with the window's progress bar; `show` gets the record in
// work a few times a second and at the end.
bool runPriceList(QProgressBar *bar, const QString &file, PriceListMode mode,
                  const std::function<void(const PriceListStep &)> &show)
{
    RepaintPace pace;
    PriceListStep last;
    const bool done = runWithProgress(bar, [&] {
        // The engine gets the main database path, the client code and today's date. Only its
        // refusal text decides success here.
        return importPriceList(mod().perfil.perdat, file, mode, mod().parneg.codcli, Clock::today(),
                               pacedProgress(last, pace, show))
            .refusal;
    });
    // A final show, because the paced callback may have skipped the last records.
    if (done)
        show(last);
    return done;
}

// The counter, the boxes of the record in work and the progress bar of an import, repainted.
void showPriceListProgress(QWidget *window, QProgressBar *bar, QLineEdit *counter, qint64 count, qint64 total,
                           std::initializer_list<std::pair<QLineEdit *, QString>> boxes)
{
    counter->setText(QString::number(count));
    for (const auto &[box, text] : boxes)
        box->setText(text);
    // The maximum is kept within 1 and INT_MAX, so a zero total still gives a usable range and a
    // large total cannot overflow the int. A total of 0 gives a maximum of 1.
    bar->setMaximum(int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max())));
    // The value is capped at the maximum, so a counter past the total shows a full bar.
    bar->setValue(int(std::min<qint64>(count, bar->maximum())));
    // Forces an immediate repaint rather than a scheduled update, so the boxes change while the
    // import is still running.
    window->repaint();
}

// The boxes the price-list sheet import writes: the counter and the article in work.
struct SheetBoxes {
    QLineEdit *artw, *c2w, *c3w, *c4w, *c5w, *c6w;
};

// The price-list sheet import on a workbook of the install folder (`for2` of the three windows), with the boxes
// repainted a few times a second and at the end. The main database is the one the start-up found: the import
// never points the program at another.
void runPriceSheet(QWidget *window, QProgressBar *bar, const QString &fileName, qint64 firstRow, qint64 lastRow,
                   const SheetBoxes &boxes)
{
    // The wait cursor stays for the whole import, including the final message, and goes back when
    // the function returns.
    core::WaitCursor wait;
    excel_lists::PriceSheetImport in;
    in.dbPath = mod().perfil.perdat;
    in.folder = installFolder();
    in.fileName = fileName;
    in.firstRow = firstRow;
    in.lastRow = lastRow;
    using Step = excel_lists::PriceSheetStep;
    const std::function<void(const Step &)> show = [&](const Step &step) {
        showPriceListProgress(window, bar, boxes.artw, step.counter, step.total,
                              {{boxes.c2w, step.ean},
                               {boxes.c3w, step.description},
                               {boxes.c4w, step.cost},
                               {boxes.c5w, step.vat},
                               {boxes.c6w, step.package}});
    };
    RepaintPace pace;
    Step last;
    excel_lists::PriceSheetResult result;
    const bool done = runWithProgress(bar, [&] {
        result = excel_lists::importPriceSheet(in, pacedProgress(last, pace, show));
        return result.refusal;
    });
    // On failure or refusal nothing below runs: the grids keep their earlier record source and no
    // notice is shown.
    if (!done)
        return;
    show(last);
    // The record source and EAN look-up the import leaves to the grids, as the last article gave them.
    Sqlgri &s = mod().sqlgri;
    // The select is set even when no article was imported. sqlwhe, artapp and eanapp are then left
    // as they were.
    s.sqlsel = QStringLiteral("SELECT * FROM articolo");
    if (result.hasArticle) {
        // The EAN is quoted by sqlText for the WHERE clause, which ends with a trailing space.
        s.sqlwhe = QStringLiteral(" WHERE eanare = ") + db::sqlText(result.lastEan) + QStringLiteral(" ");
        mod().artapp = result.lastCode;
        mod().eanapp = result.lastEan;
    }
    if (!result.notice.isEmpty())
        msgBox(result.notice, MsgIcon::Information);
}

void fillFileList(QListWidget *list, const QString &pattern)
{
    list->clear();
    // Only names from the install folder that match the pattern are listed. A name picked here is
    // still checked again by chosenFile before use.
    list->addItems(platform::listFiles(installFolder(), pattern));
}

// "Elimina file" of the three windows: the question, then only a bare name of a file of the install folder is
// deleted. True when the file went (the window then empties the box and lists the folder again).
bool deleteChosenFile(QLineEdit *numfatw)
{
    // The question comes first, so an invalid name is reported only after the user has confirmed.
    if (!orders::deletionConfirmed(numfatw))
        return false;
    const ChosenFile file = chosenFile(numfatw->text());
    if (!file.ok()) {
        msgBox(file.error, MsgIcon::Critical);
        return false;
    }
    // The file is deleted under its name as spelled in the folder, not as typed.
    return orders::removeChosenFile(file.windowsPath);
}

} // namespace

void Lis06Window::wireFileChoice(QListWidget *list, QLineEdit *numfatw, QPushButton *importa, QPushButton *elimina,
                                 QPushButton *uscita)
{
    // A top-level window with title, close and minimise buttons, without a maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    m_numfatw = numfatw;
    // The filter paints numfatw yellow whenever it takes the focus (see eventFilter).
    numfatw->installEventFilter(this);
    // A click on a list item copies its name into numfatw through the window's chooseFile.
    connect(list, &QListWidget::itemClicked, this, [this] { chooseFile(); });
    connect(importa, &QPushButton::clicked, this, [this] { this->importa(); });
    connect(elimina, &QPushButton::clicked, this, [this] { eliminaFile(); });
    connect(uscita, &QPushButton::clicked, this, &QWidget::close);
}

void Lis06Window::showEvent(QShowEvent *event)
{
    // Centred before the base handling, so the window appears already in place.
    core::centreOnScreen(this);
    QWidget::showEvent(event);
}

void Lis06Window::changeEvent(QEvent *event)
{
    // Centred again each time the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        core::centreOnScreen(this);
    QWidget::changeEvent(event);
}

bool Lis06Window::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus-in on numfatw paints. The event still goes through the base filter, so the line
    // edit handles it as usual.
    if (watched == m_numfatw && event->type() == QEvent::FocusIn)
        core::paint(m_numfatw, kYellow);
    return QWidget::eventFilter(watched, event);
}

// ---- lis06a, lis06b

QWidget *Lis06File::createA()
{
    // Created without a parent and loaded before the registry shows it.
    auto *w = new Lis06File(Kind::A);
    w->load();
    return w;
}

QWidget *Lis06File::createB()
{
    auto *w = new Lis06File(Kind::B);
    w->load();
    return w;
}

Lis06File::Lis06File(Kind kind, QWidget *parent) : Lis06Window(parent), m_kind(kind), ui(std::make_unique<Ui::lis06a>())
{
    ui->setupUi(this);
    // lis06b reuses the lis06a form and changes only its object name, title and heading.
    if (kind == Kind::B) {
        setObjectName(QStringLiteral("lis06b"));
        setWindowTitle(QStringLiteral("Elaborazione files Excel"));
        ui->Label2->setText(QStringLiteral("Importa file Excel"));
    }
    // Command4 imports, Command3 deletes the chosen file and Command2 closes the window.
    wireFileChoice(ui->File1, ui->numfatw, ui->Command4, ui->Command3, ui->Command2);
    if (kind == Kind::A) {
        // `lis06b` never touches flgtut: its "Tutti" has no effect there.
        connect(ui->tuttiA, &QRadioButton::clicked, this, [] { mod().flgtut = QStringLiteral("S"); });
        connect(ui->VariaA, &QRadioButton::clicked, this, [] { mod().flgtut = QStringLiteral("N"); });
    } else {
        // In lis06b, choosing tpr lists every .txt file of the folder.
        connect(ui->tpr, &QRadioButton::clicked, this, &Lis06File::variazioni);
    }
}

Lis06File::~Lis06File() = default;

void Lis06File::load()
{
    // The default sheet rows are 1 to 13500.
    ui->inizw->setText(QStringLiteral("1"));
    ui->finew->setText(QStringLiteral("13500"));
    if (m_kind == Kind::A) {
        // lis06a lists vara*.*, starts with tpr and VariaA chosen, and resets flgtut to N to match
        // VariaA.
        fillList(QStringLiteral("vara*.*"));
        ui->tpr->setChecked(true);
        ui->VariaA->setChecked(true);
        mod().flgtut = QStringLiteral("N");
    } else {
        fillList(QStringLiteral("vara*.txt"));
        // tuttiA is checked only when the leading number of modvar is 0.
        if (leadingNumber(mod().parneg.modvar) == 0)
            ui->tuttiA->setChecked(true);
        ui->tpr->setChecked(true);
        // variazioni replaces the vara*.txt list with every .txt file, and m_pattern follows it.
        variazioni();
    }
}

void Lis06File::fillList(const QString &pattern)
{
    // Remembered so eliminaFile can list the folder again with the same pattern.
    m_pattern = pattern;
    fillFileList(ui->File1, pattern);
}

void Lis06File::variazioni()
{
    fillList(QStringLiteral("*.txt"));
}

void Lis06File::chooseFile()
{
    const QListWidgetItem *item = ui->File1->currentItem();
    if (!item)
        return;
    ui->numfatw->setText(item->text());
    ui->numfatw->repaint();
    // Only lis06a switches the option by the chosen name. lis06b leaves the buttons as the user
    // set them.
    if (m_kind == Kind::A) {
        // Exact comparison: a name starting with a lower-case "v" is a price list.
        if (item->text().startsWith(QLatin1Char('V')))
            ui->tpr->setChecked(true);
        else
            ui->vol->setChecked(true);
    }
}

void Lis06File::importa()
{
    // Nothing runs unless the helper accepts both the last-row box and the file name.
    if (!orders::lastRowAndFileGiven(ui->finew, ui->numfatw))
        return;
    // vol runs the price-list engine and tpr the variations. With neither checked, nothing
    // happens.
    if (ui->vol->isChecked())
        for2_lis();
    else if (ui->tpr->isChecked())
        for2b();
}

void Lis06File::for2()
{
    // The sheet rows come from the inizw and finew texts through sheetRowNumber.
    runPriceSheet(this, ui->ProgressBar1, ui->numfatw->text(), excel_lists::sheetRowNumber(ui->inizw->text()),
                  excel_lists::sheetRowNumber(ui->finew->text()),
                  {ui->artw, ui->c2w, ui->c3w, ui->c4w, ui->c5w, ui->c6w});
}

void Lis06File::for2_lis()
{
    const ChosenFile file = chosenFile(ui->numfatw->text());
    if (!file.ok()) {
        msgBox(file.error, MsgIcon::Critical);
        return;
    }
    core::WaitCursor wait;
    // The counter box is reset to 0 before the first paced repaint.
    ui->artw->setText(QStringLiteral("0"));
    // lis06a replaces the price list, lis06b updates it.
    runPriceList(ui->ProgressBar1, file.windowsPath, m_kind == Kind::A ? PriceListMode::Replace : PriceListMode::Update,
                 [this](const PriceListStep &step) { showStep(step); });
}

void Lis06File::showStep(const PriceListStep &step)
{
    showPriceListProgress(this, ui->ProgressBar1, ui->artw, step.counter, step.total,
                      {{ui->c2w, step.ean}, {ui->c3w, step.description}, {ui->c4w, step.cost}, {ui->c5w, step.vat},
                       {ui->c6w, step.package}});
}

void Lis06File::showReviewStep(const ReviewStep &step)
{
    showPriceListProgress(this, ui->ProgressBar1, ui->artw, step.counter, step.total,
                      {{ui->c2w, step.ean}, {ui->c3w, step.description}, {ui->c4w, step.cost}, {ui->c5w, step.vat},
                       {ui->c6w, step.price}});
}

void Lis06File::for2b()
{
    const ChosenFile file = chosenFile(ui->numfatw->text());
    if (!file.ok()) {
        msgBox(file.error, MsgIcon::Critical);
        return;
    }
    // lis06b applies the file at once to both databases. lis06a loads it into variazioni for
    // review.
    if (m_kind == Kind::B) {
        // Applied at once: nothing is said at the end, the file stays and the window stays open.
        ApplyFileRun run;
        run.mainDb = mod().perfil.perdat;
        run.storeDb = mod().perfil.permer;
        run.fileWindowsPath = file.windowsPath;
        // tuttiA decides whether every record is applied or only the variations.
        run.all = ui->tuttiA->isChecked();
        run.today = Clock::today();
        ApplyFileResult result;
        runVariationPass([&](const ReviewProgress &progress) {
            run.progress = progress;
            result = applyVariationFile(run);
            return result.refusal;
        });
        return;
    }
    Sqlgri &s = mod().sqlgri;
    // The grid of the next window reads the variazioni table in no given order.
    s.sqlsel = QStringLiteral("SELECT * FROM variazioni");
    s.sqlord = QString();
    ReviewRun run;
    run.mainDb = mod().perfil.perdat;
    run.storeDb = mod().perfil.permer;
    run.fileWindowsPath = file.windowsPath;
    // flgtut comes from the tuttiA and VariaA buttons of lis06a, or from load.
    run.flgtut = mod().flgtut;
    ReviewResult result;
    if (!runVariationPass([&](const ReviewProgress &progress) {
            run.progress = progress;
            result = importVariationsForReview(run);
            return result.refusal;
        }))
        return;
    // Reached only after a successful review import: the message is shown, this window closes and
    // art08 opens.
    msgBox(QStringLiteral("Elaborazione terminata"));
    close();
    platform::windows().open(QStringLiteral("art08"));
}

bool Lis06File::runVariationPass(const std::function<QString(const ReviewProgress &)> &pass)
{
    // The boxes are repainted a few times a second, not once per record.
    RepaintPace pace;
    ReviewStep last;
    const ReviewProgress progress = [&](const ReviewStep &step) {
        if (step.hasArticle)
            last = step;
        last.counter = step.counter;
        last.total = step.total;
        // Also shown when the counter reaches the total, so the final record is painted even
        // inside the pace interval.
        if (pace.due() || step.counter == step.total)
            showReviewStep(last);
    };
    QString refusal;
    ui->artw->setText(QStringLiteral("0"));
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    bool ran = false;
    {
        // The wait cursor covers only the pass, so it is back to normal for the messages below.
        core::WaitCursor wait;
        ran = core::databaseStep([&] { refusal = pass(progress); });
    }
    ui->ProgressBar1->hide();
    // A failed database step has already been reported by databaseStep.
    if (!ran)
        return false;
    if (!refusal.isEmpty()) {
        msgBox(refusal, MsgIcon::Critical);
        return false;
    }
    // A final repaint with the last article seen.
    showReviewStep(last);
    return true;
}

void Lis06File::for3()
{
    // The raw box texts are passed on; the printer of the promotion list reads the row numbers
    // from them.
    excel_lists::printPromotionList({.fileName = ui->numfatw->text(),
                                     .firstRow = ui->inizw->text(),
                                     .lastRow = ui->finew->text(),
                                     .variazioni = ui->tpr->isChecked(),
                                     .showCode = excel_lists::shownIn(ui->c1w),
                                     .showDescription = excel_lists::shownIn(ui->c3w)});
}

void Lis06File::eliminaFile()
{
    if (!deleteChosenFile(ui->numfatw))
        return;
    // After a deletion the box is emptied and the list refreshed with the remembered pattern.
    ui->numfatw->clear();
    ui->numfatw->repaint();
    fillList(m_pattern);
}

// ---- lis06c

QWidget *Lis06c::create()
{
    // Created without a parent and loaded before the registry shows it.
    auto *w = new Lis06c;
    w->load();
    return w;
}

Lis06c::Lis06c(QWidget *parent) : Lis06Window(parent), ui(std::make_unique<Ui::lis06c>())
{
    ui->setupUi(this);
    wireFileChoice(ui->File1, ui->numfatw, ui->Command4, ui->Command3, ui->Command2);
    // Command6 only hides the import panel Frame4.
    connect(ui->Command6, &QPushButton::clicked, ui->Frame4, &QWidget::hide);
    // In lis06c, tuttiA sets flgtut to S; nothing in this window sets it back to N.
    connect(ui->tuttiA, &QRadioButton::clicked, this, [] { mod().flgtut = QStringLiteral("S"); });
    // Command5 imports the unpacked package, and Command8 runs the complete pass over the
    // package's price list.
    connect(ui->Command5, &QPushButton::clicked, this, &Lis06c::for2_lis);
    connect(ui->Command8, &QPushButton::clicked, this, &Lis06c::for2_lis_tot);
    // The promotions program is reported when missing; the invoices program is skipped silently.
    connect(ui->Command1, &QPushButton::clicked, this,
            [this] { startStoreProgram(QStringLiteral("promozioni_Brex.exe"), true); });
    connect(ui->Command7, &QPushButton::clicked, this,
            [this] { startStoreProgram(QStringLiteral("Fatture_Brex.exe"), false); });
}

Lis06c::~Lis06c() = default;

void Lis06c::load()
{
    // lis06c has no row boxes, so the sheet rows are fixed to 1 to 13500.
    m_firstRow = 1;
    m_lastRow = 13500;
    fillList();
    ui->tuttiA->setChecked(true);
    // flgtut starts at S, matching tuttiA checked.
    mod().flgtut = QStringLiteral("S");
}

void Lis06c::for2()
{
    runPriceSheet(this, ui->ProgressBar1, ui->numfatw->text(), m_firstRow, m_lastRow,
                  {ui->artw, ui->c2w, ui->c3w, ui->c4w, ui->c5w, ui->c6w});
}

void Lis06c::fillList()
{
    // Only acq_*.zip packages are listed.
    fillFileList(ui->File1, QStringLiteral("acq_*.zip"));
}

void Lis06c::chooseFile()
{
    if (const QListWidgetItem *item = ui->File1->currentItem()) {
        ui->numfatw->setText(item->text());
        ui->numfatw->repaint();
    }
}

void Lis06c::importa()
{
    // The panel is shown and raised before unpacking, so its boxes are on screen while counting.
    ui->Frame4->show();
    ui->Frame4->raise();
    for2_ctr();
}

void Lis06c::for2_ctr()
{
    const QString folder = installFolder();
    PackageUnpack unpack;
    {
        core::WaitCursor wait;
        // The wait cursor covers only the unpacking, so it is back to normal for the messages
        // below.
        unpack = unpackPackage(folder, mod().perfil.permer);
    }
    // StoreMissing and NoPackage keep the panel but blank the heading date. Failed hides the
    // panel. Only Unpacked goes on to counting.
    switch (unpack.outcome) {
    case PackageUnpack::Outcome::StoreMissing:
    case PackageUnpack::Outcome::NoPackage:
        msgBox(unpack.message, MsgIcon::Critical);
        showHeading(QString());
        return;
    case PackageUnpack::Outcome::Failed:
        // Nothing stamped, nothing deleted: the user can mend the package and try again. The panel goes, so no
        // "Prosegui" can import what a refused package would have brought.
        ui->Frame4->hide();
        msgBox(unpack.message, MsgIcon::Critical);
        return;
    case PackageUnpack::Outcome::Unpacked:
        break;
    }
    // Counting starts only after the user dismisses this message.
    msgBox(QStringLiteral("File pronto per l'elaborazione,Cliccare su OK per proseguire"), MsgIcon::None);

    core::WaitCursor wait;
    // The pace timer starts here, so the records == 1 test below makes the first line show without
    // waiting 200 ms.
    RepaintPace pace;
    PackageCount result;
    const bool done = runWithProgress(ui->ProgressBar1, [&] {
        result = countPackage(mod().perfil.perdat, folder, mod().parneg.codcli, Clock::today(),
                              [&](const PackageCounts &counts) {
                                  // The boxes are written from the first line on.
                                  if (pace.due() || counts.records == 1)
                                      showCounts(counts);
                              });
        return result.refusal;
    });
    if (!done)
        return;
    // An empty file leaves the boxes as they were.
    if (result.counts.records > 0)
        showCounts(result.counts);
    // The heading is written in every successful case, with the date the count found, which may be
    // empty.
    showHeading(result.counts.date);
}

void Lis06c::showCounts(const PackageCounts &c)
{
    const std::pair<QLineEdit *, qint64> boxes[] = {{ui->artw, c.records},    {ui->cnttw, c.tables},
                                                    {ui->cntaw, c.existing},  {ui->cntcw, c.fresh},
                                                    {ui->cntow, c.promotions}, {ui->cntbw, c.documents}};
    for (const auto &[box, value] : boxes)
        box->setText(QString::number(value));
    // The bar's range follows the file's line count, kept within 1 and INT_MAX, while its value
    // follows the records and is capped at the maximum.
    ui->ProgressBar1->setMaximum(int(std::clamp<qint64>(c.lines, 1, std::numeric_limits<int>::max())));
    ui->ProgressBar1->setValue(int(std::min(c.records, qint64(ui->ProgressBar1->maximum()))));
    repaint();
}

void Lis06c::for2_lis()
{
    core::WaitCursor wait;
    RepaintPace pace;
    PackageImportResult result;
    const auto show = [this](const PackageImportStep &step) {
        showPriceListProgress(this, ui->ProgressBar1, ui->artw, step.counter, step.total,
                              {{ui->codartw, QString::number(step.code)},
                               {ui->c2w, step.ean},
                               {ui->c3w, step.description},
                               {ui->c4w, step.cost},
                               {ui->c5w, step.vat},
                               {ui->c6w, step.price}});
    };
    PackageImportStep last;
    const bool done = runWithProgress(ui->ProgressBar1, [&] {
        result = importPackage(mod().perfil.perdat, mod().perfil.permer, installFolder(), mod().parneg.codcli,
                               Clock::now(), [&](const PackageImportStep &step) {
                                   // Every step replaces last here, unlike pacedProgress, so the
                                   // final show gives the very last record with its own fields.
                                   last = step;
                                   if (pace.due())
                                       show(step);
                               });
        return result.refusal;
    });
    if (!done)
        return;
    // Nothing is shown when no step arrived.
    if (last.counter > 0)
        show(last);
    // These three frames of the panel are hidden only after a successful import.
    for (QWidget *frame : {static_cast<QWidget *>(ui->Frame6), static_cast<QWidget *>(ui->Frame10),
                           static_cast<QWidget *>(ui->Frame11)})
        frame->hide();
    // The list of the new groups, after the commit: a failed import prints nothing.
    if (!result.newStoreGroups.isEmpty()) {
        // The group list goes to the current printer, and reportPrintOutcome reports how the
        // printing went.
        platform::Printer &printer = platform::currentPrinter();
        platform::reportPrintOutcome(printNewStoreGroups(printer, result.newStoreGroups), printer);
    }
    const QString check = storeProgramFolder() + QStringLiteral("Controllo_Listino_Brex.exe");
    // The list-check program of the store program starts only when it exists, and its absence is
    // not reported. A failed start shows the launcher's reason.
    if (platform::isFile(check)) {
        const platform::LaunchResult started =
            platform::launcher().start(check, {}, platform::WindowStyle::MaximizedFocus);
        if (!started.started)
            msgBox(started.error, MsgIcon::Critical);
    }
    // The message about new groups comes after the printing and the check program's start.
    if (!result.newStoreGroups.isEmpty())
        msgBox(QStringLiteral("ATTENZIONE .... Sono stati creati dei nuovi Gruppi merceologici(in stampa l'elenco), "
                              "andare nel Menu Tabelle/Gestione Gruppi e Sottogruppi e agganciare il Reparto"),
               MsgIcon::Information);
}

void Lis06c::for2_lis_tot()
{
    // The first price list of the package by name; without one, the file named in the box.
    const QStringList lists = platform::listFiles(installFolder(), QStringLiteral("L*.txt"));
    // A listed L*.txt overwrites whatever the box held, written under its name as listed.
    if (!lists.isEmpty())
        ui->numfatw->setText(lists.first());
    // An empty box at this point means no file was found or given.
    if (ui->numfatw->text().trimmed().isEmpty()) {
        msgBox(orders::noFileChosenText(), MsgIcon::Critical);
        return;
    }
    const ChosenFile file = chosenFile(ui->numfatw->text());
    if (!file.ok()) {
        msgBox(file.error, MsgIcon::Critical);
        return;
    }
    core::WaitCursor wait;
    ui->cntw->setText(QStringLiteral("0"));
    // Complete mode over the chosen file, counting in cntw rather than in artw.
    runPriceList(ui->ProgressBar1, file.windowsPath, PriceListMode::Complete,
                 [this](const PriceListStep &step) { showFullPass(step); });
}

void Lis06c::showFullPass(const PriceListStep &step)
{
    // Code 0 shows as an empty box.
    showPriceListProgress(this, ui->ProgressBar1, ui->cntw, step.counter, step.total,
                      {{ui->codartw, step.code == 0 ? QString() : QString::number(step.code)},
                       {ui->c2w, step.ean},
                       {ui->c3w, step.description},
                       {ui->c4w, step.cost},
                       {ui->c5w, step.vat},
                       {ui->c6w, step.price}});
}

void Lis06c::showHeading(const QString &date)
{
    // The date follows a fixed label; an empty date leaves only the label.
    ui->Label2->setText(QStringLiteral("Divulgazioni del  ") + date);
    core::paint(ui->Label2, QColor(214, 255, 0));
    ui->Label2->repaint();
}

void Lis06c::for3()
{
    // The rows are fixed to 1 to 13500 as in load. Neither the variations choice nor the code
    // column is passed.
    excel_lists::printPromotionList({.fileName = ui->numfatw->text(),
                                     .firstRow = QStringLiteral("1"),
                                     .lastRow = QStringLiteral("13500"),
                                     .showDescription = excel_lists::shownIn(ui->c3w)});
}

void Lis06c::eliminaFile()
{
    if (!deleteChosenFile(ui->numfatw))
        return;
    ui->numfatw->clear();
    ui->numfatw->repaint();
    fillList();
}

void Lis06c::elaboraBrexNT()
{
    core::WaitCursor wait;
    RepaintPace pace;
    PackagePromotionsReport report;
    report.status = [this](const QString &line) { appendStatus(line); };
    report.progress = [&](qint64 done, qint64 total) {
        // Repaints only when due or at the end, so the final state is always drawn. pace.due()
        // runs first and restarts its timer even at the end.
        if (!pace.due() && done < total)
            return;
        ui->ProgressBar1->setMaximum(int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max())));
        ui->ProgressBar1->setValue(int(std::min<qint64>(done, ui->ProgressBar1->maximum())));
        repaint();
    };
    // Any refusal is shown by runWithProgress. Status lines reach txtStatus through appendStatus
    // as they arrive.
    runWithProgress(ui->ProgressBar1, [&] {
        return brex::distribution::elaboraBrexNT(mod().perfil.perdat, installFolder(), report).refusal;
    });
}

void Lis06c::appendStatus(const QString &line)
{
    // A new paragraph: a line break before every line but the first.
    ui->txtStatus->appendPlainText(line);
    // The cursor moves to the end and is kept visible, so the newest line stays in view.
    ui->txtStatus->moveCursor(QTextCursor::End);
    ui->txtStatus->ensureCursorVisible();
    ui->txtStatus->repaint();
}

void Lis06c::startStoreProgram(const QString &name, bool sayWhenMissing)
{
    const QString program = storeProgramFolder() + name;
    // sayWhenMissing decides whether a missing program is reported or silently skipped.
    if (!platform::isFile(program)) {
        if (sayWhenMissing)
            msgBox(QStringLiteral("Attenzione...Programma ") + program + QStringLiteral("  non esiste"), MsgIcon::Critical);
        return;
    }
    // A program of the store program, never waited for; here it may well not run at all, and then the
    // launcher's reason is shown.
    const platform::LaunchResult result = platform::launcher().start(program, {}, platform::WindowStyle::MaximizedFocus);
    if (!result.started)
        msgBox(result.error, MsgIcon::Critical);
}

} // namespace brex::distribution
