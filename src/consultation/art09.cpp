#include "consultation/art09.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

#include <array>
#include <optional>

#include "consultation/consultation_queries.h"
#include "consultation/order_from_pricelist.h"
#include "consultation/search_boxes.h"
#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/ord02.h"
#include "orders/orders_common.h"
#include "ui_art09.h"

namespace brex::consultation {

using core::perdat;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

constexpr int kColQuantity = 0; // Colli, the only column typed into
constexpr int kColCode = 1;     // Codice
constexpr int kLaidOut = 10;    // the columns the layout gives a width (0 to 9)

QString gesatt()
{
    return mod().parneg.gesatt.trimmedRight();
}

// One column of a layout: its width in units (none: left as it is) and whether it is hidden.
struct ColumnLayout {
    std::optional<double> units;
    bool hidden = false;
};
using Layout = std::array<ColumnLayout, kLaidOut + 1>; // columns 0 to 10

const Layout &layoutOf(int mode)
{
    static const Layout list = {{{1}, {1}, {3}, {3}, {2}, {4}, {0.5}, {0.5}, {1}, {std::nullopt, true}, {std::nullopt, true}}};
    static const Layout supplier = {{{1}, {1}, {3, true}, {3, true}, {2}, {4}, {0.5}, {0.5}, {1}, {std::nullopt, true}, {}}};
    static const Layout tree = {{{1}, {1}, {2}, {5}, {1}, {1.4}, {1.3}, {1}, {2.5}, {1.3}, {}}};
    return mode == 1 ? list : mode == 3 ? supplier : tree;
}

// The packages typed in the grid: an emptied cell stores nothing (Null); a number typed in the Italian form
// is stored as that number; anything else is refused with a message and stays in the cell to be mended.
bool checkTypedPackages(core::RecordGridModel::RowEdit &edit)
{
    if (!edit.changed(kColQuantity))
        return true;
    const QString typed = edit.text(kColQuantity);
    if (typed.trimmed().isEmpty())
        return true;
    double value = 0;
    if (!parseItalianNumber(typed, &value)) {
        msgBox(QStringLiteral("Attenzione: la quantità \"") + typed + QStringLiteral("\" non è un numero."),
               MsgIcon::Exclamation);
        return false;
    }
    edit.setText(kColQuantity, QString::number(value, 'g', 15));
    return true;
}

} // namespace

QWidget *art09::create()
{
    return core::loadedWindow(new art09, [](art09 *w) { w->load(); });
}

art09::art09(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art09>())
{
    ui->setupUi(this);
    // No control box: the window is left through its own buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Cmdesc->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QLineEdit *box : {ui->deslisw, ui->Deslisw2})
        core::paint(box, groupBoxColour());

    auto *grid = ui->DBGrid1;
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setFixedWidth(16);
    auto *records = grid->records();
    records->setEditable(true);
    // A row of the join stands for an article: the grid edits rows, it never adds one.
    records->setAddingRows(false);
    records->setBeforeWrite(checkTypedPackages);
    connect(records, &core::RecordGridModel::writeFailed, this, [](const QString &text) {
        msgBox(QStringLiteral("Errore nell'accesso al database:\n") + text, MsgIcon::Critical);
    });
    grid->viewport()->installEventFilter(this);
    grid->verticalHeader()->viewport()->installEventFilter(this);
    for (int c = 0; c < kLaidOut; ++c)
        m_widths.append(grid->horizontalHeader()->defaultSectionSize() * 15.0);

    m_boxes = new SearchBoxes(ui->ricw, ui->gruw, ui->forw, ui->codw, this);
    connect(m_boxes, &SearchBoxes::searchRequested, this, &art09::search);
    connect(ui->TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeClick(item); });
    connect(ui->Command2, &QPushButton::clicked, this, &art09::conferma);
    connect(ui->Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

art09::~art09() = default;

void art09::load()
{
    const PriceListRow list = readPriceList(perdat(), orders::fixedText(mod().parneg.lisatt));
    for (QLineEdit *box : {ui->deslisw, ui->Deslisw2}) {
        QFont f = box->font();
        f.setPointSize(16);
        box->setFont(f);
    }
    vedo();

    Sqlgri &s = mod().sqlgri;
    s.sqlsel2 = doubleListSelect();
    m_select = s.sqlsel2;
    reopen(managementWhere(gesatt(), Source::ArticlesAndEans), QStringLiteral(" ORDER BY [desgru],[dessot] "));
    vedo_articoli(1);

    setWindowTitle(QStringLiteral("Consultazione Listino aggiornato al ") + list.note + QLatin1Char(' ')
                   + managementSuffix(list, gesatt()));
    QColor background;
    if (gesatt() == QLatin1String("M"))
        background = QColor(0, 255, 249);
    else if (gesatt() == QLatin1String("D"))
        background = QColor(214, 255, 179);
    if (background.isValid())
        core::paint(ui->DBGrid1, background);
}

void art09::vedo()
{
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe2 = managementWhere(gesatt(), Source::ArticlesAndEans);
    s.tabatt = QStringLiteral("doppio");
    s.sqlsel2 = doubleTreeSelect();
    s.sqlord2 = QStringLiteral(" ORDER BY [desgru],[dessot]");
    fillTree(ui->TreeView1, groupTree(readGroupRows(perdat(), s.sqlsel2 + s.sqlwhe2 + s.sqlord2), false));
}

void art09::reopen(const QString &where, const QString &order)
{
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe2 = where;
    s.sqlord2 = order;
    m_where = where;
    auto *records = ui->DBGrid1->records();
    records->query(perdat(), m_select + where + order);
    // Only the packages are typed: every other column is read-only, those after the tenth included.
    for (int c = 0; c < records->columnCount(); ++c)
        records->setColumnLocked(c, c != kColQuantity);
}

void art09::vedo_articoli(int mode)
{
    auto *grid = ui->DBGrid1;
    // The width unit: what the window leaves beside the tree, in eighteenths.
    const int windowWidth = windowState() & Qt::WindowMaximized ? screen()->availableGeometry().width() : width();
    const double d = double(roundHalfEven((windowWidth - ui->TreeView1->width()) * 15.0 - 200));
    const double unit = d / 18;

    const Layout &layout = layoutOf(mode);
    const int columns = grid->records()->columnCount();
    for (int c = 0; c < columns; ++c)
        grid->setColumnHidden(c, false);
    for (int c = 0; c < int(layout.size()) && c < columns; ++c) {
        const ColumnLayout &column = layout[size_t(c)];
        if (column.units) {
            const double twips = *column.units * unit;
            if (c < kLaidOut)
                m_widths[c] = twips;
            grid->setColumnWidth(c, int(roundHalfEven(twips / 15)));
        }
        grid->setColumnHidden(c, column.hidden);
    }
    // The grid as wide as its first ten columns (hidden ones counted), plus a margin; a wide integer, so a
    // wide screen never overflows the sum.
    qint64 sum = 0;
    for (double w : m_widths)
        sum = roundHalfEven(double(sum) + w);
    grid->resize(int(roundHalfEven(double(sum + 500) / 15)), grid->height());
    grid->setVisible(true);
}

void art09::chiaro()
{
    m_boxes->chiaro();
}

// --- the tree and the searches ------------------------------------------------------------------------------

void art09::treeClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    Sqlgri &s = mod().sqlgri;
    const QString order = QStringLiteral(" ORDER BY [desgru],[desart]");
    if (!item->parent()) {
        const QString group = nodeTag(item);
        s.sqlsel2 = doubleGroupSelect();
        m_select = s.sqlsel2;
        orders::guarded([&] { reopen(groupWhere(group, gesatt()), order); });
        ui->deslisw->setText(group);
        ui->Deslisw2->clear();
    } else {
        ui->deslisw->setText(item->parent()->text(0));
        const QString subgroup = nodeTag(item);
        s.sqlsel2 = doubleSubgroupSelect();
        m_select = s.sqlsel2;
        orders::guarded([&] { reopen(subgroupWhere(subgroup, gesatt()), order); });
        ui->Deslisw2->setText(subgroup);
    }
    vedo_articoli(2);
    for (QLineEdit *box : {ui->ricw, ui->forw}) {
        box->clear();
        SearchBoxes::paintBox(box, emptyColour());
    }
}

void art09::search(QLineEdit *box)
{
    const QString g = gesatt();
    ExtraFilters extra;
    extra.group = ui->deslisw->text();
    extra.subgroup = ui->Deslisw2->text();
    QString where;
    QString order;
    int mode = 1;
    if (box == ui->codw) {
        // The box is read by the number it begins with, to the nearest whole code (0 when none).
        where = codeWhere(double(roundHalfEven(leadingNumber(ui->codw->text()))), g, Source::ArticlesAndEans);
        order = QStringLiteral(" ORDER BY [codart]");
    } else if (box == ui->gruw) {
        if (ui->gruw->text().isEmpty())
            return;
        where = eanPartWhere(ui->gruw->text(), g);
        order = QStringLiteral(" ORDER BY [desgru],[desart]");
    } else if (box == ui->ricw) {
        // An empty box keeps the selection and sorts it by description; the text stays as typed.
        extra.supplier = ui->forw->text();
        where = ui->ricw->text().isEmpty() ? m_where : descriptionWhere(ui->ricw->text(), g, Source::ArticlesAndEans, extra);
        order = QStringLiteral(" ORDER BY [desart]");
    } else if (box == ui->forw) {
        SearchBoxes::paintBox(ui->forw, inUseColour());
        extra.description = ui->ricw->text();
        where = supplierWhere(ui->forw->text(), g, Source::ArticlesAndEans, extra);
        order = QStringLiteral(" ORDER BY [desgru],[desfor],[desart]");
        mode = 3;
    } else {
        return;
    }
    orders::guarded([&] {
        reopen(where, order);
        vedo_articoli(mode);
    });
}

// --- the article card ---------------------------------------------------------------------------------------

bool art09::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = ui->DBGrid1;
    if (event->type() == QEvent::MouseButtonPress
        && (watched == grid->viewport() || watched == grid->verticalHeader()->viewport()))
        gridPress(watched == grid->verticalHeader()->viewport(), static_cast<QMouseEvent *>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

void art09::gridPress(bool overRowSelector, const QPoint &pos)
{
    auto *grid = ui->DBGrid1;
    // The row selector lies beside the rows, at the same height.
    const int row = grid->rowAt(pos.y());
    if (row < 0 || row >= grid->records()->dataRows())
        return;
    const int column = overRowSelector ? -1 : grid->columnAt(pos.x());
    Artsel &sel = mod().artsel;
    sel.codsel = toInt32(leadingNumber(grid->records()->text(row, kColCode)));
    if (sel.codsel == 0 || column >= 0)
        return;
    // The grid stays disabled until the window is opened again.
    grid->setEnabled(false);
    windows().open(QStringLiteral("art03"));
}

// --- confirmation and exit ----------------------------------------------------------------------------------

void art09::conferma()
{
    auto *records = ui->DBGrid1->records();
    // Packages typed in the row still being edited belong to the confirmation.
    if (!records->commitRow())
        return;
    Sqlgri &s = mod().sqlgri;
    s.sqlsel2 = doubleConfirmationSelect();
    m_select = s.sqlsel2;
    if (msgBox(QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"), MsgIcon::Critical,
               QStringLiteral("Conferma articoli"), MsgButtons::YesNo, MsgAnswer::No)
        != MsgAnswer::Yes)
        return;
    s.tabatt = QStringLiteral("doppio");
    if (!orders::guarded([&] {
            reopen(QStringLiteral(" WHERE colli > 0 and eanare <> '0000000000000'"), QStringLiteral(" ORDER BY [codart]"));
        }))
        return;
    if (records->dataRows() == 0) {
        msgBox(QStringLiteral("ATTENZIONE !!! Non è stata fatta nessuna selezione !!!"), MsgIcon::Information);
        return;
    }
    writeLines();
    close();
    if (auto *editor = windows().find<orders::Ord02>(QStringLiteral("ord02")))
        editor->vedo();
}

void art09::writeLines()
{
    Ordatt &o = mod().ordatt;
    if (o.annatt == 0)
        o.annatt = Clock::today().year();
    if (o.numatt == 0) {
        msgBox(orderNumeratorMessage(), MsgIcon::Critical);
        return;
    }
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe2 = QStringLiteral(" WHERE colli > 0 ");
    s.tabatt = QStringLiteral("doppio");
    s.sqlsel2 = QStringLiteral("SELECT * FROM ") + s.tabatt;
    s.sqlord2 = QStringLiteral(" ORDER BY [codart]");
    const Parneg &p = mod().parneg;
    OrderStore store;
    store.codcli = p.codcli;
    store.dsccli = orders::fixedText(p.dsccli);
    store.lisatt = orders::fixedText(p.lisatt);
    SelectedLines written;
    // A failure writes nothing and keeps the packages.
    if (orders::guarded([&] {
            written = writeSelectedArticles(perdat(), s.sqlsel2 + s.sqlwhe2 + s.sqlord2, o.annatt, o.numatt, store,
                                            Clock::today());
        }))
        o.numrig = qint16(written.lastLine);
}

void art09::closeEvent(QCloseEvent *event)
{
    // No close box: only the window's own buttons (and the windows that close it) end it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // Packages typed in the row being edited are kept.
    ui->DBGrid1->records()->commitRow();
    windows().close(QStringLiteral("aggean"));
    QWidget::closeEvent(event);
}

} // namespace brex::consultation
