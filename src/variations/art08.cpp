/*
 * Runs the variations browser: load() lists the waiting rows through the shared select pieces in
 * mod().sqlgri, and each search box swaps in its own where and order pieces and lists again. Every
 * listing goes through requery() and then vedo(), which together reset the click state and work
 * out the rows without department. A grid click records the shared row number (rigflx) and article
 * (artapp). It then either toggles the stored tick or sends the next typing in quanw to
 * storeDepartment(). The print buttons hand a kind letter to stampa(), and "Aggiorna" runs
 * applyVariations() and then starts the store program.
 */
#include "variations/art08.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/db/sqlquote.h"
#include "core/platform/launcher.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/orders_common.h"
#include "orders/pricelist_order.h"
#include "ui_art08.h"
#include "variations/apply_variations.h"
#include "variations/variation_lists.h"
#include "variations/variations_list.h"

namespace brex::variations {

using core::perdat;
using orders::guarded;
using platform::windows;

namespace {

// Grid columns (the grid's own numbering, from 1).
constexpr int kColSel = 1;
// The code column gives the clicked article, and the old price is shown formatted. Code and EAN
// turn red when the department is 0, and the department column takes typed corrections.
constexpr int kColCode = 2;
constexpr int kColOldPrice = 5;
constexpr int kColEan = 10;
constexpr int kColDepartment = 12;

// Painted on the box being typed or clicked into. chiaro() gives the others back the window
// colour.
const QColor kSearching(255, 255, 0);

} // namespace

QWidget *Art08::create()
{
    return core::loadedWindow(new Art08, [](Art08 *w) { w->load(); });
}

Art08::Art08(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art08>())
{
    ui->setupUi(this);
    // A top-level window with title, close and minimise buttons only, so it offers no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    const QString heading = QStringLiteral("color: red; background-color: rgb(128, 255, 128);");
    ui->Label1->setStyleSheet(heading);
    ui->deslisw->setStyleSheet(heading);
    QFont labelFont = ui->Label1->font();
    labelFont.setPointSizeF(15.75);
    ui->Label1->setFont(labelFont);
    for (QWidget *label : {ui->Label2, ui->Label3, ui->Label4, ui->Label5}) {
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 192);"));
    }
    for (QLineEdit *box : {ui->ricw, ui->gruw, ui->forw, ui->codw}) {
        QFont f = box->font();
        f.setPointSizeF(9.75);
        box->setFont(f);
        core::paint(box, QColor(255, 255, 192));
        box->installEventFilter(this);
    }
    ui->Command3->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->Command4->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui->Cmdesc->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto *grid = ui->flex1;
    // 250 / 15 is integer division, so the row header is 16 pixels wide.
    grid->verticalHeader()->setFixedWidth(250 / 15);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setSectionsClickable(true);
    // The model's column is counted from 0, hence the +1. An old price of 0 shows an empty cell,
    // and 1234.5 shows as "1,234.50". Every other column uses the plain display text.
    grid->records()->setCellText([](int column, const db::Value &value) {
        if (column + 1 == kColOldPrice) {
            const double price = value.toDouble();
            return price != 0 ? formatNumber(price, QStringLiteral("#,###,##0.00")) : QString();
        }
        return db::displayText(value);
    });
    // Only the code and EAN cells of rows listed in m_noDepartment get a look of their own. Every
    // other cell keeps the default.
    grid->records()->setCellStyle([this](const core::RecordGridModel &, int row, int column)
                                      -> std::optional<core::CellLook> {
        const int gridColumn = column + 1;
        if ((gridColumn == kColCode || gridColumn == kColEan) && m_noDepartment.contains(row))
            return core::CellLook{true, QColor(255, 0, 0), {}};
        return std::nullopt;
    });

    // The grid reports rows and columns from 0, while flex1_Click counts rows from 1 with 0 as the
    // heading. Data row 0 therefore arrives as 1.
    connect(grid, &core::RecordGrid::cellClicked, this,
            [this](int row, int column) { flex1_Click(row + 1, column + 1); });
    // The heading row answers a click too: it only forgets the row.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { flex1_Click(0, section + 1); });
    for (QLineEdit *box : {ui->ricw, ui->gruw, ui->forw, ui->codw})
        connect(box, &QLineEdit::textChanged, this, [this, box] { search(box); });
    connect(ui->quanw, &QLineEdit::textChanged, this, &Art08::quanwChanged);

    // The kind letter is kept in mod().tipsta and picks both the question and the list printed.
    connect(ui->Command3, &QPushButton::clicked, this, [this] { askAndPrint(QStringLiteral("N")); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { askAndPrint(QStringLiteral("+")); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { askAndPrint(QStringLiteral("-")); });
    connect(ui->Command5, &QPushButton::clicked, this, [this] { askAndPrint(QStringLiteral("R")); });
    connect(ui->Command4, &QPushButton::clicked, this, &Art08::for2b);
    connect(ui->Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

Art08::~Art08() = default;

void Art08::load()
{
    Sqlgri &s = mod().sqlgri;
    const Parneg &p = mod().parneg;
    const QString description = orders::priceListDescription(perdat(), p.lisatt.str());
    // The management type is trimmed and quoted into the shared where piece. The listing below
    // leaves it out.
    s.sqlwhe = QStringLiteral(" WHERE tipges= ") + db::sqlText(p.gesatt.trimmedRight()) + QStringLiteral(" ");
    mod().artsel.artean = 0;
    s.tabatt = QStringLiteral("articolo");
    // All rows by description, without the management-type piece just set (which the searches replace).
    m_select = variationsSelect();
    s.sqlsel = m_select;
    s.sqlord = descriptionOrder();
    requery(s.sqlsel + s.sqlord);
    vedo();
    // The price-list description is shown only for management type "M".
    if (p.gesatt.trimmedRight() == QLatin1String("M"))
        ui->deslisw->setText(description);
}

void Art08::requery(const QString &sql)
{
    // A new listing forgets the clicked row, so department typing cannot land on a row number from
    // the previous listing. The red marks are dropped until vedo() runs.
    m_rowChosen = false;
    m_noDepartment.clear();
    ui->flex1->records()->query(perdat(), sql);
}

void Art08::vedo()
{
    // Sel, Codice, Descrizione, UnitaM, Przvec, MargV, Prezzo, MargN, Perc, Ean, Cod_Az, Reparto, Costo (the
    // old price shows formatted through the cell text).
    ui->flex1->setColumnWidthsTwips({400, 900, 4300, 700, 800, 800, 800, 800, 700, 1500, 800, 900, 900});
    // text() takes a column counted from 0, which is why the department column is kColDepartment -
    // 1. cell() takes the grid numbering.
    const core::RecordGridModel *rows = ui->flex1->records();
    m_noDepartment.clear();
    for (int row = 0; row < rows->dataRows(); ++row)
        if (leadingNumber(rows->text(row, kColDepartment - 1)) == 0)
            m_noDepartment.insert(row);
    // Repaints the grid so the cell style reads the new set.
    ui->flex1->viewport()->update();
}

void Art08::chiaro()
{
    for (QLineEdit *box : {ui->ricw, ui->gruw, ui->forw, ui->codw})
        core::paint(box, QApplication::palette().color(QPalette::Base));
}

void Art08::search(QLineEdit *box)
{
    core::paint(box, kSearching);
    // codw falls to the default, Code.
    SearchBox kind = SearchBox::Code;
    if (box == ui->ricw)
        kind = SearchBox::Description;
    else if (box == ui->gruw)
        kind = SearchBox::Ean;
    else if (box == ui->forw)
        kind = SearchBox::Supplier;
    Sqlgri &s = mod().sqlgri;
    const SearchPieces pieces = searchPieces(kind, box->text());
    s.sqlwhe = pieces.where;
    s.sqlord = pieces.order;
    // This lists from m_select, not the shared sqlsel, so a select changed by another window does
    // not leak in. guarded() reports whether the body ran without failure.
    guarded([&] {
        requery(m_select + s.sqlwhe + s.sqlord);
        vedo();
    });
}

bool Art08::eventFilter(QObject *watched, QEvent *event)
{
    // On a press, all four boxes go back to the window colour and the pressed one turns yellow.
    // The event is still passed on, so the box takes focus as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        for (QLineEdit *box : {ui->ricw, ui->gruw, ui->forw, ui->codw})
            if (watched == box) {
                chiaro();
                core::paint(box, kSearching);
            }
    }
    return QWidget::eventFilter(watched, event);
}

// --- ticks and departments ---------------------------------------------------------------------------------

void Art08::flex1_Click(int gridRow, int gridColumn)
{
    // Both values are set before the range check, so a heading click leaves artapp 0 and rigflx 0.
    // quanwChanged then rejects that row.
    mod().artapp = 0;
    mod().rigflx = gridRow;
    core::RecordGridModel *rows = ui->flex1->records();
    if (gridRow <= 0 || gridRow > rows->dataRows())
        return;
    m_rowChosen = true;
    mod().artapp = toInt32(leadingNumber(rows->cell(gridRow, kColCode)));
    if (gridColumn == kColSel) {
        // A cell not holding "X" means this click ticks the row. storeTick gets the row counted
        // from 0.
        const bool ticked = rows->cell(gridRow, kColSel) != QLatin1String("X");
        // The cell changes only once the row holds the new tick.
        if (guarded([&] { storeTick(rows->source(), gridRow - 1, ticked); }))
            rows->setCell(gridRow, kColSel, ticked ? QStringLiteral("X") : QString());
    } else if (gridColumn == kColDepartment) {
        // Clearing fires textChanged with empty text, which quanwChanged ignores, so nothing is
        // stored until a key is typed.
        ui->quanw->clear();
        ui->quanw->setFocus();
    }
}

void Art08::quanwChanged(const QString &text)
{
    core::RecordGridModel *rows = ui->flex1->records();
    const int gridRow = int(mod().rigflx.value_or(0));
    if (text.isEmpty() || !m_rowChosen || gridRow <= 0 || gridRow > rows->dataRows())
        return;
    // The typing shows in the cell; a text that is no number is shown but not stored, and so is a number the
    // column cannot hold, which is also said.
    rows->setCell(gridRow, kColDepartment, text);
    DepartmentEntry entry = DepartmentEntry::NotANumber;
    // If guarded() fails, entry stays NotANumber and no limit message follows.
    guarded([&] { entry = storeDepartment(rows->source(), gridRow - 1, text); });
    if (entry == DepartmentEntry::BeyondLimit)
        platform::msgBox(departmentLimitText(), platform::MsgIcon::Exclamation);
}

// --- prints and the end ------------------------------------------------------------------------------------

void Art08::askAndPrint(const QString &kind)
{
    // The kind is recorded even when the user then answers No.
    mod().tipsta = kind;
    if (!platform::askYesNo(listQuestion(kind), platform::MsgIcon::Information,
                            QStringLiteral("Stampa Articoli variati"), platform::MsgAnswer::No))
        return;
    // stampa() may change the threshold through the pointer, and the result is shown back in
    // sogliaw.
    QString threshold = ui->sogliaw->text();
    platform::Printer &printer = platform::currentPrinter();
    const bool printed =
        stampa(printer, mod().posstp, kind, ui->flex1->records()->source(), &threshold, Clock::today());
    ui->sogliaw->setText(threshold);
    platform::reportPrintOutcome(printed, printer);
}

void Art08::for2b()
{
    mod().sqlgri.sqlsel = QStringLiteral("SELECT * FROM variazioni");
    ApplyRun run;
    run.mainDb = perdat();
    run.storeDb = mod().perfil.permer;
    run.flgtut = mod().flgtut;
    run.today = Clock::today();
    QProgressBar *bar = ui->ProgressBar1;
    run.progress = [bar](int done, int all) {
        // The maximum is at least 1, so a run with 0 rows still gives the bar a range. The value
        // is clamped to that maximum.
        bar->setMaximum(std::max(all, 1));
        bar->setValue(std::min(done, bar->maximum()));
        // repaint() draws at once, because the run holds the event loop until it ends.
        bar->repaint();
    };
    bar->setValue(0);
    bar->show();
    bool applied = false;
    {
        // The wait cursor lives only in this block, so it is gone before any message box.
        core::WaitCursor wait;
        applied = guarded([&] { applyVariations(run, mod().promatt); });
    }
    bar->hide();
    // After a failure the window stays open and the store program is not started.
    if (!applied)
        return;
    platform::msgBox(QStringLiteral("Elaborazione terminata,Attendere l'apertura di Merca"),
                     platform::MsgIcon::Information);
    // Closing first also closes the "aggean" window through closeEvent.
    close();
    const QString program = QStringLiteral("c:\\merca\\merca.exe ");
    if (!platform::isFile(program))
        platform::msgBox(QStringLiteral("Il file ") + program + QStringLiteral(" non esiste !!!"));
    else
        platform::launcher().start(program, {}, platform::WindowStyle::MaximizedFocus);
}

void Art08::changeEvent(QEvent *event)
{
    // The window is centred again each time it becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        orders::centreOnScreen(this);
    QWidget::changeEvent(event);
}

void Art08::closeEvent(QCloseEvent *event)
{
    windows().close(QStringLiteral("aggean"));
    QWidget::closeEvent(event);
}

} // namespace brex::variations
