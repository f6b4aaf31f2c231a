/*
 * Exercises the bulk insert, lookup, update, delete and scan classes on a fresh shop-schema
 * database that the fixture opens for each test. Rows are seeded with raw SQL, written through the
 * bulk classes, then read back either by raw SQL or by a record set, so every result is checked
 * against what is physically stored. rawText reports a stored value followed by its storage class
 * in parentheses. The tests cover value conversion, keyed finds that agree with seek, writes
 * grouped in one committed transaction, byte-level text reads, and a refused statement that leaves
 * the table empty.
 */
#include "core/db/bulk.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "dbtest.h"

namespace brex::test {
namespace {

using db::BulkDelete;
using db::BulkInsert;
using db::BulkLookup;
using db::BulkScan;
using db::BulkUpdate;
using db::DbError;

class BulkTest : public DbTest {
protected:
    // The base setup must run before makeDatabase, which relies on the test environment it
    // prepares.
    void SetUp() override
    {
        DbTest::SetUp();
        database = db::Database::open(makeDatabase(shopSchema()));
    }
    void TearDown() override
    {
        // The shared database handle is dropped before the base teardown, so this fixture's
        // connection is gone before the base cleanup runs.
        database.reset();
        DbTest::TearDown();
    }
    std::shared_ptr<db::Database> database;
};

TEST_F(BulkTest, InsertStoresWhatTheRecordSetWouldStore)
{
    // Column names match regardless of case: "CODART" binds to codart. Values passed to insert are
    // taken in this column order.
    BulkInsert add(database, QStringLiteral("articolo"),
                   {QStringLiteral("CODART"), QStringLiteral("desart"), QStringLiteral("przart"), QStringLiteral("datauo"),
                    QStringLiteral("attivo"), QStringLiteral("colli")});
    add.insert({QStringLiteral("000123"), QStringLiteral("CAFFE  "), 1.23456, QStringLiteral("05/03/24"), true, db::Value()});
    // The text "000123" goes into a number column as the integer 123, leading zeros dropped.
    EXPECT_EQ(rawText(database, "SELECT codart FROM articolo"), u"123 (integer)");
    // rawText adds one blank before "(text)", so the stored text keeps both trailing blanks of
    // "CAFFE  ".
    EXPECT_EQ(rawText(database, "SELECT desart FROM articolo"), u"CAFFE   (text)");
    // The price 1.23456 is stored rounded to four decimals.
    EXPECT_EQ(rawText(database, "SELECT przart FROM articolo"), u"1.2346 (real)");
    // "05/03/24" is read day first, month second, with a two-digit year, and stored as ISO date
    // text with a midnight time.
    EXPECT_EQ(rawText(database, "SELECT datauo FROM articolo"), u"2024-03-05 00:00:00 (text)");
    // true is stored as -1, not 1.
    EXPECT_EQ(rawText(database, "SELECT attivo FROM articolo"), u"-1 (integer)");
    EXPECT_EQ(rawText(database, "SELECT colli FROM articolo"), u"<null> (other)");

    // A value the column cannot hold is refused and nothing is stored.
    EXPECT_THROW(add.insert({1, QString(41, u'x'), 1, db::Value(), false, db::Value()}), DbError);
    // "abc" cannot become a number for codart.
    EXPECT_THROW(add.insert({QStringLiteral("abc"), QString(), 1, db::Value(), false, db::Value()}), DbError);
    // One value given for six columns is refused as well.
    EXPECT_THROW(add.insert({1}), DbError);
    // The count is still 1, so each of the three refused inserts stored nothing.
    EXPECT_EQ(rawText(database, "SELECT count(*) FROM articolo"), u"1 (integer)");
    // Unknown column or table names are refused when the statement is built, before any insert.
    EXPECT_THROW(BulkInsert(database, QStringLiteral("articolo"), {QStringLiteral("nessuno")}), DbError);
    EXPECT_THROW(BulkInsert(database, QStringLiteral("nessuna"), {QStringLiteral("codart")}), DbError);
}

TEST_F(BulkTest, LookupFindsTheFirstRowOfTheKeyAsSeekDoes)
{
    // Code 7 appears twice, with PRIMO inserted before SECONDO, so a find on 7 must return the
    // earlier row.
    rawExec(database, "INSERT INTO articolo (codart, desart, przart) VALUES (7, 'PRIMO', 1), (5, 'ALTRO', 2), "
                      "(7, 'SECONDO', 3), (9, 'Caffè', 4)");
    BulkLookup byCode(database, QStringLiteral("articolo"), QStringLiteral("primary"),
                      {QStringLiteral("desart"), QStringLiteral("przart")});
    // Looks rows up through the desart index and returns codart, to test how texts compare as
    // keys.
    BulkLookup byText(database, QStringLiteral("articolo"), QStringLiteral("desart"), {QStringLiteral("codart")});
    auto records = database->openTable(QStringLiteral("articolo"));
    records.setIndex(QStringLiteral("primary"));

    struct Case {
        db::Value key;
        bool found;
        QString desart;
    } byCodeCases[] = {
        {7, true, QStringLiteral("PRIMO")},
        {QStringLiteral("   7"), true, QStringLiteral("PRIMO")},
        {QStringLiteral("000000005"), true, QStringLiteral("ALTRO")},
        {8, false, {}},
        {QStringLiteral("abc"), false, {}},
        {db::Value(), false, {}},
    };
    // Each key goes both to BulkLookup and to a record-set seek on the same index, and the two
    // must agree.
    for (const Case &c : byCodeCases) {
        // "   7" and "000000005" are converted to the numbers 7 and 5. "abc" and a null key find
        // nothing instead of throwing.
        SCOPED_TRACE(c.key.toString().toStdString());
        EXPECT_EQ(byCode.find(c.key), c.found);
        records.seek(QStringLiteral("="), c.key);
        EXPECT_EQ(records.noMatch(), !c.found);
        if (c.found) {
            EXPECT_EQ(byCode.value(0).toString(), c.desart);
            EXPECT_EQ(records.field(QStringLiteral("desart")).toString(), c.desart);
        }
    }
    // The text key matches regardless of case and trailing blanks: "caffè   " finds "Caffè".
    EXPECT_TRUE(byText.find(QStringLiteral("caffè   ")));
    EXPECT_EQ(byText.value(0).toInt(), 9);
    // Accents are not folded: "caffe" does not match "Caffè".
    EXPECT_FALSE(byText.find(QStringLiteral("caffe")));
    EXPECT_THROW(BulkLookup(database, QStringLiteral("articolo"), QStringLiteral("nessuno"), {}), DbError);
}

TEST_F(BulkTest, UpdateDeleteAndScanInsideOneTransaction)
{
    // Code 2 is held by two rows, so deleting by that key has two rows to remove.
    rawExec(database, "INSERT INTO articolo (codart, desart) VALUES (1, 'A'), (2, 'B'), (2, 'C'), (3, 'D')");
    {
        db::Transaction tr(database);
        BulkLookup find(database, QStringLiteral("articolo"), QStringLiteral("primary"), {});
        BulkUpdate one(database, QStringLiteral("articolo"), {QStringLiteral("desart")});
        // Rows::All builds an update with no row condition, so updateAll changes every row in the
        // table.
        BulkUpdate all(database, QStringLiteral("articolo"), {QStringLiteral("stato")}, BulkUpdate::Rows::All);
        BulkDelete byKey(database, QStringLiteral("articolo"), QStringLiteral("primary"));
        BulkDelete byRow(database, QStringLiteral("articolo"));

        // Sets stato on all four rows and returns how many rows were changed.
        EXPECT_EQ(all.updateAll({QStringLiteral("DD")}), 4);
        ASSERT_TRUE(find.find(3));
        // Changes only the row that the lookup just found, identified by its rowid.
        EXPECT_TRUE(one.update(find.rowid(), {QStringLiteral("Z")}));
        // Deleting by key removes every row with that key, here both code-2 rows. A lookup returns
        // only the first of them.
        EXPECT_EQ(byKey.deleteKey(2), 2);
        // A key that cannot become a number deletes nothing and returns 0.
        EXPECT_EQ(byKey.deleteKey(QStringLiteral("x")), 0);
        ASSERT_TRUE(find.find(1));
        EXPECT_TRUE(byRow.deleteRow(find.rowid()));
        // The row is already gone, so a second delete of the same rowid reports false.
        EXPECT_FALSE(byRow.deleteRow(find.rowid()));
        tr.commit();
    }
    // After the commit only code 3 is left, carrying both updates.
    BulkScan scan(database, QStringLiteral("articolo"), {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("stato")});
    ASSERT_TRUE(scan.next());
    EXPECT_EQ(scan.value(0).toInt(), 3);
    EXPECT_EQ(scan.value(1).toString(), u"Z");
    EXPECT_EQ(scan.value(2).toString(), u"DD");
    EXPECT_FALSE(scan.next());
    // Calling next again after the end still returns false.
    EXPECT_FALSE(scan.next());
}

// A scan reads a text column's stored text as bytes only where its value is that very text.
TEST_F(BulkTest, ScanGivesTheStoredBytesOfATextAndOfNothingElse)
{
    // Row 1 holds text, row 2 holds null, row 3 holds a blob and row 4 holds an empty text. The
    // rowids are fixed so the scan meets them in this order.
    rawExec(database, "INSERT INTO articolo (rowid, desart, codart) VALUES (1, 'Caffè ', 7), (2, NULL, NULL), "
                      "(3, X'4142', 8), (4, '', 9)");
    BulkScan scan(database, QStringLiteral("articolo"), {QStringLiteral("desart"), QStringLiteral("codart")});
    struct Row {
        std::optional<std::string_view> text;
        bool blob;
    };
    // An empty text yields an empty view, not nullopt, so empty and null stay distinct.
    const Row rows[] = {{std::string_view("Caff\xc3\xa8 "), false}, {std::nullopt, false}, {std::nullopt, true},
                        {std::string_view(""), false}};
    for (const Row &row : rows) {
        ASSERT_TRUE(scan.next());
        // The rowid is streamed into the failure message to show which row differed.
        EXPECT_EQ(scan.text(0), row.text) << scan.rowid();
        EXPECT_EQ(scan.isBlob(0), row.blob) << scan.rowid();
        if (row.text) {
            // For a text value, value(0) decodes the same bytes that text(0) returns.
            EXPECT_EQ(scan.value(0).toString(), QString::fromUtf8(row.text->data(), qsizetype(row.text->size())));
        }
        // A number column's value is never read as a text.
        EXPECT_EQ(scan.text(1), std::nullopt);
    }
    EXPECT_FALSE(scan.next());
    // Once the scan is past its end, text gives nullopt and value gives null.
    EXPECT_EQ(scan.text(0), std::nullopt);
    EXPECT_TRUE(db::isNull(scan.value(0)));
}

TEST_F(BulkTest, ARefusedStatementRollsTheWholeTransactionBack)
{
    // The trigger aborts any insert with codart 2, carrying the message "rifiutato".
    rawExec(database, "CREATE TRIGGER refuse BEFORE INSERT ON articolo WHEN NEW.codart = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    try {
        db::Transaction tr(database);
        BulkInsert add(database, QStringLiteral("articolo"), {QStringLiteral("codart")});
        add.insert({1});
        // This throws, so commit is never reached. tr is destroyed during unwinding without a
        // commit.
        add.insert({2});
        tr.commit();
        FAIL() << "the refused row was not reported";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(u"rifiutato")) << e.text().toStdString();
    }
    // The count is 0, so row 1 was discarded together with the refused row 2.
    EXPECT_EQ(rawText(database, "SELECT count(*) FROM articolo"), u"0 (integer)");
}

} // namespace
} // namespace brex::test
