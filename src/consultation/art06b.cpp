#include "consultation/art06b.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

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
#include "orders/editor_listino.h"
#include "orders/orders_common.h"
#include "orders/pricelist_order.h"
#include "shop/main_window.h"
#include "ui_art06b.h"

namespace brex::consultation {

using core::perdat;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// Grid columns (the grid's own numbering, from 1; column 0 is the empty fixed column).
constexpr int kColCode = 1;
constexpr int kColDescription = 2;
constexpr int kColCost = 8;
constexpr int kColVat = 9;
constexpr int kColPackages = 11;
constexpr int kColOrdered = 12;
constexpr int kColOffer = 14;

const QString kDescriptionOrder = QStringLiteral(" ORDER BY [desart]");
const QString kSelectedWhere = QStringLiteral(" WHERE colli > 0 ");

QString gesatt()
{
    return mod().parneg.gesatt.trimmedRight();
}

// The marks of a row, from its own cells: packages on unsent orders ("Ord" not 0) bold red on yellow with
// the description bold red; an offer price (przoff neither "0" nor empty) makes code, description and cost
// bold blue, the description of an article with both marks included.
std::optional<core::CellLook> articleMarks(const core::RecordGridModel &grid, int row, int column)
{
    if (grid.columnCount() < kColOffer)
        return std::nullopt;
    const int gridColumn = column + 1;
    const QString offer = grid.cell(row + 1, kColOffer);
    const bool onOffer = !offer.isEmpty() && offer != QLatin1String("0");
    if (onOffer && (gridColumn == kColCode || gridColumn == kColDescription || gridColumn == kColCost))
        return core::CellLook{true, Qt::blue, {}};
    const bool ordered = leadingNumber(grid.cell(row + 1, kColOrdered)) != 0;
    if (ordered && gridColumn == kColOrdered)
        return core::CellLook{true, Qt::red, QColor(Qt::yellow)};
    if (ordered && gridColumn == kColDescription)
        return core::CellLook{true, Qt::red, {}};
    return std::nullopt;
}

// The 13-digit EAN a search box names: its digits, zero-padded on the left; empty when the box holds
// anything but digits (blanks around them aside) or more digits than an EAN has.
QString typedEan(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 13)
        return QString();
    return digits.rightJustified(13, QLatin1Char('0'));
}

} // namespace

QWidget *art06b::create()
{
    return core::loadedWindow(new art06b, [](art06b *w) { w->load(); });
}

art06b::art06b(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art06b>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Cmdesc->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QLineEdit *box : {ui->deslisw, ui->Deslisw2})
        core::paint(box, groupBoxColour());

    auto *grid = ui->flex1;
    // The grid's empty fixed column 0 has no width.
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->records()->setCellStyle(articleMarks);

    m_boxes = new SearchBoxes(ui->ricw, ui->gruw, ui->forw, ui->codw, this);
    connect(m_boxes, &SearchBoxes::searchRequested, this, &art06b::search);
    connect(ui->TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeClick(item); });
    connect(grid, &core::RecordGrid::cellClicked, this, &art06b::flexClick);
    connect(grid, &core::RecordGrid::cellDoubleClicked, this, &art06b::flexDoubleClick);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        shop::restoreListinoButton();
        if (section + 1 == kColCost)
            ordino_prezzo();
    });
    connect(ui->quanw, &QLineEdit::textChanged, this, &art06b::quanwChanged);
    connect(ui->Command1, &QPushButton::clicked, this, &art06b::conferma);
    connect(ui->Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

art06b::~art06b() = default;

void art06b::load()
{
    const PriceListRow list = readPriceList(perdat(), orders::fixedText(mod().parneg.lisatt));

    // "Ord": what unsent lines of any year hold of each article, the line read last winning.
    orders::markOrderedArticles(perdat(), std::nullopt);

    for (QLineEdit *box : {ui->deslisw, ui->Deslisw2}) {
        QFont f = box->font();
        f.setPointSize(16);
        box->setFont(f);
    }
    vedo();

    Sqlgri &s = mod().sqlgri;
    s.tabatt = QStringLiteral("articolo");
    s.sqlsel = articleGridSelect(s.tabatt);
    m_select = s.sqlsel;
    showArticles(managementWhere(gesatt(), Source::Articles), kDescriptionOrder, 1);

    setWindowTitle(QStringLiteral("Consultazione Listino") + managementSuffix(list, gesatt())
                   + QStringLiteral(" valido  dal ") + list.note + QStringLiteral(" al ") + list.datafine);
}

void art06b::vedo()
{
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe = managementWhere(gesatt(), Source::Articles);
    s.tabatt = QStringLiteral("articolo");
    s.sqlsel = articleTreeSelect(s.tabatt);
    s.sqlord = QStringLiteral(" ORDER BY [desgru],[dessot]");
    fillTree(ui->TreeView1, groupTree(readGroupRows(perdat(), s.sqlsel + s.sqlwhe + s.sqlord), true));
}

void art06b::showArticles(const QString &where, const QString &order, int layout)
{
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe = where;
    s.sqlord = order;
    m_where = where;
    // Other rows now: packages typed next need a row chosen again.
    m_rowChosen = false;
    ui->flex1->records()->query(perdat(), m_select + where + order);
    vedo_articoli(layout);
}

void art06b::vedo_articoli(int layout)
{
    auto *grid = ui->flex1;
    grid->setColumnWidthsTwips({950, 3500, 1500, 2250, 0, 350, 350, 900, 400, 0, 400, 400});
    if (layout == 3) {
        // The supplier search: no code column, description and VAT at the grid's own width.
        const int standard = grid->horizontalHeader()->defaultSectionSize();
        grid->setColumnHidden(kColCode - 1, true);
        grid->setColumnWidth(kColDescription - 1, standard);
        grid->setColumnWidth(kColVat - 1, standard);
    }
    // The marks come with the rows (articleMarks).
    grid->viewport()->update();
}

QString art06b::cell(int gridRow, int gridColumn) const
{
    return ui->flex1->records()->cell(gridRow, gridColumn);
}

void art06b::chiaro()
{
    m_boxes->chiaro();
}

// --- searches, the tree and the sort -----------------------------------------------------------------------

void art06b::search(QLineEdit *box)
{
    if (box == ui->codw)
        codeSearch();
    else if (box == ui->ricw)
        descriptionSearch();
    else if (box == ui->gruw)
        eanSearch();
    else if (box == ui->forw)
        supplierSearch();
}

void art06b::codeSearch()
{
    // The box is read by the number it begins with: anything else lists from the first code.
    const double code = leadingNumber(ui->codw->text());
    orders::guarded([&] { showArticles(codeWhere(code, gesatt(), Source::Articles), QStringLiteral(" ORDER BY [codart]"), 1); });
}

void art06b::descriptionSearch()
{
    ui->deslisw->clear();
    ui->Deslisw2->clear();
    // The text goes into the condition as typed (quoted there), and the box keeps it unchanged.
    const QString typed = ui->ricw->text();
    ExtraFilters extra;
    extra.supplier = ui->forw->text();
    // An empty box lists every article of every management type.
    const QString where = typed.isEmpty() ? QString() : descriptionWhere(typed, gesatt(), Source::Articles, extra);
    orders::guarded([&] { showArticles(where, kDescriptionOrder, 1); });
}

void art06b::eanSearch()
{
    if (ui->gruw->text().isEmpty())
        return;
    const QString ean = typedEan(ui->gruw->text());
    std::optional<qint32> article;
    if (!ean.isEmpty()) {
        mod().eanapp = ean;
        if (!orders::guarded([&] { article = articleOfEan(perdat(), ean); }))
            return;
    }
    if (!article) {
        msgBox(QStringLiteral("ATTENZIONE !!! Codice Ean non esiste !!!"), MsgIcon::Information);
        return;
    }
    mod().artapp = *article;
    orders::guarded([&] { showArticles(articleWhere(*article), QStringLiteral(" ORDER BY [desgru],[desart]"), 1); });
}

void art06b::supplierSearch()
{
    SearchBoxes::paintBox(ui->forw, inUseColour());
    ExtraFilters extra;
    extra.group = ui->deslisw->text();
    extra.subgroup = ui->Deslisw2->text();
    extra.description = ui->ricw->text();
    const QString where = supplierWhere(ui->forw->text(), gesatt(), Source::Articles, extra);
    orders::guarded([&] { showArticles(where, QStringLiteral(" ORDER BY [desgru],[desfor],[desart]"), 3); });
}

void art06b::treeClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString order = QStringLiteral(" ORDER BY [desgru],[desart]");
    if (!item->parent()) {
        // Groups are stored 20 characters wide.
        const QString group = nodeTag(item).leftJustified(20, QLatin1Char(' '), true);
        ui->deslisw->setText(group);
        ui->Deslisw2->clear();
        orders::guarded([&] { showArticles(groupWhere(group, gesatt()), order, 2); });
    } else {
        const QString subgroup = nodeTag(item);
        ui->deslisw->setText(item->parent()->text(0));
        ui->Deslisw2->setText(subgroup);
        orders::guarded([&] { showArticles(subgroupWhere(subgroup, gesatt()), order, 2); });
    }
    for (QLineEdit *box : {ui->ricw, ui->forw}) {
        box->clear();
        SearchBoxes::paintBox(box, emptyColour());
    }
}

void art06b::ordino_prezzo()
{
    Sqlgri &s = mod().sqlgri;
    // The direction is shared with the order editor's price-list grid.
    s.verord = orders::nextPriceDirection(s.verord.str());
    // The current selection (this window's own, whatever other grids left in sqlwhe), sorted anew.
    const QString where = m_where;
    orders::guarded([&] { showArticles(where, orders::pricelistPriceOrder(s.verord.str()), 1); });
}

// --- the grid and the quantity box -------------------------------------------------------------------------

void art06b::flexClick(int row, int column)
{
    // A click anywhere in the grid tells the main window the price list is ready.
    shop::restoreListinoButton();
    const int gridRow = row + 1;
    const int gridColumn = column + 1;
    if (gridColumn != kColPackages && gridColumn != kColVat)
        return;
    ui->quanw->clear();
    mod().artsel.codsel = toInt32(leadingNumber(cell(gridRow, kColCode)));
    mod().rigflx = gridRow;
    mod().colflx = qint16(gridColumn);
    m_rowChosen = true;
    ui->quanw->setFocus();
}

void art06b::flexDoubleClick(int row, int column)
{
    shop::restoreListinoButton();
    if (column + 1 > 3)
        return;
    // The card shows the article it opens on: an open card (of another article) is closed first.
    windows().close(QStringLiteral("art03"));
    mod().artsel.codsel = toInt32(leadingNumber(cell(row + 1, kColCode)));
    windows().open(QStringLiteral("art03"));
}

void art06b::quanwChanged(const QString &text)
{
    const int gridRow = int(mod().rigflx.value_or(0));
    const int gridColumn = mod().colflx;
    if (text.isEmpty() || !m_rowChosen || gridRow <= 0 || gridRow > ui->flex1->records()->dataRows())
        return;
    ui->flex1->records()->setCell(gridRow, gridColumn, text);
    orders::guarded([&] { storePackages(perdat(), mod().artsel.codsel, gesatt(), text); });
}

void art06b::azzero_colli()
{
    orders::guarded([] { clearPackages(perdat(), mod().artsel.codsel); });
}

// --- confirmation and exit ---------------------------------------------------------------------------------

void art06b::conferma()
{
    if (msgBox(QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"), MsgIcon::Critical,
               QStringLiteral("Conferma articoli "), MsgButtons::YesNo, MsgAnswer::No)
        != MsgAnswer::Yes)
        return;
    Sqlgri &s = mod().sqlgri;
    s.sqlwhe = kSelectedWhere;
    s.sqlord = kDescriptionOrder;
    // A later sort shows this selection: the articles with packages.
    m_where = kSelectedWhere;
    int typed = 0;
    if (!orders::guarded([&] {
            db::DataSource selected;
            selected.setDatabaseName(perdat());
            selected.setRecordSource(m_select + s.sqlwhe + s.sqlord);
            selected.refresh();
            typed = selected.recordCount();
        }))
        return;
    if (typed == 0) {
        msgBox(QStringLiteral("ATTENZIONE !!! Non è stata inserita  nessuna quantità !!!"), MsgIcon::Information);
        return;
    }
    creo_off();
}

void art06b::creo_off()
{
    Ordatt &o = mod().ordatt;
    const Parneg &p = mod().parneg;
    if (o.annatt == 0)
        o.annatt = Clock::today().year();
    OrderStore store;
    store.codcli = p.codcli;
    store.dsccli = orders::fixedText(p.dsccli);
    store.lisatt = orders::fixedText(p.lisatt);
    OrderFromPriceList made;
    // A failure writes nothing: the packages stay typed and the window stays open.
    if (!orders::guarded([&] {
            made = consultation::creo_off(perdat(), m_select + kSelectedWhere + kDescriptionOrder, o.annatt, o.numatt,
                                          store, Clock::today());
        }))
        return;

    if (made.numeratorMissing) {
        msgBox(numeratorMessage(), MsgIcon::Critical);
    } else {
        o.numrig = qint16(made.lastLine);
        if (o.datatt.isNull())
            o.datatt = Clock::today();
        o.numatt = made.number;
    }
    close();

    // The editor opens again on the current order, enabled, with its "Listino" given back.
    windows().close(QStringLiteral("ord02"));
    windows().open(QStringLiteral("ord02"));
    orders::enableEditor();
    orders::restoreEditorListinoButton();
}

void art06b::closeEvent(QCloseEvent *event)
{
    // Whichever way the window goes, both "Listino" buttons come back and the editor is usable again.
    shop::restoreListinoButton();
    orders::restoreEditorListinoButton();
    orders::enableEditor();
    windows().close(QStringLiteral("aggean"));
    QWidget::closeEvent(event);
}

} // namespace brex::consultation
