/*
 * Calls the header and store-record helpers directly on kDb, with no windows, and checks the rows
 * they leave behind. values builds a complete HeaderValues for 2024 with a fixed date. Each test
 * changes one field or prepares rows before calling a single helper, then reads the results back
 * through headerField, lineCount, headerExists and queryValue.
 */
#include "orders/order_header.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

class OrderHeaderTest : public OrdersTest {
protected:
    HeaderValues values(int number)
    {
        HeaderValues v;
        v.year = 2024;
        v.number = number;
        v.codcli = 1;
        v.dsccli = QStringLiteral("MARKET ROSSI");
        v.lisatt = QStringLiteral("01");
        v.dscsed = QStringLiteral("MAGAZZINO NORD");
        v.sedatt = 2;
        // A fixed date keeps the stored dataor predictable rather than tied to the clock.
        v.today = QDate(2024, 3, 15);
        return v;
    }
};

TEST_F(OrderHeaderTest, TestataCreatesANewHeaderToBeTransmittedOfKindOne)
{
    EXPECT_EQ(testata(kDb, values(42)), HeaderWrite::Created);
    EXPECT_EQ(headerField(2024, 42, "dataor").toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(headerField(2024, 42, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2024, 42, "fl1ts").toInt(), 1);
    EXPECT_EQ(headerField(2024, 42, "cliente").toInt(), 1);
    EXPECT_EQ(headerField(2024, 42, "dsccliente").toString(), "MARKET ROSSI");
    EXPECT_EQ(headerField(2024, 42, "codlis").toString(), "01");
    EXPECT_EQ(headerField(2024, 42, "dscsede").toString(), "MAGAZZINO NORD");
    EXPECT_EQ(headerField(2024, 42, "codsede").toInt(), 2);
}

// On an existing header, only the customer and site fields change. The earlier date and state T
// stay, and no second row appears.
TEST_F(OrderHeaderTest, TestataUpdatesAnExistingHeaderKeepingDateAndState)
{
    addHeader(2024, 5, "T", QDate(2024, 1, 10));
    auto v = values(5);
    v.codcli = 3;
    EXPECT_EQ(testata(kDb, v), HeaderWrite::Updated);
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 1);
    EXPECT_EQ(headerField(2024, 5, "dataor").toDateTime().date(), QDate(2024, 1, 10));
    EXPECT_EQ(headerField(2024, 5, "fl3ts").toString(), "T");
    EXPECT_EQ(headerField(2024, 5, "cliente").toInt(), 3);
    EXPECT_EQ(headerField(2024, 5, "codsede").toInt(), 2);
}

// Number 0 or customer 0 each make testata return Skipped, and neither case writes a row.
TEST_F(OrderHeaderTest, TestataWritesNothingWithoutCustomerOrNumber)
{
    auto v = values(0);
    EXPECT_EQ(testata(kDb, v), HeaderWrite::Skipped);
    v = values(5);
    v.codcli = 0;
    EXPECT_EQ(testata(kDb, v), HeaderWrite::Skipped);
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
}

TEST_F(OrderHeaderTest, DeleteOrderRemovesLinesAndHeaderOfThatOrderOnly)
{
    addHeader(2024, 5);
    addHeader(2024, 6);
    addLine(2024, 5, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    addLine(2024, 5, {.bns = 2, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    addLine(2024, 6, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    // This line shares the number 5 but not the year, so it must survive the deletion of 2024/5.
    addLine(2023, 5, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    deleteOrder(kDb, 2024, 5);
    EXPECT_FALSE(headerExists(2024, 5));
    EXPECT_EQ(lineCount(2024, 5), 0);
    EXPECT_TRUE(headerExists(2024, 6));
    EXPECT_EQ(lineCount(2024, 6), 1);
    EXPECT_EQ(lineCount(2023, 5), 1);
}

TEST_F(OrderHeaderTest, OnlyAnEmptyOrdersHeaderIsDroppedOnLeaving)
{
    addHeader(2024, 5);
    addHeader(2024, 6);
    addLine(2024, 6, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    // Header 5 has no lines, so it is removed and the call returns true. Header 6 has one line, so
    // it stays and the call returns false.
    EXPECT_TRUE(deleteHeaderIfEmpty(kDb, 2024, 5));
    EXPECT_FALSE(deleteHeaderIfEmpty(kDb, 2024, 6));
    EXPECT_FALSE(headerExists(2024, 5));
    EXPECT_TRUE(headerExists(2024, 6));
}

TEST_F(OrderHeaderTest, HandOffGoesIntoTheStoreRecord)
{
    HandOff h;
    h.numtra = 42;
    h.anntra = 2024;
    h.dattra = QStringLiteral("15/03/2024");
    h.totatt = Currency::fromDouble(1234.56);
    // Without a store record, writeHandOff returns false rather than creating one.
    EXPECT_FALSE(writeHandOff(kDb, h)); // no store record yet

    addStoreRecord();
    EXPECT_TRUE(writeHandOff(kDb, h));
    const QString q = QStringLiteral("SELECT * FROM clienti WHERE codcliente = 1");
    EXPECT_EQ(queryValue(q, "numord").toInt(), 42);
    EXPECT_EQ(queryValue(q, "annord").toInt(), 2024);
    // dattra is day/month/year text and is stored as a date-time at midnight of that day.
    EXPECT_EQ(queryValue(q, "datord").toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(queryValue(q, "totord").toDouble(), 1234.56);
}

TEST_F(OrderHeaderTest, ReactivationSetsStateIKeepingTheLinesSentFlags)
{
    addHeader(2024, 5, "T");
    addLine(2024, 5, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    // Every line is set to bflag3 -1 first, so the test can see that reactivation leaves the value
    // alone.
    brex::test::execRaw(kDb, QStringLiteral("UPDATE movimenti SET bflag3 = -1"));
    EXPECT_TRUE(reactivateOrder(kDb, 2024, 5));
    EXPECT_EQ(headerField(2024, 5, "fl3ts").toString(), "I");
    EXPECT_EQ(lineField(2024, 5, 1, "bflag3").toInt(), -1);
    // A header that does not exist gives false.
    EXPECT_FALSE(reactivateOrder(kDb, 2024, 6));
}

TEST_F(OrderHeaderTest, SiteMarkupAndSiteStoredInTheHeader)
{
    brex::test::addRow(kDb, "sedi", {{"codcliente", 1}, {"codsede", 2}, {"dscsede", "MAGAZZINO NORD"}, {"ric", 15}});
    // The markup is found only for the exact customer and site pair; a different site or customer
    // yields nullopt.
    EXPECT_EQ(siteMarkup(kDb, 1, 2), std::optional<qint32>(15));
    EXPECT_EQ(siteMarkup(kDb, 1, 3), std::nullopt);
    EXPECT_EQ(siteMarkup(kDb, 2, 2), std::nullopt);

    // writeHeaderSite returns false while the header is missing and true once it exists.
    EXPECT_FALSE(writeHeaderSite(kDb, 2024, 5, "MAGAZZINO NORD", 2));
    addHeader(2024, 5);
    EXPECT_TRUE(writeHeaderSite(kDb, 2024, 5, "MAGAZZINO NORD", 2));
    EXPECT_EQ(headerField(2024, 5, "dscsede").toString(), "MAGAZZINO NORD");
    EXPECT_EQ(headerField(2024, 5, "codsede").toInt(), 2);
}

} // namespace
} // namespace brex::orders::test
