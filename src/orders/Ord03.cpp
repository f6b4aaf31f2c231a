/*
 * Shows the orders of the current year in a grid and starts the order editor for the order the
 * user picks, for a new order, or for transmission. The grid's query is made from three parts kept
 * in the shared sqlgri state: sqlsel, sqlwhe and sqlord. load sets all three, and the state
 * options swap only sqlwhe. Picking a row copies its number, year and date into the shared ordatt
 * record, and the buttons and double clicks read them from there. Each way out closes this window
 * before it opens the next one.
 */
#include "orders/Ord03.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QRadioButton>
#include <QShortcut>

#include "core/db/sqlquote.h"
#include "core/form_helpers.h"
#include "core/record_grid.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/numbering.h"
#include "orders/order_header.h"
#include "orders/orders_common.h"
#include "ui_Ord03.h"

namespace brex::orders {

using core::perdat;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// List columns (the grid's own numbering, from 1).
constexpr int kColDate = 1;
constexpr int kColNumber = 2;
constexpr int kColState = 5;
constexpr int kColYear = 6;

const char *const kNoOrderChosen = "Attenzione!!! Devi prima selezionere un Ordine ...";

QString yearWhere(qint32 year)
{
    return QStringLiteral(" WHERE Anno = ") + db::sqlNumber(year);
}

} // namespace

QWidget *Ord03::create()
{
    // loadedWindow is handed the new window together with its load step, so both the queries and
    // the window-closing in load run inside it.
    return core::loadedWindow(new Ord03, [](Ord03 *w) { w->load(); });
}

Ord03::Ord03(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord03>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The row header is kept a fixed 250 / 15 = 16 pixels wide, and each row is 18 pixels high.
    ui->flex1->verticalHeader()->setFixedWidth(250 / 15);
    ui->flex1->verticalHeader()->setDefaultSectionSize(18);

    connect(ui->flex1, &core::RecordGrid::cellClicked, this, &Ord03::flexClick);
    // Without a mouse: the row the arrow or page keys select is chosen, and so is the row Enter activates
    // (the grid starts on the first row without selecting it).
    connect(ui->flex1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = ui->flex1->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            flexClick(rows.first().row(), 0);
    });
    connect(ui->flex1, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { flexClick(index.row(), index.column()); });
    connect(ui->flex1, &core::RecordGrid::cellDoubleClicked, this, &Ord03::flexDoubleClick);
    // A double click on the heading opens the order chosen before, if any.
    connect(ui->flex1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { openChosen(false); });
    // Each option reacts only when it is switched on, so the option being switched off at the same
    // moment does not run a second query.
    connect(ui->Option3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseState(QStringLiteral(" and fl3ts = 'I' "));
    });
    connect(ui->Option4, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseState(QStringLiteral(" and fl3ts = 'T' "));
    });
    connect(ui->Option5, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseState(QStringLiteral(" "));
    });
    connect(ui->Command5, &QPushButton::clicked, this, &Ord03::riattiva);
    connect(ui->Command2, &QPushButton::clicked, this, &Ord03::nuovo);
    connect(ui->Command4, &QPushButton::clicked, this, &Ord03::visualizza);
    connect(ui->Command3, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command3, &QPushButton::click);
}

Ord03::~Ord03() = default;

void Ord03::load()
{
    Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;

    // Clearing the pick here makes the buttons report that no order is chosen until a row is
    // taken, even after an earlier visit left one.
    ui->Text4->setText(QStringLiteral("0"));
    o.annatt = Clock::currentYear();
    o.annsel = 0;
    o.numsel = 0;
    o.numatt = 0;
    // datsel is filled with ten spaces, the width of a date written dd/mm/yyyy.
    o.datsel = QString(10, QLatin1Char(' '));

    // The list and the editor are never open together.
    windows().close(QStringLiteral("ord02"));

    // The box shows the last number used this year and not the next free one; nuovo asks for the
    // next one itself.
    ui->Text4->setText(QString::number(lastOrderNumber(perdat(), o.annatt)));

    s.sqlsel = QStringLiteral("SELECT [DataOr] as DataOrdine, [Numero], [dsccliente] as Cliente, [dscsede] as Sede, ")
               + QStringLiteral(" [fl3ts] as Stato, [Anno], [codlis],[Impon],[Iva],[Totale] FROM testa ");
    s.sqlwhe = yearWhere(o.annatt) + QStringLiteral(" and fl3ts = 'I' ");
    s.sqlord = QStringLiteral(" ORDER BY Numero DESC");
    requery();

    // If Option3 was not already checked, this toggles it and chooseState runs the same filter
    // again.
    ui->Option3->setChecked(true);
    vedo();
}

void Ord03::requery()
{
    const Sqlgri &s = mod().sqlgri;
    ui->flex1->records()->query(perdat(), s.sqlsel + s.sqlwhe + s.sqlord);
}

void Ord03::vedo()
{
    // Widths in twips of columns 1 to 7; Anno and codlis are hidden, the amounts keep the default width.
    ui->flex1->setColumnWidthsTwips({1200, 800, 3300, 2750, 650, 0, 0});
}

void Ord03::chooseState(const QString &suffix)
{
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        // The filter is rebuilt from annatt, which takeRow may have set to the year of the row
        // last picked.
        s.sqlwhe = yearWhere(mod().ordatt.annatt) + suffix;
        requery();
        vedo();
    });
}

QString Ord03::cell(int gridRow, int gridColumn) const
{
    return ui->flex1->records()->cell(gridRow, gridColumn);
}

bool Ord03::takeRow(int row)
{
    // Grid rows are numbered from 1, so the first data row (row 0) becomes gridRow 1. The heading,
    // row -1, becomes 0 and is rejected.
    const int gridRow = row + 1;
    if (gridRow <= 0)
        return false;
    Ordatt &o = mod().ordatt;
    o.numatt = toInt32(leadingNumber(cell(gridRow, kColNumber)));
    o.annatt = toInt32(leadingNumber(cell(gridRow, kColYear)));
    o.annsel = qint16(o.annatt);
    o.numsel = o.numatt;
    o.datsel = cell(gridRow, kColDate);
    QDate date;
    // When the date text cannot be read, datatt gets an invalid QDate, while datsel keeps the text
    // as the grid showed it.
    o.datatt = parseItalianDate(o.datsel.str(), &date) ? date : QDate();
    return true;
}

void Ord03::flexClick(int row, int /*column*/)
{
    if (!takeRow(row))
        return;
    // Once a transmitted order was chosen, reactivation stays available while the list is open.
    if (cell(row + 1, kColState) == QLatin1String("T"))
        ui->Command5->setEnabled(true);
}

void Ord03::flexDoubleClick(int row, int /*column*/)
{
    // The result is ignored on purpose. A double click on the heading opens the order that was
    // picked before, and if there is none, openChosen shows its message.
    takeRow(row);
    openChosen(false);
}

void Ord03::openChosen(bool mayTransmit)
{
    const Ordatt &o = mod().ordatt;
    if (o.numatt == 0 || o.annatt == 0) {
        msgBox(QLatin1String(kNoOrderChosen));
        return;
    }
    // This has to be worked out before close(), because closeEvent sets modges back to 0.
    const bool transmit = mayTransmit && o.modges != 0;
    close();
    windows().open(transmit ? QStringLiteral("trxord") : QStringLiteral("ord02"));
}

void Ord03::visualizza()
{
    openChosen(true);
}

void Ord03::nuovo()
{
    Ordatt &o = mod().ordatt;
    const qint32 year = Clock::currentYear();
    // The number is taken now, not when the list opened: another window may have created an order meanwhile.
    qint32 number = 0;
    if (!guarded([&] { number = nextOrderNumber(perdat(), year); }))
        return;
    o.numatt = number;
    mod().parneg.codcli = 1;
    o.datatt = Clock::today();
    o.annsel = qint16(year);
    o.annatt = year;
    close();
    windows().open(QStringLiteral("ord02"));
}

void Ord03::riattiva()
{
    const Ordatt &o = mod().ordatt;
    if (o.numatt == 0 || o.annatt == 0) {
        msgBox(QLatin1String(kNoOrderChosen), MsgIcon::Critical);
        return;
    }
    bool found = false;
    // guarded returns false when the call fails, and in that case the window stays open. A search
    // that finds no order closes the window without showing any message.
    if (!guarded([&] { found = reactivateOrder(perdat(), o.annatt, o.numatt); }))
        return;
    if (found)
        msgBox(QStringLiteral("L'ordine è stato riattivato ..."), MsgIcon::Information);
    close();
}

void Ord03::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QWidget::showEvent(event);
}

void Ord03::closeEvent(QCloseEvent *event)
{
    // Every close clears modges, so visualizza opens the transmission window only after something
    // sets modges again.
    mod().ordatt.modges = 0;
    QWidget::closeEvent(event);
}

} // namespace brex::orders
