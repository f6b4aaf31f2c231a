/*
 * Checks the per-line amount rule and caltot, which rewrites each line's amount and package size
 * of one order from the article table and then stores the header's taxable, VAT and total. Each
 * fixture test fills the test database through the OrdersTest helpers, calls caltot for a year and
 * an order number, and reads the stored fields back with lineField and headerField. The stored
 * values and the returned OrderTotals are checked together.
 */
#include "orders/caltot.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

class CaltotTest : public OrdersTest {};

// The cases show the rule lineAmount follows: "PZ" multiplies price by packages only, while the
// other units multiply price, size and packages, so a size of 0 gives 0 whatever the price.
TEST(LineAmount, ByUnit)
{
    struct Case {
        const char *unit;
        double price, size, packages, expected;
    } cases[] = {
        {"PZ", 1.50, 12, 4, 6.00},   // per counted unit
        {"CT", 1.50, 12, 4, 72.00},  // packages of `size` pieces
        {"BS", 2.00, 6, 3, 36.00},
        {"FR", 0.3333, 3, 1, 0.9999}, // not rounded beyond the currency's 4 decimals
        {"PD", 2.00, 0, 5, 0.00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(lineAmount(QString::fromLatin1(c.unit), Currency::fromDouble(c.price), c.size, c.packages),
                  Currency::fromDouble(c.expected));
    }
}

TEST_F(CaltotTest, RecomputesEveryLineByUnitWithTheArticlesPackageSize)
{
    addHeader(2024, 7);
    addArticle(100, 12);
    addArticle(200, 6);
    // Stored sizes and amounts are stale; the article's size wins.
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "PZ", .price = 1.50, .packages = 4, .size = 10, .amount = 1});
    addLine(2024, 7, {.bns = 2, .article = 100, .unit = "CT", .price = 1.50, .packages = 4, .size = 10, .amount = 1});
    addLine(2024, 7, {.bns = 3, .article = 200, .unit = "BS", .price = 2.00, .packages = 3, .size = 1, .amount = 1});

    const OrderTotals t = caltot(kDb, 2024, 7);

    ASSERT_TRUE(t.hasLines);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "totrig").toDouble(), 6.00);
    // Even a PZ line, whose amount ignores the size, takes the article's 12 in place of its stored
    // 10.
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "imballo").toDouble(), 12);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "totrig").toDouble(), 72.00);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "imballo").toDouble(), 12);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "totrig").toDouble(), 36.00);
    EXPECT_EQ(t.taxable, Currency::fromDouble(114));
    EXPECT_DOUBLE_EQ(t.packages, 11);
    // Pieces are never recomputed.
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "Colli").toDouble(), 40);
}

TEST_F(CaltotTest, ALineWhoseArticleIsGoneKeepsItsAmountAndStillCounts)
{
    addHeader(2024, 7);
    addArticle(100, 12);
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "PZ", .price = 10, .packages = 1, .size = 12, .amount = 0});
    addLine(2024, 7, {.bns = 2, .article = 999, .unit = "CT", .price = 1, .packages = 2, .size = 5, .amount = 99.99});

    const OrderTotals t = caltot(kDb, 2024, 7);

    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "totrig").toDouble(), 99.99);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "imballo").toDouble(), 5);
    EXPECT_EQ(t.taxable, Currency::fromDouble(109.99));
}

TEST_F(CaltotTest, HeaderTotalsWithVatAreStoredRoundedToTwoDecimals)
{
    addHeader(2024, 7);
    addArticle(100, 1);
    addArticle(200, 1);
    addArticle(300, 1);
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "PZ", .price = 25, .packages = 4, .vat = 22});   // 100.00
    addLine(2024, 7, {.bns = 2, .article = 200, .unit = "PZ", .price = 12.5, .packages = 4, .vat = 4});  // 50.00
    addLine(2024, 7, {.bns = 3, .article = 300, .unit = "PZ", .price = 0.3333, .packages = 1, .vat = 10}); // 0.3333

    const OrderTotals t = caltot(kDb, 2024, 7);

    EXPECT_TRUE(t.headerWritten);
    // Header values are rounded from unrounded sums: taxable 150.3333 gives 150.33; VAT 22.00 +
    // 2.00 + 0.03333 = 24.03333 gives 24.03; total 174.3666 gives 174.37, one cent more than
    // 150.33 + 24.03.
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "Impon").toDouble(), 150.33);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "iva").toDouble(), 24.03);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "totale").toDouble(), 174.37);
}

TEST_F(CaltotTest, VatOfTheTwoLinesExample)
{
    addHeader(2024, 8);
    addArticle(100, 1);
    addLine(2024, 8, {.bns = 1, .article = 100, .unit = "PZ", .price = 100, .packages = 1, .vat = 22});
    addLine(2024, 8, {.bns = 2, .article = 100, .unit = "PZ", .price = 50, .packages = 1, .vat = 4});
    caltot(kDb, 2024, 8);
    EXPECT_DOUBLE_EQ(headerField(2024, 8, "Impon").toDouble(), 150.00);
    EXPECT_DOUBLE_EQ(headerField(2024, 8, "iva").toDouble(), 24.00);
    EXPECT_DOUBLE_EQ(headerField(2024, 8, "totale").toDouble(), 174.00);
}

TEST_F(CaltotTest, AnOrderWithoutLinesKeepsItsStoredTotals)
{
    addHeader(2024, 7);
    // The raw update gives the header totals that no line could produce; they must stay untouched
    // when the order has no lines.
    brex::test::execRaw(kDb, QStringLiteral("UPDATE testa SET Impon = 10, iva = 2.2, totale = 12.2"));
    const OrderTotals t = caltot(kDb, 2024, 7);
    EXPECT_FALSE(t.hasLines);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "Impon").toDouble(), 10);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "totale").toDouble(), 12.2);
}

TEST_F(CaltotTest, LinesOfAnOrderWithoutHeaderAreRecomputedButNoHeaderAppears)
{
    addArticle(100, 12);
    // Order 9 has no header: the line's CT amount 1 × 12 × 1 = 12 is still written, but caltot
    // creates no header row.
    addLine(2024, 9, {.bns = 1, .article = 100, .unit = "CT", .price = 1, .packages = 1});
    const OrderTotals t = caltot(kDb, 2024, 9);
    EXPECT_FALSE(t.headerWritten);
    EXPECT_FALSE(headerExists(2024, 9));
    EXPECT_DOUBLE_EQ(lineField(2024, 9, 1, "totrig").toDouble(), 12);
}

} // namespace
} // namespace brex::orders::test
