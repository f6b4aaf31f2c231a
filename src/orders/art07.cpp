/*
 * Lets the user pick articles from the price list and add them as lines to the order open in the
 * editor. The grid shows price-list rows. The description, EAN and price searches change sqlwhe2
 * and the sort order in the shared sqlgri state. When the user clicks the packages cell of a row
 * and types a quantity, the packages are written to the database for that article straight away.
 * conferma then reads back every article with typed packages, writes them as order lines and
 * closes the window. The editor then recomputes its totals and redraws. Closing the window, in any
 * non-spontaneous way, restores and enables the editor.
 */
#include "orders/art07.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "core/db/dbtypes.h"
#include "core/form_helpers.h"
#include "core/record_grid.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/editor_listino.h"
#include "orders/ord02.h"
#include "orders/order_lines.h"
#include "orders/orders_common.h"
#include "orders/pricelist_order.h"
#include "orders/quick_entry.h"
#include "ui_art07.h"

namespace brex::orders {

using core::perdat;
using platform::msgBox;
using platform::windows;

namespace {

// Grid columns (the grid's own numbering, from 1).
constexpr int kColPackages = 1;
constexpr int kColOrdered = 2;
constexpr int kColCode = 3;
constexpr int kColDescription = 4;
constexpr int kColPrice = 7;
constexpr int kColOffer = 13;

constexpr qint32 kPageLines = 19; // lines of one page of the editor's grid

QString gesatt()
{
    return mod().parneg.gesatt.trimmedRight();
}

// The marks of a row, from its own values: articles in an unsent line of the year show their packages bold
// red on yellow and their description bold red; articles on offer show code, description and price bold blue
// (so the description of an article with both marks is blue).
std::optional<core::CellLook> articleMarks(const core::RecordGridModel &grid, int row, int column)
{
    const int gridColumn = column + 1;
    // A result with fewer than 13 columns has no offer column, so no row is marked.
    if (grid.columnCount() < kColOffer)
        return std::nullopt;
    // The grid is queried with 0-based columns, hence kColOffer - 1. The offer test comes first,
    // so its blue wins over the red on the description column.
    if ((gridColumn == kColCode || gridColumn == kColDescription || gridColumn == kColPrice)
        && leadingNumber(grid.text(row, kColOffer - 1)) != 0)
        return core::CellLook{true, Qt::blue, {}};
    if ((gridColumn == kColOrdered || gridColumn == kColDescription)
        && leadingNumber(grid.text(row, kColOrdered - 1)) != 0)
        return core::CellLook{true, Qt::red, gridColumn == kColOrdered ? QColor(Qt::yellow) : QColor()};
    return std::nullopt;
}

} // namespace

QWidget *art07::create()
{
    return core::loadedWindow(new art07, [](art07 *w) { w->load(); });
}

art07::art07(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art07>())
{
    ui->setupUi(this);
    // No close box, no minimise or maximise button: the window is left through its own buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    setPalette(background);
    const QString heading = QStringLiteral("color: red; background-color: #FFFFC0;");
    ui->Label1->setStyleSheet(heading);
    ui->deslisw->setStyleSheet(heading);
    for (QWidget *w : {static_cast<QWidget *>(ui->Label1), static_cast<QWidget *>(ui->deslisw)}) {
        QFont f = w->font();
        f.setPointSizeF(14.25);
        w->setFont(f);
    }
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    auto *grid = ui->flex1;
    grid->verticalHeader()->setFixedWidth(250 / 15);
    grid->verticalHeader()->setDefaultSectionSize(18);
    // Clicking a heading is needed for the price sort, which responds only to the price column.
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->records()->setCellStyle(articleMarks);

    ui->ricw->installEventFilter(this);
    ui->codw->installEventFilter(this);

    connect(ui->ricw, &QLineEdit::returnPressed, this, &art07::descriptionSearch);
    connect(ui->codw, &QLineEdit::textChanged, this, [this] {
        paintEditing(ui->codw);
        vedo();
    });
    connect(grid, &core::RecordGrid::cellClicked, this, &art07::flexClick);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section + 1 == kColPrice)
            priceSort();
    });
    connect(ui->quanw, &QLineEdit::textChanged, this, &art07::quanwChanged);
    connect(ui->Command1, &QPushButton::clicked, this, &art07::conferma);
    connect(ui->Command2, &QPushButton::clicked, this, &art07::uscita);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
}

art07::~art07() = default;

void art07::load()
{
    Ordatt &o = mod().ordatt;
    Parneg &p = mod().parneg;
    Sqlgri &s = mod().sqlgri;

    // This runs before the query so that the ordered-article marks are ready when the rows arrive.
    markOrderedArticles(perdat(), o.annatt);

    p.gesatt = QStringLiteral("M");
    // gesatt() reads the value "M" that was just set, so it must come after that line.
    s.sqlwhe2 = pricelistWhere(gesatt());
    mod().artsel.artean = 0;
    s.tabatt = QStringLiteral("articolo");
    s.sqlsel2 = pricelistSelect(s.tabatt);
    s.sqlord2 = pricelistOpeningOrder();
    requery(s.sqlsel2 + s.sqlwhe2 + s.sqlord2);

    // numrig starts from the highest line the order already has.
    o.numrig = qint16(highestLine(perdat(), o.annatt, o.numatt));
    vedo();
    ui->deslisw->setText(priceListDescription(perdat(), p.lisatt));
}

void art07::requery(const QString &sql)
{
    // The rows are others now: a quantity typed next needs a row chosen again.
    m_rowChosen = false;
    ui->flex1->records()->query(perdat(), sql);
}

void art07::vedo()
{
    // The marks come with the rows (articleMarks): only the widths are laid out here.
    ui->flex1->setColumnWidthsTwips({600, 600, 1200, 4500, 700, 800, 900, 600, 2600, 1500});
}

QString art07::cell(int gridRow, int gridColumn) const
{
    return ui->flex1->records()->cell(gridRow, gridColumn);
}

// --- searches and sorting ----------------------------------------------------------------------------------

void art07::descriptionSearch()
{
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        s.sqlwhe2 = pricelistDescriptionWhere(ui->ricw->text(), gesatt());
        s.sqlord2 = pricelistDescriptionOrder();
        requery(s.sqlsel2 + s.sqlwhe2 + s.sqlord2);
        vedo();
    });
}

void art07::eanSearch()
{
    Sqlgri &s = mod().sqlgri;
    guarded([&] {
        // An EAN that no article has shows no article (not the one an earlier search left in artapp).
        const std::optional<qint32> article = articleByEanPart(perdat(), ui->codw->text());
        if (article)
            mod().artapp = *article;
        s.sqlwhe2 = pricelistEanWhere(article, gesatt());
        s.sqlord2 = pricelistEanOrder();
        requery(s.sqlsel2 + s.sqlwhe2 + s.sqlord2);
    });
}

void art07::priceSort()
{
    Sqlgri &s = mod().sqlgri;
    // Each click on the price heading reverses the direction. The result goes into sqlord, and the
    // sqlord2 of the last search stays as it was.
    s.verord = nextPriceDirection(s.verord.str());
    s.sqlord = pricelistPriceOrder(s.verord.str());
    guarded([&] {
        requery(s.sqlsel2 + s.sqlwhe2 + s.sqlord);
        vedo();
    });
}

// --- the grid and the quantity box -------------------------------------------------------------------------

void art07::flexClick(int row, int column)
{
    const int gridRow = row + 1;
    const int gridColumn = column + 1;
    const qint32 code = toInt32(leadingNumber(cell(gridRow, kColCode)));
    // A click on the packages cell picks the row that the quantity box will write to. A click on
    // column 2 does nothing.
    if (gridColumn == kColPackages) {
        ui->quanw->clear();
        mod().artsel.codsel = code;
        mod().rigflx = gridRow;
        mod().colflx = qint16(kColPackages);
        m_rowChosen = true;
        ui->quanw->setFocus();
    } else if (gridColumn >= kColCode) {
        // art03 is closed first so that it opens again on the newly picked article.
        windows().close(QStringLiteral("art03"));
        mod().artsel.codsel = code;
        windows().open(QStringLiteral("art03"));
    }
}

void art07::quanwChanged(const QString &text)
{
    // If no row has been picked, rigflx is empty and gives 0, so nothing is written.
    const int gridRow = int(mod().rigflx.value_or(0));
    const int gridColumn = mod().colflx;
    // Empty text is skipped, so clearing the box leaves the last written packages in place.
    if (text.isEmpty() || !m_rowChosen || gridRow <= 0 || gridRow > ui->flex1->records()->dataRows())
        return;
    ui->flex1->records()->setCell(gridRow, gridColumn, text);
    // This runs on every keystroke. Typing "12" writes "1" and then "12", and the database ends up
    // holding the final text of the cell.
    guarded([&] { setTypedPackages(perdat(), mod().artsel.codsel, cell(gridRow, gridColumn)); });
}

// --- confirmation and exit ---------------------------------------------------------------------------------

void art07::conferma()
{
    Ordatt &o = mod().ordatt;
    Sqlgri &s = mod().sqlgri;
    QList<TypedArticle> typed;
    if (!guarded([&] {
            s.sqlwhe2 = pricelistSelectedWhere();
            s.sqlord2 = pricelistDescriptionOrder();
            // The grid is reloaded with only the articles that have typed packages, so the user
            // sees what is about to be written.
            requery(s.sqlsel2 + s.sqlwhe2);
            vedo();
            typed = typedArticles(perdat(), s.sqlsel2);
        }))
        return;
    if (typed.isEmpty()) {
        msgBox(QStringLiteral("Attenzione !!!   Non è stato selezionato alcun prodotto."));
        close();
        return;
    }
    for (const TypedArticle &a : typed)
        if (a.marchio == QLatin1String("N"))
            msgBox(marchioWarning(a.description));

    ConfirmedLines written;
    if (!guarded([&] {
            written = writeTypedArticles(perdat(), s.sqlsel2, o.annatt, o.numatt, mod().parneg.ricsed,
                                         Clock::today());
        }))
        return;
    o.numrig = qint16(written.lastLine);
    // Closing first re-enables the editor in closeEvent, before it is asked to redraw.
    close();
    // rigini is the first line of the page holding the last line. With lastLine 45 and 19 lines a
    // page, that is (45/19)*19 = 2*19 = 38.
    o.rigini = qint16((written.lastLine / kPageLines) * kPageLines);
    if (auto *editor = windows().find<Ord02>(QStringLiteral("ord02"))) {
        editor->caltot();
        editor->vedo();
    }
}

void art07::uscita()
{
    close();
}

void art07::chiaro()
{
    ui->ricw->setStyleSheet(QString());
    ui->codw->setStyleSheet(QString());
}

void art07::paintEditing(QLineEdit *box)
{
    box->setStyleSheet(QStringLiteral("background-color: yellow;"));
}

bool art07::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press in either box clears the colour of both boxes and then paints only the one
    // that was clicked.
    if (watched == ui->ricw && event->type() == QEvent::MouseButtonPress) {
        chiaro();
        paintEditing(ui->ricw);
    } else if (watched == ui->codw && event->type() == QEvent::MouseButtonPress) {
        chiaro();
        paintEditing(ui->codw);
    } else if (watched == ui->codw && event->type() == QEvent::KeyPress) {
        paintEditing(ui->codw);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            eanSearch();
            vedo();
            // Enter is consumed here, so the box does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void art07::closeEvent(QCloseEvent *event)
{
    // No close box: only the window's own buttons (and the windows that close it) end it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // The editor waits, disabled and with "Attendere" on its button, until this window goes.
    restoreEditorListinoButton();
    enableEditor();
    // aggean is closed together with this window.
    windows().close(QStringLiteral("aggean"));
    QWidget::closeEvent(event);
}

} // namespace brex::orders
