// The variations browser art08: the listing of variazioni with its display rules, the four searches, the tick
// and the department stored from the grid, and how the window opens and closes.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "core/record_grid.h"
#include "orders/orders_fixture.h"
#include "shop/store_fixture.h"
#include "variations/variations_list.h"

namespace brex::variations {
namespace {

using namespace brex::orders::test;
using platform::windows;

// Grid columns (from 1).
constexpr int kSel = 1, kCode = 2, kOldPrice = 5, kEan = 10, kDepartment = 12;

// Tests the art08 browser by putting rows into the variazioni table, opening the window through
// the window registry and reading the grid, the database and the shared module state back.
// Art08Test sets the store's price list and management type before each opening. Its helpers work
// only after open() has stored the window, and they address the grid by 1-based row and column as
// the constants do. The tests cover the listing and its headings, the bold red marking, the four
// search boxes, the Sel tick, the department typed into quanw, and closing. Art08FromMain opens
// the browser from the main window's button instead.
struct Variation {
    int code;
    QString description;
    QString ean;
    double oldPrice = 0;
    std::optional<int> department = 1;
    QString supplier{};
    QString sel = QStringLiteral("X");
    QString tipges = QStringLiteral("M");
};

void addVariation(const Variation &v)
{
    brex::test::Fields fields = {{"sel", v.sel},        {"codart", v.code},     {"desart", v.description},
                                 {"umart", "PZ"},       {"przvec", v.oldPrice}, {"margv", 10.5},
                                 {"przpub", 2.5},       {"margn", 12.25},       {"perc", 4},
                                 {"ea1art", v.ean},     {"codvar", 1},          {"przart", 1.75},
                                 {"tipges", v.tipges}};
    // Leaving codrep out of the row is how a case gets a missing department; a department of 0 is
    // still written and shown.
    if (v.department)
        fields.append({"codrep", *v.department});
    // The supplier is written only when given, and the forw search leaves out rows without one.
    if (!v.supplier.isEmpty())
        fields.append({"desfor", v.supplier});
    brex::test::addRow(kDb, QStringLiteral("variazioni"), fields);
}

// The browser reads its settings from mod() when it opens, so any change to parneg must come
// before open().
class Art08Test : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // Set after OrdersTest::SetUp so the base setup runs first. lisatt picks the price list
        // whose name fills deslisw. gesatt is what ends up in sqlgri.sqlwhe.
        mod().parneg.lisatt = QStringLiteral("01");
        mod().parneg.gesatt = QStringLiteral("M");
    }

    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; callers ASSERT on the result instead.
    QWidget *open()
    {
        m_window = windows().open(QStringLiteral("art08"));
        EXPECT_NE(m_window, nullptr);
        return m_window;
    }
    core::RecordGrid *grid() const { return m_window->findChild<core::RecordGrid *>(QStringLiteral("flex1")); }
    QLineEdit *box(const char *name) const { return m_window->findChild<QLineEdit *>(QLatin1String(name)); }
    // Converts the grid's 1-based coordinates to the model's 0-based ones, e.g. at(2, kCode) gives
    // index(1, 1).
    QModelIndex at(int gridRow, int gridColumn) const { return grid()->model()->index(gridRow - 1, gridColumn - 1); }
    // Reads the code column top to bottom, so a comparison checks the order of the rows as well as
    // which rows are shown.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 1; r <= grid()->rowCount(); ++r)
            codes << cellText(grid(), r, kCode);
        return codes;
    }
    // Returns the 1-based row, or 0 when no row shows that EAN, since 0 is never a grid row.
    int rowOfEan(const QString &ean) const
    {
        for (int r = 1; r <= grid()->rowCount(); ++r)
            if (cellText(grid(), r, kEan) == ean)
                return r;
        return 0;
    }
    // Reads the database rather than the grid, so a test can tell what was stored apart from what
    // is merely shown.
    static QVariant byEan(const QString &ean, const QString &field)
    {
        return queryValue(QStringLiteral("SELECT * FROM variazioni WHERE ea1art = '%1'").arg(ean), field);
    }
    // A cell counts as marked only when it is both bold and pure red; either one alone does not
    // count.
    static bool boldRed(const QModelIndex &cell)
    {
        return cell.data(Qt::FontRole).value<QFont>().bold()
               && cell.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0);
    }

    // Null until open() runs; every grid and box helper dereferences it.
    QWidget *m_window = nullptr;
};

// The rows are inserted out of description order, and one has a management type other than the 'M'
// set in SetUp.
TEST_F(Art08Test, ListsEveryRowByDescriptionUnderTheQueryHeadingsAndTheStorePriceList)
{
    addVariation({.code = 30, .description = "CAFFE", .ean = "8000000000030"});
    addVariation({.code = 10, .description = "ACQUA", .ean = "8000000000010", .tipges = "X"});
    addVariation({.code = 20, .description = "BIRRA", .ean = "8000000000020"});
    ASSERT_NE(open(), nullptr);

    EXPECT_EQ(m_window->windowTitle(), "Nuovi Articoli o con Prezzo Variato");
    EXPECT_EQ(box("deslisw")->text(), "LISTINO GENERALE");
    // Every row, whatever its management type, by description.
    EXPECT_EQ(shownCodes(), (QStringList{"10", "20", "30"}));
    QStringList headings;
    for (int c = 0; c < grid()->columnCount(); ++c)
        headings << grid()->heading(c);
    EXPECT_EQ(headings, (QStringList{"Sel", "Codice", "Descrizione", "UnitaM", "Przvec", "MargV", "Prezzo", "MargN",
                                     "Perc", "Ean", "Cod_Az", "Reparto", "Costo"}));
    // The widths are given in twips and checked at 15 twips per pixel with integer division, e.g.
    // 4300 / 15 gives 286.
    const QList<int> twips = {400, 900, 4300, 700, 800, 800, 800, 800, 700, 1500, 800, 900, 900};
    for (int c = 0; c < twips.size(); ++c)
        EXPECT_EQ(grid()->columnWidth(c), twips[c] / 15) << headings[c].toStdString();
    // The query state still filters on the 'M' type from SetUp, even though the listing above also
    // shows the 'X' row.
    EXPECT_EQ(mod().sqlgri.tabatt, "articolo");
    EXPECT_EQ(mod().sqlgri.sqlwhe, " WHERE tipges= 'M' ");
    EXPECT_EQ(mod().artsel.artean, 0);
}

TEST_F(Art08Test, AnEmptyTableShowsTheHeadingOnlyAndAnUnknownPriceListLeavesItsBoxEmpty)
{
    // No price list has code 99, so deslisw stays empty. No variazioni rows are added, so the grid
    // has only its heading.
    mod().parneg.lisatt = QStringLiteral("99");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(grid()->heading(0), "Sel");
    EXPECT_EQ(box("deslisw")->text(), "");
}

// A non-zero old price shows with dot grouping and two decimals, and 0 shows blank. The marking
// follows the department alone: both a 0 department and a missing one mark the code and EAN cells
// but never the description.
TEST_F(Art08Test, OldPriceAndMissingDepartmentShowByTheirRules)
{
    struct Case {
        double oldPrice;
        std::optional<int> department;
        const char *shownPrice;
        bool marked;
    };
    const Case cases[] = {
        {0, 1, "", false},
        {1234.5, 7, "1.234,50", false},
        {0.25, 0, "0,25", true},
        {3, std::nullopt, "3,00", true},
    };
    int code = 1;
    for (const Case &c : cases) {
        // The EAN ends in the code padded to two digits, e.g. code 3 gives 8000000000003. The
        // descriptions ART 1 to ART 4 sort in case order, so grid row n is cases[n - 1].
        addVariation({.code = code, .description = QStringLiteral("ART %1").arg(code),
                      .ean = QStringLiteral("80000000000%1").arg(code, 2, 10, QLatin1Char('0')),
                      .oldPrice = c.oldPrice, .department = c.department});
        ++code;
    }
    ASSERT_NE(open(), nullptr);
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        const Case &c = cases[row - 1];
        SCOPED_TRACE(row);
        EXPECT_EQ(cellText(grid(), row, kOldPrice), c.shownPrice);
        EXPECT_EQ(boldRed(at(row, kCode)), c.marked);
        EXPECT_EQ(boldRed(at(row, kEan)), c.marked);
        EXPECT_FALSE(boldRed(at(row, 3)));
    }
}

// Each box lists rows from the first whose key is at or after the typed text, ordered by that key.
// With "m", descriptions from MELE on give 40 and 12. EAN 8000000000002 gives 30, 10, 40 by EAN.
// An empty supplier box lists only rows with a supplier, BIANCHI first. "C'" starts after BIANCHI.
// Codes start numerically from 12 for "12a". A typed apostrophe lists normally or lists nothing,
// without any message.
TEST_F(Art08Test, EachSearchListsFromItsKeyOnInItsOrder)
{
    addVariation({.code = 10, .description = "ACQUA", .ean = "8000000000003", .supplier = "ROSSI"});
    addVariation({.code = 20, .description = "BIRRA", .ean = "8000000000001"});
    addVariation({.code = 30, .description = "L'OLIO", .ean = "8000000000002", .supplier = "BIANCHI"});
    addVariation({.code = 40, .description = "MELE", .ean = "8000000000004", .supplier = "ROSSI"});
    addVariation({.code = 12, .description = "ZUCCHERO", .ean = "8000000000000", .supplier = "VERDI"});

    struct Case {
        const char *box;
        const char *typed;
        QStringList codes;
    };
    const Case cases[] = {
        {"ricw", "m", {"40", "12"}},
        {"ricw", "", {"10", "20", "30", "40", "12"}},
        {"ricw", "L'O", {"30", "40", "12"}},
        {"gruw", "8000000000002", {"30", "10", "40"}},
        {"gruw", "", {"12", "20", "30", "10", "40"}},
        {"gruw", "9'", {}},
        {"forw", "", {"30", "10", "40", "12"}},
        {"forw", "r", {"10", "40", "12"}},
        {"forw", "C'", {"10", "40", "12"}},
        {"codw", "12a", {"12", "20", "30", "40"}},
        {"codw", "abc", {"10", "12", "20", "30", "40"}},
        {"codw", "99999999999", {}},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        QLineEdit *search = box(c.box);
        // A change of text searches, also back to an empty box.
        search->setText(QStringLiteral("x"));
        // Because "x" was set first, this text is always a change, so the search runs even for an
        // empty typed string.
        search->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownCodes(), c.codes);
        // The box that searched is painted yellow.
        EXPECT_EQ(search->palette().color(QPalette::Base), QColor(255, 255, 0));
    }
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(Art08Test, ASelClickTogglesTheTickOfTheClickedRowOnly)
{
    // One article with two EANs stands on two rows.
    addVariation({.code = 10, .description = "ACQUA", .ean = "8000000000010"});
    // Both rows carry code 10, so the test can tell the row being toggled apart from the article
    // being toggled.
    addVariation({.code = 10, .description = "ACQUA FRIZZANTE", .ean = "8000000000011"});
    ASSERT_NE(open(), nullptr);
    const int row = rowOfEan(QStringLiteral("8000000000011"));
    // ACQUA FRIZZANTE sorts after ACQUA by description, so it stands on row 2.
    ASSERT_EQ(row, 2);

    clickCell(grid(), row, kSel);
    EXPECT_EQ(cellText(grid(), row, kSel), "");
    // The cleared tick is stored for that EAN only, and it reads back equal to an empty QString.
    // The other row of the same article keeps its X.
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("sel")), QVariant(QString()));
    EXPECT_EQ(byEan(QStringLiteral("8000000000010"), QStringLiteral("sel")), QVariant("X"));
    // The click also records the article code in artapp and the clicked grid row in rigflx.
    EXPECT_EQ(mod().artapp, 10);
    EXPECT_EQ(mod().rigflx.value_or(-1), row);

    clickCell(grid(), row, kSel);
    EXPECT_EQ(cellText(grid(), row, kSel), "X");
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("sel")), QVariant("X"));

    // The heading row only forgets the row and article.
    QHeaderView *heading = grid()->horizontalHeader();
    // Five pixels into the Sel section, halfway down the header, so the press lands on the heading
    // of column 1 and not on a data row.
    const QPoint p(heading->sectionViewportPosition(kSel - 1) + 5, heading->height() / 2);
    mouseOn(heading->viewport(), QEvent::MouseButtonPress, p);
    mouseOn(heading->viewport(), QEvent::MouseButtonRelease, p);
    EXPECT_EQ(mod().artapp, 0);
    EXPECT_EQ(mod().rigflx.value_or(-1), 0);
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("sel")), QVariant("X"));
    EXPECT_EQ(byEan(QStringLiteral("8000000000010"), QStringLiteral("sel")), QVariant("X"));
}

TEST_F(Art08Test, KeysTypedAfterADepartmentClickStoreTheDepartmentAsTheyCome)
{
    // Both rows start with department 0, so both are marked before the edit.
    addVariation({.code = 10, .description = "ACQUA", .ean = "8000000000010", .department = 0});
    addVariation({.code = 10, .description = "BIRRA", .ean = "8000000000011", .department = 0});
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(boldRed(at(2, kCode)));

    // After the department cell is clicked, each key typed into quanw stores the number typed so
    // far, e.g. "5" stores 5 and then "0" stores 50.
    clickCell(grid(), 2, kDepartment);
    QLineEdit *quanw = box("quanw");
    typeText(quanw, QStringLiteral("5"));
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("codrep")), QVariant(5));
    typeText(quanw, QStringLiteral("0"));
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("codrep")), QVariant(50));
    EXPECT_EQ(cellText(grid(), 2, kDepartment), "50");
    // The other row of the same article keeps its department.
    EXPECT_EQ(byEan(QStringLiteral("8000000000010"), QStringLiteral("codrep")), QVariant(0));
    // The marking stays until the rows are listed again.
    EXPECT_TRUE(boldRed(at(2, kCode)));

    // A key that makes no number is shown in the cell but not stored, and no message is given.
    typeText(quanw, QStringLiteral("a"));
    EXPECT_EQ(cellText(grid(), 2, kDepartment), "50a");
    EXPECT_EQ(byEan(QStringLiteral("8000000000011"), QStringLiteral("codrep")), QVariant(50));
    EXPECT_TRUE(messages().texts().isEmpty());

    // Listing again recomputes the marking. BIRRA, now at department 50, loses it, while ACQUA,
    // still at 0, keeps it.
    box("ricw")->setText(QStringLiteral("A"));
    EXPECT_FALSE(boldRed(at(2, kCode)));
    EXPECT_TRUE(boldRed(at(1, kCode)));
}

TEST_F(Art08Test, ADepartmentIsStoredWholeOrRefusedBeyondTheColumn)
{
    addVariation({.code = 10, .description = "ACQUA", .ean = "8000000000010", .department = 0});
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char *typed;
        QVariant stored;
        bool refused;
    };
    const Case cases[] = {
        {"40000", 40000, false},
        {"2147483647", 2147483647, false},
        // The last key goes past the 32-bit column: said, and the department typed so far stays.
        {"2147483648", 214748364, true},
        {"-40000", -40000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case so that only this case's refusal is counted.
        messages().clear();
        // The cell shows exactly this case's keys, so clicking the cell starts each entry afresh.
        clickCell(grid(), 1, kDepartment);
        typeText(box("quanw"), QLatin1String(c.typed));
        EXPECT_EQ(byEan(QStringLiteral("8000000000010"), QStringLiteral("codrep")), c.stored);
        EXPECT_EQ(cellText(grid(), 1, kDepartment), QLatin1String(c.typed));
        EXPECT_EQ(messages().texts(), c.refused ? QStringList{departmentLimitText()} : QStringList());
    }
    // The refusal message shows both 32-bit bounds with dot grouping.
    EXPECT_EQ(departmentLimitText(), "Attenzione !!! Il reparto deve essere un numero compreso tra -2.147.483.648 e "
                                     "2.147.483.647: non è stato registrato.");
}

TEST_F(Art08Test, OpensOnceAndClosesTheLinkedEanEditorWithIt)
{
    ASSERT_NE(open(), nullptr);
    // A second open returns the window already open rather than a new one.
    EXPECT_EQ(windows().open(QStringLiteral("art08")), m_window);
    ASSERT_NE(windows().open(QStringLiteral("aggean")), nullptr);
    // Cmdesc closes the browser together with the aggean editor opened after it.
    m_window->findChild<QPushButton *>(QStringLiteral("Cmdesc"))->click();
    settle();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art08")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("aggean")));

    // Without the editor open, closing says nothing.
    ASSERT_NE(open(), nullptr);
    m_window->close();
    settle();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art08")));
    EXPECT_TRUE(messages().texts().isEmpty());
}

// Built on StoreTest instead of OrdersTest. TearDown resets the window registry and the connection
// cache before the base teardown, so windows opened from Main do not outlive the test.
class Art08FromMain : public brex::test::StoreTest {
protected:
    void TearDown() override
    {
        windows().reset();
        db::resetConnectionCache();
        StoreTest::TearDown();
    }
};

TEST_F(Art08FromMain, TheMainWindowButtonOpensOneBrowser)
{
    // The main window needs a database and a store record before it opens; the store record gives
    // the price list name shown in deslisw.
    installDatabaseOn(QStringLiteral("C"));
    writeStoreRecord(typicalStore());
    QWidget *main = windows().open(QStringLiteral("Main"));
    ASSERT_NE(main, nullptr);
    auto *button = main->findChild<QAbstractButton *>(QStringLiteral("Command10"));
    ASSERT_NE(button, nullptr);
    button->click();
    QWidget *browser = windows().find(QStringLiteral("art08"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->findChild<QLineEdit *>(QStringLiteral("deslisw"))->text(), "LISTINO GENERALE");
    // A second click brings back the same browser instead of opening another one.
    button->click();
    EXPECT_EQ(windows().find(QStringLiteral("art08")), browser);
    // Counts the visible top-level widgets named art08 directly, so a second hidden registration
    // cannot hide a duplicate window.
    int browsers = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("art08") && w->isVisible())
            ++browsers;
    EXPECT_EQ(browsers, 1);
}

} // namespace
} // namespace brex::variations
