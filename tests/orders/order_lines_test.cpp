/*
 * Tests the grid model OrderLines and the free function nextUnit against kDb. queryAll joins
 * linesSelect, allLinesWhere and lineOrder into one query, and the search test swaps in the EAN or
 * description where and order pieces. A query must run before typePackages, setUnit or deleteLine,
 * since these find a line by bns among the loaded rows. The tests then check both the returned
 * Edit and the fields written to movimenti.
 */
#include "orders/caltot.h"
#include "orders/order_lines.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

class OrderLinesTest : public OrdersTest {
protected:
    // The model is kept for the whole test, so each edit works on the rows of the last query.
    OrderLines lines;
    void queryAll(int year, int number)
    {
        lines.query(kDb, linesSelect() + allLinesWhere(year, number) + lineOrder());
    }
    QStringList descriptions() const
    {
        // Reads Descrizione row by row in model order, so a search is checked for both its content
        // and its sort.
        QStringList out;
        for (int r = 0; r < lines.rowCount(); ++r)
            out << lines.source().value(r, QStringLiteral("Descrizione")).toString();
        return out;
    }
};

TEST(UnitCycle, CyclesTheFiveUnitsAndLeavesOthersAlone)
{
    // CT, PZ, BS, FR and PD form a loop. Any other text, including blanks and empty text, comes
    // back unchanged.
    const QList<QPair<QString, QString>> cases = {
        {"CT", "PZ"}, {"PZ", "BS"}, {"BS", "FR"}, {"FR", "PD"}, {"PD", "CT"}, {"KG", "KG"}, {"  ", "  "}, {"", ""},
    };
    for (const auto &[from, to] : cases)
        EXPECT_EQ(nextUnit(from), to) << from.toStdString();
}

TEST_F(OrderLinesTest, TheGridShowsPackagesAsColliAndPiecesAsPezzi)
{
    addLine(2024, 5, {.bns = 1, .article = 100, .unit = "CT", .price = 2, .packages = 3, .size = 6});
    queryAll(2024, 5);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.source().columnNames().mid(0, 3), (QStringList{"Articoli", "Colli", "CodiceEan"}));
    EXPECT_DOUBLE_EQ(lines.source().value(0, QStringLiteral("Colli")).toDouble(), 3);
    // Pezzi is packages times size: 3 x 6 = 18.
    EXPECT_DOUBLE_EQ(lines.source().value(0, QStringLiteral("Pezzi")).toDouble(), 18);
}

TEST_F(OrderLinesTest, TypedPackagesSetQuantityAndAmountByTheTypingRule)
{
    // CT gives 12 x 6 x 2 = 144, BS gives 3 x 2 = 6 and PZ gives 2.5 x 2 = 5. Zero or non-numeric
    // text leaves the stored 1 package and amount 7.
    struct Case {
        const char *unit;
        const char *typed;
        double expectedPackages, expectedAmount;
    } cases[] = {
        {"CT", "12", 12, 144}, // packages x size x price
        {"BS", "3", 3, 6},     // packages x price for every unit but CT
        {"PZ", "2.5", 2.5, 5},
        {"CT", "0", 1, 7},     // 0 changes neither quantity nor amount
        {"CT", "abc", 1, 7},
    };
    // The counter numbers the lines from 1, and the same counter finds them again below.
    int bns = 0;
    for (const Case &c : cases)
        addLine(2024, 5, {.bns = ++bns, .article = 100, .unit = c.unit, .price = 2, .packages = 1, .size = 6, .amount = 7});
    queryAll(2024, 5);
    bns = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
        const OrderLines::Edit edit = lines.typePackages(++bns, QString::fromLatin1(c.typed));
        // found is true even for rejected text, because the line exists.
        EXPECT_TRUE(edit.found);
        EXPECT_DOUBLE_EQ(edit.amount.toDouble(), c.expectedAmount);
        EXPECT_DOUBLE_EQ(lineField(2024, 5, bns, "quantita").toDouble(), c.expectedPackages);
        EXPECT_DOUBLE_EQ(lineField(2024, 5, bns, "totrig").toDouble(), c.expectedAmount);
    }
}

TEST_F(OrderLinesTest, TypingIntoABsLineIsReplacedByTheStoredRuleAtRecomputation)
{
    addHeader(2024, 5);
    addArticle(100, 6);
    addLine(2024, 5, {.bns = 1, .article = 100, .unit = "BS", .price = 2, .packages = 1, .size = 6});
    queryAll(2024, 5);
    // Typing stores 3 x 2 = 6, but caltot gives a taxable amount of 36, which is 3 x 6 x 2.
    EXPECT_DOUBLE_EQ(lines.typePackages(1, QStringLiteral("3")).amount.toDouble(), 6);
    const OrderTotals t = caltot(kDb, 2024, 5);
    EXPECT_EQ(t.taxable, Currency::fromDouble(36));
}

TEST_F(OrderLinesTest, UnitChangeRecomputesTheAmountRoundedWhenThereIsAPackageSize)
{
    addLine(2024, 5, {.bns = 1, .article = 100, .unit = "CT", .price = 0.333, .packages = 1, .size = 6, .amount = 1});
    addLine(2024, 5, {.bns = 2, .article = 100, .unit = "PZ", .price = 0.333, .packages = 5, .size = 6, .amount = 1});
    addLine(2024, 5, {.bns = 3, .article = 100, .unit = "BS", .price = 2, .packages = 1, .size = 0, .amount = 9});
    queryAll(2024, 5);

    // Changing from CT to PZ makes the amount 1 x 0.333, rounded to two places: 0.33.
    OrderLines::Edit e = lines.setUnit(1, QStringLiteral("PZ"));
    EXPECT_TRUE(e.amountSet);
    EXPECT_DOUBLE_EQ(lineField(2024, 5, 1, "totrig").toDouble(), 0.33);
    EXPECT_EQ(lineField(2024, 5, 1, "unitam").toString(), "PZ");

    e = lines.setUnit(2, QStringLiteral("BS"));
    EXPECT_DOUBLE_EQ(lineField(2024, 5, 2, "totrig").toDouble(), 9.99); // 5 x 6 x 0.333 = 9.99

    // No package size: the unit changes, the amount stays.
    e = lines.setUnit(3, QStringLiteral("FR"));
    EXPECT_FALSE(e.amountSet);
    EXPECT_EQ(lineField(2024, 5, 3, "unitam").toString(), "FR");
    EXPECT_DOUBLE_EQ(lineField(2024, 5, 3, "totrig").toDouble(), 9);
}

TEST_F(OrderLinesTest, EditsOfALineNotInTheSourceChangeNothing)
{
    addLine(2024, 5, {.bns = 1, .article = 100, .unit = "CT", .price = 2, .packages = 1, .size = 6, .amount = 7});
    queryAll(2024, 5);
    // bns 2 is not among the loaded rows, so every edit reports not found and deletes nothing,
    // while bns 1 is deleted.
    EXPECT_FALSE(lines.typePackages(2, QStringLiteral("5")).found);
    EXPECT_FALSE(lines.setUnit(2, QStringLiteral("PZ")).found);
    EXPECT_FALSE(lines.deleteLine(2));
    EXPECT_EQ(lineCount(2024, 5), 1);
    EXPECT_TRUE(lines.deleteLine(1));
    EXPECT_EQ(lineCount(2024, 5), 0);
}

TEST_F(OrderLinesTest, SearchesTakeTheTypedTextAsAValue)
{
    addLine(2024, 5, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1, .ean = "8001000000001", .description = "ACQUA"});
    addLine(2024, 5, {.bns = 2, .article = 2, .unit = "PZ", .price = 1, .packages = 1, .ean = "8000000000002", .description = "L'OLIO EXTRA"});
    addLine(2024, 5, {.bns = 3, .article = 3, .unit = "PZ", .price = 1, .packages = 1, .ean = "7000000000003", .description = "ZUCCHERO"});
    addLine(2024, 6, {.bns = 1, .article = 4, .unit = "PZ", .price = 1, .packages = 1, .ean = "9000000000004", .description = "PASTA"});

    // Both searches keep the rows from the typed value onward in their sort order, and only within
    // order 5. EAN 800 keeps 8000000000002 and 8001000000001 but not 7000000000003. The text
    // l'olio keeps L'OLIO EXTRA and ZUCCHERO but not ACQUA, so lower case matches upper-case rows.
    lines.query(kDb, linesSelect() + eanSearchWhere(2024, 5, QStringLiteral("800")) + eanOrder());
    EXPECT_EQ(descriptions(), (QStringList{"L'OLIO EXTRA", "ACQUA"}));

    lines.query(kDb, linesSelect() + descriptionSearchWhere(2024, 5, QStringLiteral("l'olio")) + descriptionOrder());
    EXPECT_EQ(descriptions(), (QStringList{"L'OLIO EXTRA", "ZUCCHERO"}));

    // An apostrophe is an ordinary character of the text: "800..." sorts after "80'".
    lines.query(kDb, linesSelect() + eanSearchWhere(2024, 5, QStringLiteral("80'")) + eanOrder());
    EXPECT_EQ(descriptions(), (QStringList{"L'OLIO EXTRA", "ACQUA"}));

    // An empty text excludes nothing, so all three lines of order 5 come back in description
    // order.
    lines.query(kDb, linesSelect() + descriptionSearchWhere(2024, 5, QString()) + descriptionOrder());
    EXPECT_EQ(descriptions(), (QStringList{"ACQUA", "L'OLIO EXTRA", "ZUCCHERO"}));
}

} // namespace
} // namespace brex::orders::test
