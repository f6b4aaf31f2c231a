/*
 * The offer window lists the lines of the promotion in work, taken from numatt and annpro in
 * mod().promatt. Its query lives in mod().sqlgri as select, where and order, and each search
 * replaces where and order and then requeries. mod().rigflx holds the 1-based grid row in work: a
 * click sets it and moves focus to the quantity box, and arrows move it. A typed quantity or a
 * double-clicked unit goes to the grid cell and then to the data-source row found by its bns
 * value. m_marginColours is on from load until the first search.
 */
#include "promotions/art19.h"

#include <QApplication>
#include <QKeyEvent>

#include "core/form_helpers.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/order_lines.h"
#include "orders/orders_common.h"
#include "promotions/offer_lines.h"
#include "promotions/offer_order.h"
#include "promotions/offer_sheet.h"
#include "ui_art19.h"

namespace brex::promotions {

using core::perdat;
using orders::guarded;
using platform::MsgAnswer;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// Light yellow marks search boxes at rest. Yellow marks the clicked box and a margin of 0 or more;
// red marks a negative margin.
const QColor kLightYellow(255, 255, 192);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

// Columns written with two decimals at opening; a cell whose value is no number keeps its text.
constexpr int kFormatted[] = {7, 9, 10, 11, 12, 13};

qint64 rowInWork()
{
    // An unset row reads as 0, which every caller here treats as no row in work.
    return mod().rigflx.value_or(0);
}

} // namespace

QWidget *art19::create()
{
    auto *w = new art19;
    guarded([w] { w->load(); });
    return w;
}

art19::art19(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art19>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    ui->flex1->verticalHeader()->setDefaultSectionSize(18);
    for (QLabel *label : {ui->Label2, ui->Label6, ui->Label3}) {
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background-color: #ffc0c0; font-size: 12pt;"));
    }
    // The three search boxes start light yellow and are filtered for click and Enter; the grid and
    // quantity box are filtered for the arrow keys.
    for (QLineEdit *box : {ui->ricw, ui->Eanw, ui->codw}) {
        core::paint(box, kLightYellow);
        box->installEventFilter(this);
    }
    ui->flex1->installEventFilter(this);
    ui->quanw->installEventFilter(this);

    // The "MargVen" cells are coloured by their value at opening; after a search they show plain.
    ui->flex1->records()->setCellStyle(
        [this](const core::RecordGridModel &model, int row, int column) -> std::optional<core::CellLook> {
            // kColMargVen is 1-based and the model column 0-based, hence the - 1. Only numeric
            // values are coloured: 0 is yellow, -0.5 red.
            if (!m_marginColours || column != kColMargVen - 1)
                return std::nullopt;
            const db::Value v = model.source().value(row, column);
            if (!isNumberValue(v))
                return std::nullopt;
            core::CellLook look;
            look.background = v.toDouble() >= 0 ? kYellow : kRed;
            return look;
        });

    // Every edit of the description box runs fromDescription at once; Enter runs
    // descriptionContaining instead.
    connect(ui->ricw, &QLineEdit::textChanged, this, [this](const QString &text) {
        const Promatt &p = mod().promatt;
        applySearch(fromDescription(p.numatt, p.annpro, text));
    });
    connect(ui->quanw, &QLineEdit::textChanged, this, &art19::quantityTyped);
    connect(ui->flex1, &core::RecordGrid::cellClicked, this, [this](int row, int) { flexClick(row); });
    connect(ui->flex1, &core::RecordGrid::cellDoubleClicked, this, &art19::flexDoubleClick);
    connect(ui->Cmdok, &QPushButton::clicked, this, &art19::creaOrdine);
    connect(ui->Command10, &QPushButton::clicked, this, &art19::stampa);
    connect(ui->Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

art19::~art19() = default;

core::RecordGrid *art19::grid() const
{
    return ui->flex1;
}

void art19::load()
{
    const Promatt &p = mod().promatt;
    Sqlgri &s = mod().sqlgri;
    // The opening query keeps only this promotion's lines, in offerOpeningOrder.
    s.sqlwhe = promotionFilter(p.numatt, p.annpro);
    s.sqlsel = offerSelect();
    s.sqlord = offerOpeningOrder();
    requery();
    vedo();

    core::RecordGridModel *model = ui->flex1->records();
    const db::DataSource &source = model->source();
    for (int row = 0; row < source.rowCount(); ++row)
        for (int column : kFormatted) {
            // The source is read with 0-based row and column, and setCell takes the grid's 1-based
            // row, so row 0 of the source is grid row 1.
            const db::Value v = source.value(row, column - 1);
            if (isNumberValue(v))
                model->setCell(row + 1, column, formatNumber(v.toDouble(), QStringLiteral("##0.00")));
        }
    // Turned on only after the cells are written, and turned off by applySearch.
    paintMargins(true);

    // A date that was never set is shown as the zero date.
    const auto shortDate = [](const QDate &d) { return formatDate(d.isValid() ? d : zeroDate()); };
    ui->deslisw->setText(QStringLiteral("Promozione  Nr. ") + QString::number(p.numatt) +
                         QStringLiteral(" Sell_out dal  ") + shortDate(p.datsoi) + QStringLiteral("  Al ") +
                         shortDate(p.datsof));
    // With no rows the count box keeps whatever it held.
    if (source.rowCount() > 0)
        ui->nrartw->setText(QString::number(source.rowCount()));
    setWindowTitle(QStringLiteral("Gestione Promozioni  ") + QString::number(p.tippro) + QStringLiteral(" ") +
                   orders::fixedText(mod().parneg.dsccli) + QStringLiteral(" ") +
                   QString::number(Clock::currentYear()));
    ui->Frame2->hide();
}

void art19::showEvent(QShowEvent *event)
{
    // The window is centred again every time it is shown, not only the first time.
    core::centreOnScreen(this);
    QWidget::showEvent(event);
}

void art19::requery()
{
    const Sqlgri &s = mod().sqlgri;
    // The three parts are joined with no separator, so each must carry its own spacing.
    ui->flex1->records()->query(perdat(), s.sqlsel + s.sqlwhe + s.sqlord);
}

void art19::applySearch(const Search &search)
{
    guarded([&] {
        Sqlgri &s = mod().sqlgri;
        s.sqlwhe = search.where;
        s.sqlord = search.order;
        // Colours go off before the requery, so rows from a search are never coloured.
        paintMargins(false);
        requery();
        vedo();
    });
}

void art19::paintMargins(bool on)
{
    m_marginColours = on;
    // The cell style reads the flag when painting, so the viewport must repaint to show the
    // change.
    ui->flex1->viewport()->update();
}

void art19::vedo()
{
    // 300 twips / 15 gives a header 20 pixels wide; fifteen column widths follow.
    ui->flex1->verticalHeader()->setFixedWidth(300 / 15);
    ui->flex1->setColumnWidthsTwips({500, 1000, 1600, 4300, 500, 900, 1200, 500, 1200, 900, 2800, 800, 800, 600, 1800});
}

void art19::chiaro()
{
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (QLineEdit *box : {ui->ricw, ui->Eanw, ui->codw})
        core::paint(box, window);
}

void art19::searchGroup(const QString &typed)
{
    applySearch(groupContaining(typed));
}

void art19::searchSupplierCode(const QString &typed)
{
    const Promatt &p = mod().promatt;
    applySearch(supplierCodeContaining(p.numatt, p.annpro, typed));
}

bool art19::eventFilter(QObject *watched, QEvent *event)
{
    const Promatt &p = mod().promatt;
    auto *box = qobject_cast<QLineEdit *>(watched);
    const bool searchBox = box && (box == ui->ricw || box == ui->Eanw || box == ui->codw);
    // A click turns the other boxes to the base colour and this one yellow, then carries on, so
    // the box still takes the click.
    if (searchBox && event->type() == QEvent::MouseButtonPress) {
        chiaro();
        core::paint(box, kYellow);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = core::isEnter(event);
    if (watched == ui->ricw) {
        if (enter) {
            applySearch(descriptionContaining(p.numatt, p.annpro, ui->ricw->text()));
            return true;
        }
        if (key == Qt::Key_Down) {
            ui->flex1->setFocus();
            return true;
        }
        // Other keys in the description box reset the column widths and go on to the box.
        vedo();
    } else if (watched == ui->Eanw && enter) {
        applySearch(eanContaining(p.numatt, p.annpro, ui->Eanw->text()));
        return true;
    } else if (watched == ui->codw) {
        if (enter) {
            applySearch(articleCode(p.numatt, p.annpro, ui->codw->text()));
            return true;
        }
        if (key == Qt::Key_Down) {
            ui->flex1->setFocus();
            return true;
        }
    } else if (watched == ui->flex1 || watched == ui->quanw) {
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveRow(key == Qt::Key_Down ? 1 : -1);
            if (watched == ui->quanw)
                ui->quanw->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void art19::flexClick(int row)
{
    // Only the row is kept; the 0-based row becomes 1-based.
    mod().rigflx = row + 1;
    ui->quanw->clear();
    ui->quanw->setFocus();
}

void art19::moveRow(int step)
{
    const qint64 row = rowInWork();
    const int lastRow = ui->flex1->records()->dataRows();
    // The row stays within 1 to dataRows. With no row in work (0), Down picks row 1; Up from 1
    // does nothing.
    if ((step > 0 && row < lastRow) || (step < 0 && row > 1)) {
        mod().rigflx = row + step;
        // Grid cells are 0-based; the current column is kept, and 0 is used when there is none.
        ui->flex1->setCurrentCell(int(row + step) - 1, qMax(ui->flex1->currentColumn(), 0));
    }
}

bool art19::findLine(int gridRow)
{
    db::DataSource &source = ui->flex1->records()->source();
    // The grid row's bns cell is read as a 16-bit number and used to find the source line.
    const qint16 bns = toInt16(leadingNumber(ui->flex1->records()->cell(gridRow, kColBns)));
    source.findFirst(QStringLiteral("bns = ") + QString::number(bns));
    return !source.noMatch();
}

void art19::quantityTyped(const QString &text)
{
    const qint64 row = rowInWork();
    // Empty text, such as the clearing done by the arrows, writes nothing.
    if (text.isEmpty() || row <= 0)
        return;
    core::RecordGridModel *model = ui->flex1->records();
    // The grid shows the text as typed even when no source line is found.
    model->setCell(int(row), kColQta, text);
    guarded([&] {
        if (!findLine(int(row)))
            return;
        db::DataSource &source = model->source();
        source.edit();
        const double quantity = leadingNumber(text);
        // A quantity of 0 is not written, but the record is still updated.
        if (quantity != 0)
            source.setField(QStringLiteral("Qta"), quantity);
        source.update();
    });
}

void art19::flexDoubleClick(int row, int column)
{
    mod().rigflx = row + 1;
    const qint64 gridRow = rowInWork();
    // Only a double-click on the unit column (0-based column + 1) changes the unit.
    if (column + 1 != kColUnit || gridRow <= 0)
        return;
    core::RecordGridModel *model = ui->flex1->records();
    const QString unit = orders::nextUnit(model->cell(int(gridRow), kColUnit));
    model->setCell(int(gridRow), kColUnit, unit);
    guarded([&] {
        if (!findLine(int(gridRow)))
            return;
        db::DataSource &source = model->source();
        source.edit();
        // Two blanks are shown in the grid but never written to UM.
        if (unit != QLatin1String("  "))
            source.setField(QStringLiteral("UM"), unit);
        source.update();
    });
}

void art19::creaOrdine()
{
    // No is the default, so Enter alone does not confirm.
    if (!platform::askYesNo(QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"),
                            MsgIcon::Critical, QStringLiteral("Conferma articoli in offerta"), MsgAnswer::No))
        return;
    const Promatt &p = mod().promatt;
    // Only the quantities of the promotion in work make its order.
    applySearch({promotionFilter(p.numatt, p.annpro) + QStringLiteral("and sel > 0 and eanrig <> '0000000000000'"),
                 QStringLiteral(" ORDER BY [descrizione]")});
    if (ui->flex1->records()->dataRows() == 0) {
        msgBox(QStringLiteral("ATTENZIONE !!! Non è stata fatta nessuna selezione !!!"), MsgIcon::Information);
        return;
    }
    OfferOrder order;
    // If creo_off fails inside guarded, nothing more happens.
    if (!guarded([&] { order = creo_off(perdat()); }))
        return;
    // Articles missing from the register are reported even when the order is still made from the
    // rest.
    if (!order.missing.isEmpty())
        msgBox(QStringLiteral("Attenzione !!! Articoli non presenti in anagrafica, non inseriti nell'ordine:\n") +
                   order.missing.join(QLatin1Char('\n')),
               MsgIcon::Exclamation);
    // Only a created order closes this window and art16t and opens ord02.
    if (!order.created)
        return;
    close();
    windows().close(QStringLiteral("art16t"));
    windows().open(QStringLiteral("ord02"));
}

void art19::stampa()
{
    platform::Printer &printer = platform::currentPrinter();
    bool printed = true;
    // printed starts true and is reported only when stampa2 ran without a guarded failure.
    if (!guarded([&] { printed = stampa2(printer, ui->flex1->records()->source(), perdat()); }))
        return;
    platform::reportPrintOutcome(printed, printer);
}

} // namespace brex::promotions
