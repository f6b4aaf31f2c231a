/*
 * Editor window for the current order held in the shared module state (mod().ordatt, parneg,
 * sqlgri). load reads the header and fills the boxes. vedo shows a page of lines in the grid,
 * caltot shows the totals and testata writes the header. Edits made in the grid and in the
 * quantity box go through m_lines, which works on the same record source the grid shows, and each
 * one is followed by caltot. The buttons hand control to other windows through the window
 * registry. The query parts left in sqlgri record what the grid last showed.
 */
#include "orders/ord02.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>

#include "core/busy_button.h"
#include "core/db/datasource.h"
#include "core/db/dbtypes.h"
#include "core/db/sqlquote.h"
#include "core/form_helpers.h"
#include "core/record_grid.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/Ord01.h"
#include "orders/caltot.h"
#include "orders/editor_listino.h"
#include "orders/order_export.h"
#include "orders/order_header.h"
#include "orders/order_print.h"
#include "orders/orders_common.h"
#include "ui_ord02.h"

namespace brex::orders {

using core::perdat;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// Grid columns (the grid's own numbering, from 1).
constexpr int kColPackages = 2;
constexpr int kColEan = 3;
constexpr int kColDescription = 4;
constexpr int kColUnit = 5;
constexpr int kColAmount = 9;
// The line number column: rowLine reads it to find the record behind a grid row.
constexpr int kColLine = 13;

// Lines per page. indietro and avanti move rigini by this step, and vedo steps back by it when a
// page comes out empty.
constexpr qint16 kPageLines = 19;

// Applied to column 9 only after page queries (m_formatAmounts). Search results show the amount as
// stored.
const char *const kAmountMask = "#,###,##0.000";
const char *const kTotalMask = "#,###,###.00"; // no digit before the comma below 1: 0.5 shows ",50"
// Used for the package count in totcow, which trasmetti later reads to refuse an empty order.
const char *const kPackagesMask = "###,###";

} // namespace

QWidget *Ord02::create()
{
    // The constructor only wires the widgets. Reading the database happens in load, which runs
    // through loadedWindow.
    return core::loadedWindow(new Ord02, [](Ord02 *w) { w->load(); });
}

Ord02::Ord02(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::ord02>())
{
    ui->setupUi(this);
    // No maximise button and no close box: the editor is left only through its own buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    auto *grid = ui->flex1;
    // The line edits work on the grid's own record source, so a change through m_lines acts on the
    // rows on screen.
    m_lines = std::make_unique<OrderLines>(grid->records()->source());
    // c is zero-based, hence the c + 1 compared with the grid's numbering. Null amounts and all
    // other columns fall back to displayText.
    grid->records()->setCellText([this](int c, const db::Value &v) {
        if (m_formatAmounts && c + 1 == kColAmount && !db::isNull(v))
            return formatNumber(v.toDouble(), QLatin1String(kAmountMask));
        return db::displayText(v);
    });
    // 250 twips at 15 twips per pixel gives a row header 16 pixels wide.
    grid->verticalHeader()->setFixedWidth(250 / 15);
    grid->verticalHeader()->setDefaultSectionSize(18);
    // Both filters route keys through eventFilter before the grid or the quantity box handles
    // them.
    grid->installEventFilter(this);
    ui->quanw->installEventFilter(this);

    connect(ui->Command1, &QPushButton::clicked, this, &Ord02::listino);
    connect(ui->Command5, &QPushButton::clicked, this, &Ord02::inserimentoVeloce);
    connect(ui->Command9, &QPushButton::clicked, this, &Ord02::esporta);
    connect(ui->Command7, &QPushButton::clicked, this, &Ord02::trasmetti);
    connect(ui->Command4, &QPushButton::clicked, this, &Ord02::stampa);
    connect(ui->Command6, &QPushButton::clicked, this, &Ord02::elimina);
    connect(ui->Command8, &QPushButton::clicked, this, &Ord02::indietro);
    connect(ui->Command3, &QPushButton::clicked, this, &Ord02::avanti);
    connect(ui->Command2, &QPushButton::clicked, this, &Ord02::uscita);
    // Esc is the window's cancel key: it leaves the order as "Uscita" does.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);

    // The site box stays editable so typing finds a site, but only a row of the list is ever chosen: a text
    // that is no site is neither added to the list nor stored in the header.
    ui->DBCombo2->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only when a row is picked, not when load sets the edit text, so only a real
    // choice reaches sceltaSede and the header.
    connect(ui->DBCombo2, &QComboBox::activated, this, &Ord02::sceltaSede);
    connect(ui->DBCombo2->lineEdit(), &QLineEdit::editingFinished, this, &Ord02::siteTextFinished);
    connect(grid, &core::RecordGrid::cellClicked, this, &Ord02::flexClick);
    connect(grid, &core::RecordGrid::cellDoubleClicked, this, &Ord02::flexDoubleClick);
    connect(ui->quanw, &QLineEdit::textChanged, this, &Ord02::quanwChanged);
    connect(ui->codw, &QLineEdit::textChanged, this, &Ord02::codwChanged);
    connect(ui->ricw, &QLineEdit::textChanged, this, &Ord02::ricwChanged);
}

Ord02::~Ord02() = default;

void Ord02::load()
{
    Parneg &p = mod().parneg;
    Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;

    // The site is reset before the header is read, so a new order starts with site 0, no
    // description and no markup.
    p.ricsed = 0;
    p.sedatt = 0;
    p.dscsed = QString();
    ui->DBCombo2->setEditText(QString());

    fillCombos();
    // header.exists is false for an order that has no header yet. In that case the boxes show the
    // customer and site already held in parneg.
    const HeaderRow header = readHeader(perdat(), o.annatt, o.numatt);

    // Every opening starts on the first page, with no state or type until the header gives them.
    o.rigini = 0;
    o.staatt = QString();
    o.tipatt = QString();
    if (!header.exists) {
        ui->DBCombo1->setEditText(p.dsccli.trimmedRight());
        ui->codcliw->setText(QString::number(p.codcli));
        ui->codsedw->setText(QString::number(p.sedatt));
        ui->DBCombo2->setEditText(p.dscsed.trimmedRight());
    } else {
        ui->codcliw->setText(db::displayText(header.cliente));
        ui->codsedw->setText(db::displayText(header.codsede));
        p.codcli = toInt32(numericValue(header.cliente));
        if (!db::isNull(header.fl3ts)) {
            o.staatt = header.fl3ts.toString();
            // The type is read only when the header also has a state.
            if (!db::isNull(header.fl1ts))
                o.tipatt = db::displayText(header.fl1ts);
        }
        ui->DBCombo1->setEditText(header.dsccliente.toString());
        if (!db::isNull(header.dscsede)) {
            ui->DBCombo2->setEditText(header.dscsede.toString());
            p.dscsed = header.dscsede.toString();
            // sedatt is taken from the header only when it has a site description; otherwise it
            // stays 0 from the reset above.
            p.sedatt = toInt16(numericValue(header.codsede));
        }
        p.lisatt = header.codlis.toString();
    }
    // A price list whose leading number is 0 falls back to list "01", so listino and
    // inserimentoVeloce never refuse to run on this ground.
    if (leadingNumber(p.lisatt) == 0)
        p.lisatt = QStringLiteral("01");
    ui->totcow->clear();

    s.sqlsel3 = linesSelect();
    s.sqlwhe3 = pageWhere(o.annatt, o.numatt, o.rigini);
    s.sqlord3 = lineOrder();
    // vedo rebuilds the where part from rigini itself; the parts set above only leave sqlgri
    // filled before the first query.
    vedo();

    ui->numerw->setText(QString::number(o.numatt));
    ui->dataw->setText(o.datatt.isValid() ? o.datatt.toString(QStringLiteral("dd/MM/yyyy")) : QString());

    // A transmitted order can still be looked at, printed and exported, but not added to, deleted or sent.
    if (o.staatt == QLatin1String("T")) {
        ui->Command1->setEnabled(false);
        ui->Command5->setEnabled(false);
        ui->Command6->setEnabled(false);
        ui->Command7->setEnabled(false);
    }
    // testata runs last, so the header takes the customer, site and price list settled above. For
    // a new order, this is where the header is created.
    caltot();
    testata();
}

void Ord02::fillCombos()
{
    const Parneg &p = mod().parneg;
    db::DataSource customers;
    customers.setDatabaseName(perdat());
    customers.setRecordSource(QStringLiteral("SELECT * FROM clienti ORDER BY [Dsccliente]"));
    customers.refresh();
    ui->DBCombo1->clear();
    // Each item carries its codcliente as item data.
    for (int r = 0; r < customers.rowCount(); ++r)
        ui->DBCombo1->addItem(customers.value(r, QStringLiteral("dsccliente")).toString(),
                              customers.value(r, QStringLiteral("codcliente")));

    db::DataSource sites;
    sites.setDatabaseName(perdat());
    // These are the sites of parneg.codcli as it stands when fillCombos runs. load calls it before
    // the header sets codcli.
    sites.setRecordSource(QStringLiteral("SELECT * FROM sedi WHERE codcliente = ") + db::sqlNumber(p.codcli)
                          + QStringLiteral("  ORDER BY [Dscsede]"));
    sites.refresh();
    ui->DBCombo2->clear();
    for (int r = 0; r < sites.rowCount(); ++r)
        ui->DBCombo2->addItem(sites.value(r, QStringLiteral("dscsede")).toString(),
                              sites.value(r, QStringLiteral("codsede")));
    // No row is selected, so the text load sets is shown as-is and no activated signal follows.
    ui->DBCombo1->setCurrentIndex(-1);
    ui->DBCombo2->setCurrentIndex(-1);
}

void Ord02::caltot()
{
    const Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        // The shared where and order are set to the whole order, not to the page the grid shows.
        s.sqlwhe3 = allLinesWhere(o.annatt, o.numatt);
        s.sqlord3 = lineOrder();
        const OrderTotals totals = orders::caltot(perdat(), o.annatt, o.numatt);
        // With no lines, the boxes keep their earlier text. Since load clears totcow first, a new
        // order reaches trasmetti with an empty package count.
        if (!totals.hasLines)
            return;
        // The boxes show the totals as the header stores them, so the hand-off takes the stored total.
        ui->txttiva->setText(formatNumber(storedTotal(totals.vat), QLatin1String(kTotalMask)));
        ui->txttot->setText(formatNumber(storedTotal(totals.total), QLatin1String(kTotalMask)));
        ui->txtimp->setText(formatNumber(storedTotal(totals.taxable), QLatin1String(kTotalMask)));
        ui->totcow->setText(formatNumber(totals.packages, QLatin1String(kPackagesMask)));
    });
}

void Ord02::vedo()
{
    Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        s.sqlwhe3 = pageWhere(o.annatt, o.numatt, o.rigini);
        s.sqlord3 = lineOrder();
        queryLines(linesSelect() + s.sqlwhe3 + s.sqlord3, true);
        if (m_lines->rowCount() == 0) {
            // Past the last line: one page back, once.
            o.rigini = qint16(o.rigini - kPageLines);
            s.sqlwhe3 = pageWhere(o.annatt, o.numatt, o.rigini);
            if (o.rigini <= 0)
                o.rigini = 0;
            queryLines(linesSelect() + s.sqlwhe3 + s.sqlord3, true);
        }
        setColumnWidths();
    });
}

void Ord02::testata()
{
    const Parneg &p = mod().parneg;
    const Ordatt &o = mod().ordatt;
    guarded([&] {
        HeaderValues v;
        v.year = o.annatt;
        v.number = o.numatt;
        v.codcli = p.codcli;
        v.dsccli = fixedText(p.dsccli);
        v.lisatt = fixedText(p.lisatt);
        v.dscsed = fixedText(p.dscsed);
        v.sedatt = p.sedatt;
        v.today = Clock::today();
        orders::testata(perdat(), v);
    });
}

void Ord02::queryLines(const QString &sql, bool formatAmounts)
{
    // The flag is set before the query, so the cell text of the new rows follows the right mode.
    m_formatAmounts = formatAmounts;
    ui->flex1->records()->query(perdat(), sql);
}

void Ord02::setColumnWidths()
{
    // Widths of the grid's columns 1 to 9 in twips; the others keep the default.
    ui->flex1->setColumnWidthsTwips({1050, 600, 1500, 4500, 400, 400, 1000, 400, 1300});
}

QString Ord02::cell(int gridRow, int gridColumn) const
{
    return ui->flex1->records()->cell(gridRow, gridColumn);
}

void Ord02::setCell(int gridRow, int gridColumn, const QString &text)
{
    ui->flex1->records()->setCell(gridRow, gridColumn, text);
}

qint64 Ord02::rowLine(int gridRow) const
{
    return roundHalfEven(leadingNumber(cell(gridRow, kColLine)));
}

int Ord02::lastGridRow() const
{
    // Rows count from 1, so the number of data rows is also the last row's number.
    return ui->flex1->records()->dataRows();
}

void Ord02::moveToRow(int gridRow)
{
    // rigflx is the chosen row shared with the key and quantity handlers.
    mod().rigflx = gridRow;
    auto *grid = ui->flex1;
    // The grid's own current cell is zero-based, hence gridRow - 1. The column is kept, or set to
    // 0 when there is none (-1).
    grid->setCurrentCell(gridRow - 1, std::max(grid->currentColumn(), 0));
}

// --- header and site ---------------------------------------------------------------------------------------

void Ord02::sceltaSede(int index)
{
    Parneg &p = mod().parneg;
    const Ordatt &o = mod().ordatt;
    guarded([&] {
        // The item data of the chosen row is its codsede.
        p.sedatt = toInt16(numericValue(ui->DBCombo2->itemData(index)));
        ui->codsedw->setText(QString::number(p.sedatt));
        p.dscsed = ui->DBCombo2->itemText(index);
        // The markup changes only when the site has one; otherwise the earlier ricsed stays.
        if (const auto markup = siteMarkup(perdat(), p.codcli, p.sedatt))
            p.ricsed = qint16(*markup);
        // The header is written only when the box shows text. The code and description in parneg
        // change either way.
        if (ui->DBCombo2->currentText().isEmpty())
            return;
        writeHeaderSite(perdat(), o.annatt, o.numatt, fixedText(p.dscsed), p.sedatt);
    });
}

// Enter or leaving the box: a text that is not a site of the list gives way to the site chosen before.
void Ord02::siteTextFinished()
{
    QComboBox *box = ui->DBCombo2;
    const QString text = box->currentText();
    const int row = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Text is accepted when it matches a row exactly, case included, or equals the stored site.
    // For example, "milano" against a row "Milano" brings the earlier site's text back.
    if (row >= 0 || text == mod().parneg.dscsed.trimmedRight())
        return;
    box->setEditText(mod().parneg.dscsed.trimmedRight());
}

// --- buttons -----------------------------------------------------------------------------------------------

void Ord02::listino()
{
    const Parneg &p = mod().parneg;
    if (leadingNumber(p.lisatt) == 0) {
        msgBox(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Listino ..."), MsgIcon::Critical);
        return;
    }
    mod().ordatt.qtacol = 0;
    mod().artsel.codsel2 = 0;
    mod().artsel.dessel2 = QString();
    // Busy button: the price-list window is slow to open; it gives the caption and colour back, and enables
    // the editor again, when it closes.
    core::showBusy(ui->Command1);
    setEnabled(false);
    // modric 1 opens art07; any other value opens art06b.
    const QString name = p.modric == 1 ? QStringLiteral("art07") : QStringLiteral("art06b");
    // If the window does not open, no window will close to restore the button, so the button and
    // the editor are restored here.
    if (!windows().open(name))
        restoreListino();
}

void Ord02::restoreListino()
{
    restoreEditorListinoButton();
    enableEditor();
}

void Ord02::inserimentoVeloce()
{
    if (leadingNumber(mod().parneg.lisatt) != 0) {
        // The chosen article is cleared, so the dialog opens with none picked.
        mod().artsel.codsel2 = 0;
        mod().artsel.dessel2 = QString();
        windows().open(QStringLiteral("Ord01"));
    } else {
        msgBox(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Cliente ..."), MsgIcon::Critical);
    }
}

void Ord02::esporta()
{
    // After a successful upload the editor closes and nothing else opens.
    if (order_export())
        close();
}

void Ord02::stampa()
{
    printCurrentOrder();
}

void Ord02::trasmetti()
{
    Ordatt &o = mod().ordatt;
    // The hand-off takes the number and date from the boxes, not from ordatt.
    o.numtra = toInt32(leadingNumber(ui->numerw->text()));
    o.dattra = ui->dataw->text();
    QDate date;
    // The year comes from the date box, and is 0 when that text is not a valid date.
    o.anntra = parseItalianDate(ui->dataw->text(), &date) ? qint16(date.year()) : qint16(0);
    if (ui->txttot->text().isEmpty())
        ui->txttot->setText(QStringLiteral("0"));
    // totcow is the package count caltot shows. An order whose count is 0 is not handed over.
    if (boxNumber(ui->totcow->text()) == 0) {
        msgBox(QStringLiteral("Attenzione ordine vuoto...."), MsgIcon::Critical);
        return;
    }
    Currency total;
    // A total that cannot be read becomes a default Currency.
    if (!Currency::parse(ui->txttot->text(), &total))
        total = Currency();
    o.totatt = total;

    bool written = false;
    // guarded reports false when the write failed. The editor then stays open and nothing is
    // launched.
    if (!guarded([&] {
            HandOff h;
            h.numtra = o.numtra;
            h.anntra = o.anntra;
            h.dattra = o.dattra.str();
            h.totatt = o.totatt;
            written = writeHandOff(perdat(), h);
        }))
        return;
    if (!written) {
        // Without the store record the transmission program would send whatever order it held before.
        msgBox(QStringLiteral("Attenzione !!! Manca la scheda del punto vendita: l'ordine non può essere "
                              "trasmesso."),
               MsgIcon::Critical);
        return;
    }
    // Closing first runs closeEvent, which shuts the quick-entry dialog and clears the selection
    // before the transmission program starts.
    close();
    const auto started = platform::launcher().start(QStringLiteral("C:\\brex\\trasmissionebrex.exe"), {},
                                                    platform::WindowStyle::NormalFocus);
    // A failure to start is reported after the editor has already closed.
    if (!started.started)
        msgBox(started.error, MsgIcon::Critical);
}

void Ord02::elimina()
{
    // No is the default button, so Enter alone does not delete.
    if (msgBox(QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?"), MsgIcon::Critical,
               QStringLiteral("Cancellazione Ordine"), MsgButtons::YesNo, MsgAnswer::No)
        != MsgAnswer::Yes)
        return;
    const Ordatt &o = mod().ordatt;
    // If the delete fails, the editor stays open on the order.
    if (!guarded([&] { deleteOrder(perdat(), o.annatt, o.numatt); }))
        return;
    close();
    windows().open(QStringLiteral("Ord03"));
}

void Ord02::indietro()
{
    Ordatt &o = mod().ordatt;
    // For example, rigini 38 gives 19 and rigini 19 gives 0, which is then raised to 1. This clamp
    // uses 1, where load and avanti use 0.
    o.rigini = qint16(o.rigini - kPageLines);
    if (o.rigini <= 0)
        o.rigini = 1;
    vedo();
}

void Ord02::avanti()
{
    Ordatt &o = mod().ordatt;
    // A start past the last line is handled in vedo, which steps back one page.
    o.rigini = qint16(o.rigini + kPageLines);
    if (o.rigini <= 0)
        o.rigini = 0;
    vedo();
}

void Ord02::uscita()
{
    const Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        s.sqlwhe3 = allLinesWhere(o.annatt, o.numatt);
        s.sqlord3 = lineOrder();
        // The whole order is queried only to count its lines.
        queryLines(linesSelect() + s.sqlwhe3 + s.sqlord3, true);
        // An order opened and left without lines does not remain.
        if (m_lines->rowCount() == 0)
            deleteHeaderIfEmpty(perdat(), o.annatt, o.numatt);
    });
    // The dialog is closed before the editor so it cannot add a line to a header just removed.
    windows().close(QStringLiteral("Ord01"));
    close();
    windows().open(QStringLiteral("Ord03"));
}

// --- grid editing ------------------------------------------------------------------------------------------

void Ord02::flexClick(int row, int column)
{
    // The grid signals are zero-based; these are the grid's own numbering.
    const int gridRow = row + 1;
    const int gridColumn = column + 1;
    mod().rigflx = gridRow;
    Ordatt &o = mod().ordatt;
    // A click on any column makes its line the current numrig.
    o.numrig = qint16(rowLine(gridRow));
    if (gridColumn == kColPackages) {
        // Clearing writes nothing, because quanwChanged ignores empty text. The next typed digits
        // then set this row's packages.
        ui->quanw->clear();
        ui->quanw->setFocus();
    } else if (gridColumn == kColEan) {
        bool found = false;
        // The dialog opens only for a line that exists in the database.
        guarded([&] { found = m_lines->findOrderLine(o.annatt, o.numatt, o.numrig); });
        if (!found)
            return;
        // The line is saved because opening the dialog overwrites numrig.
        const qint16 line = o.numrig;
        QWidget *dialog = windows().open(QStringLiteral("Ord01"));
        if (!dialog)
            return;
        // The dialog then changes this line instead of adding one: its opening proposes the next free line
        // number, which the line handed over replaces.
        o.numrig = line;
        // Boxes are found by object name; a name with no box is skipped.
        const auto fill = [dialog](const char *name, const QString &text) {
            if (auto *box = dialog->findChild<QLineEdit *>(QLatin1String(name)))
                box->setText(text);
        };
        fill("codarw", cell(gridRow, kColEan));
        fill("colliw", cell(gridRow, kColPackages));
        fill("descrw", cell(gridRow, kColDescription));
        fill("umw", cell(gridRow, kColUnit));
        if (auto *quick = qobject_cast<Ord01 *>(dialog))
            quick->changeLine(line);
        if (auto *codarw = dialog->findChild<QWidget *>(QStringLiteral("codarw")))
            codarw->setFocus();
    }
}

void Ord02::flexDoubleClick(int row, int column)
{
    const int gridRow = row + 1;
    // Only the unit column reacts to a double click.
    if (column + 1 != kColUnit)
        return;
    // The cell shows the new unit before the database is written. If the line is not found, the
    // cell keeps it anyway.
    const QString unit = nextUnit(cell(gridRow, kColUnit));
    setCell(gridRow, kColUnit, unit);
    Ordatt &o = mod().ordatt;
    o.numrig = qint16(rowLine(gridRow));
    guarded([&] {
        const OrderLines::Edit edit = m_lines->setUnit(o.numrig, unit);
        if (!edit.found)
            return;
        // The amount cell changes only when setUnit computed an amount.
        if (edit.amountSet)
            setCell(gridRow, kColAmount, db::displayText(edit.amount));
        caltot();
    });
}

void Ord02::flexKey(int key)
{
    // With no chosen row, current is 0, so Down moves to row 1 and Up does nothing.
    const int current = int(mod().rigflx.value_or(0));
    if (key == Qt::Key_Down) {
        if (current < lastGridRow())
            moveToRow(current + 1);
    } else if (key == Qt::Key_Up) {
        if (current > 1)
            moveToRow(current - 1);
    } else if (key == Qt::Key_Delete) {
        // Delete goes by the grid's current row, not by rigflx. With none, currentRow is -1 and
        // gridRow 0, so nothing is removed.
        const int gridRow = ui->flex1->currentRow() + 1;
        mod().rigflx = gridRow;
        if (gridRow <= 0)
            return;
        guarded([&] {
            const qint64 line = rowLine(gridRow);
            // removeGridRow runs the database delete. When it reports false, the box, the dialog
            // and the totals are left alone.
            if (!ui->flex1->records()->removeGridRow(gridRow, [&] { return m_lines->deleteLine(line); }))
                return;
            // Emptying the box closes the quick-entry dialog only when it held text: close it in any case, as
            // it may be open on the line just deleted.
            ui->quanw->clear();
            windows().close(QStringLiteral("Ord01"));
            caltot();
        });
    }
}

void Ord02::quanwChanged(const QString &text)
{
    // Typing a quantity closes the quick-entry dialog, so the two never edit the same line at once.
    windows().close(QStringLiteral("Ord01"));
    const int gridRow = int(mod().rigflx.value_or(0));
    // The clear() calls made elsewhere land here with empty text, as do rows outside the grid:
    // they close the dialog but write nothing.
    if (text.isEmpty() || gridRow <= 0 || gridRow > lastGridRow())
        return;
    setCell(gridRow, kColPackages, text);
    Ordatt &o = mod().ordatt;
    o.numrig = qint16(rowLine(gridRow));
    guarded([&] {
        // typePackages stores the packages and gives back the line's new amount, shown
        // unformatted.
        const OrderLines::Edit edit = m_lines->typePackages(o.numrig, text);
        if (!edit.found)
            return;
        setCell(gridRow, kColAmount, db::displayText(edit.amount));
        caltot();
    });
}

void Ord02::quanwKey(int key)
{
    const int current = int(mod().rigflx.value_or(0));
    if (key == Qt::Key_Down && current < lastGridRow()) {
        moveToRow(current + 1);
        // Clearing the box closes the quick-entry dialog through quanwChanged but writes no
        // quantity.
        ui->quanw->clear();
    } else if (key == Qt::Key_Up && current > 1) {
        moveToRow(current - 1);
        ui->quanw->clear();
    }
}

void Ord02::codwChanged(const QString &text)
{
    // The yellow background marks the box as used for searching.
    ui->codw->setStyleSheet(QStringLiteral("background-color: yellow;"));
    const Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        // An empty code shows the whole order again, in line order.
        if (!text.isEmpty()) {
            s.sqlwhe3 = eanSearchWhere(o.annatt, o.numatt, text);
            s.sqlord3 = eanOrder();
        } else {
            s.sqlwhe3 = allLinesWhere(o.annatt, o.numatt);
            s.sqlord3 = lineOrder();
        }
        // Search results show their amounts as stored, without the mask.
        queryLines(linesSelect() + s.sqlwhe3 + s.sqlord3, false);
    });
}

void Ord02::ricwChanged(const QString &text)
{
    ui->ricw->setStyleSheet(QStringLiteral("background-color: yellow;"));
    const Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        // Unlike codw, an empty text is still passed to the description search.
        s.sqlwhe3 = descriptionSearchWhere(o.annatt, o.numatt, text);
        s.sqlord3 = descriptionOrder();
        queryLines(linesSelect() + s.sqlwhe3 + s.sqlord3, false);
    });
}

bool Ord02::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == ui->flex1) {
            // The grid's keys are the editor's own: arrows move the chosen row, Delete removes the line, and
            // typed characters do nothing.
            flexKey(key);
            // All keys are consumed except Tab, Backtab and Escape, which go on normally.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
        }
        // In the quantity box only the arrows are taken over; other keys type as usual.
        if (watched == ui->quanw && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            quanwKey(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- window ------------------------------------------------------------------------------------------------

void Ord02::showEvent(QShowEvent *event)
{
    // The window is centred each time it is shown.
    centreOnScreen(this);
    QWidget::showEvent(event);
}

void Ord02::closeEvent(QCloseEvent *event)
{
    // No close box: only the editor's own buttons and routines (and the windows that close it) end it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    Ordatt &o = mod().ordatt;
    // The selection made in the order list is cleared on every close that is allowed through.
    o.numsel = 0;
    o.annsel = 0;
    o.datsel = QString();
    // The quick-entry dialog writes lines of the editor's order: left open, it would go on writing them after
    // the order was deleted or handed over, under whatever order the next window makes current.
    windows().close(QStringLiteral("Ord01"));
    QWidget::closeEvent(event);
}

} // namespace brex::orders
