/*
 * Drives Recordset over a fresh shop database: opening tables, choosing an index by its short
 * name, seeking keys, walking rows, and writing with addNew, edit, update and deleteCurrent. Each
 * test gets a new file from makeDatabase(shopSchema()), opened through its Windows path, and adds
 * its rows through Recordset itself. Between them the tests fix these rules: index names are
 * looked up per table and without case, and duplicate keys keep their insertion order. Seek
 * converts the key to the column's type, and a failed seek leaves no current row. Writing a field
 * needs addNew or edit first.
 */
#include <QDir>
#include <QFile>

#include "core/db/database.h"
#include "core/db/transaction.h"
#include "dbtest.h"

using brex::db::Database;
using brex::db::DbError;
using brex::db::Recordset;
using brex::db::Value;

namespace brex::test {
namespace {

class RecordsetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Yields "C:\Brex\test.mdb", the form Database::open takes; the file already holds the
        // schema, which the layer needs before it will open a file.
        path = makeDatabase(shopSchema());
        database = Database::open(path);
    }

    // Only codart and desart are set; every other column of the new row stays null.
    void addArticle(qint64 code, const QString &description)
    {
        Recordset rs = database->openTable(QStringLiteral("articolo"));
        rs.addNew();
        rs.setField(QStringLiteral("codart"), code);
        rs.setField(QStringLiteral("desart"), description);
        rs.update();
    }
    void addEan(qint64 code, const QString &ean)
    {
        Recordset rs = database->openTable(QStringLiteral("codean"));
        rs.addNew();
        rs.setField(QStringLiteral("codare"), code);
        rs.setField(QStringLiteral("eanare"), ean);
        rs.update();
    }

    QString path;
    std::shared_ptr<Database> database;
};

// The schema names indexes as table__name, so "primary" resolves to articolo__primary on articolo
// and to clienti__primary on clienti.
TEST_F(RecordsetTest, SameIndexNameOnTwoTablesSeeksEachTablesOwnKey)
{
    addArticle(12345, QStringLiteral("OLIO EXTRAVERGINE"));
    addArticle(777, QStringLiteral("ACQUA"));
    Recordset cli = database->openTable(QStringLiteral("clienti"));
    cli.addNew();
    cli.setField(QStringLiteral("codcliente"), 1);
    cli.setField(QStringLiteral("dsccliente"), QStringLiteral("NEGOZIO"));
    cli.update();

    Recordset art = database->openTable(QStringLiteral("articolo"));
    art.setIndex(QStringLiteral("primary"));
    art.seek(QStringLiteral("="), 777);
    ASSERT_FALSE(art.noMatch());
    EXPECT_EQ(art.field(QStringLiteral("desart")).toString(), QStringLiteral("ACQUA"));

    Recordset c = database->openTable(QStringLiteral("clienti"));
    c.setIndex(QStringLiteral("PRIMARY")); // index names ignore case, as the engine's do
    c.seek(QStringLiteral("="), 1);
    ASSERT_FALSE(c.noMatch());
    EXPECT_EQ(c.field(QStringLiteral("dsccliente")).toString(), QStringLiteral("NEGOZIO"));
    // 777 is an article code, not a client code, so the clienti index has no match for it.
    c.seek(QStringLiteral("="), 777);
    EXPECT_TRUE(c.noMatch());

    // An index of another table is not this table's.
    EXPECT_THROW(c.setIndex(QStringLiteral("keyean")), DbError);
}

// Code 5 is added three times, with other codes in between, to check that a seek lands on the
// first of the duplicates and that the rest follow in the order they were added.
TEST_F(RecordsetTest, DuplicateKeysComeInTheOrderTheyWereAdded)
{
    addEan(5, QStringLiteral("8000000000003"));
    addEan(9, QStringLiteral("8000000000009"));
    addEan(5, QStringLiteral("8000000000001"));
    addEan(3, QStringLiteral("8000000000000"));
    addEan(5, QStringLiteral("8000000000002"));

    Recordset rs = database->openTable(QStringLiteral("codean"));
    rs.setIndex(QStringLiteral("codare"));
    rs.seek(QStringLiteral("="), 5);
    ASSERT_FALSE(rs.noMatch());
    QStringList seen;
    while (!rs.eof() && rs.field(QStringLiteral("codare")).toInt() == 5) {
        seen << rs.field(QStringLiteral("eanare")).toString();
        rs.moveNext();
    }
    EXPECT_EQ(seen, (QStringList{u"8000000000003"_qs, u"8000000000001"_qs, u"8000000000002"_qs}));
    // Walking past the last 5 reaches the next key in index order, 9, and after it the end.
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("codare")).toInt(), 9);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // The whole index in order, and the last row of it.
    rs.moveFirst();
    // moveFirst goes to the smallest key, 3, not the first row added.
    EXPECT_EQ(rs.field(QStringLiteral("codare")).toInt(), 3);
    rs.moveLast();
    EXPECT_EQ(rs.field(QStringLiteral("codare")).toInt(), 9);
    EXPECT_EQ(rs.recordCount(), 5);
}

// On the long column codart, "    12345", "   12345 ", "000012345" and 12345.0 all convert to
// 12345 and match. "ABC" and a null Value find nothing without raising an error. On the text
// column eanare, trailing blanks are dropped and the number 80012345 is looked up as text.
// "8001234" fails because "=" is an exact match, not a prefix.
TEST_F(RecordsetTest, SeekConvertsTheKeyToTheColumnType)
{
    addArticle(12345, QStringLiteral("OLIO"));
    addEan(12345, QStringLiteral("80012345"));
    struct Case {
        const char *table;
        const char *index;
        Value key;
        bool found;
    } cases[] = {
        {"articolo", "primary", QStringLiteral("    12345"), true},  // right-aligned in 9 characters
        {"articolo", "primary", QStringLiteral("   12345 "), true},
        {"articolo", "primary", QStringLiteral("000012345"), true},
        {"articolo", "primary", 12345.0, true},
        {"articolo", "primary", QStringLiteral("12346"), false},
        {"articolo", "primary", QStringLiteral("ABC"), false},     // cannot be a code: simply not there
        {"articolo", "primary", Value(), false},
        {"codean", "keyean", QStringLiteral("80012345     "), true}, // trailing blanks never count
        {"codean", "keyean", 80012345, true},                       // a number on a text key
        {"codean", "keyean", QStringLiteral("8001234"), false},
        {"articolo", "desart", QStringLiteral("olio"), true},       // case ignored
    };
    for (const Case &c : cases) {
        // Names the table, index and key in any failure.
        SCOPED_TRACE(std::string(c.table) + "/" + c.index + " " + c.key.toString().toStdString());
        Recordset rs = database->openTable(QString::fromLatin1(c.table));
        rs.setIndex(QString::fromLatin1(c.index));
        rs.seek(QStringLiteral("="), c.key);
        EXPECT_EQ(rs.noMatch(), !c.found);
        // A miss also leaves the recordset at the end.
        EXPECT_EQ(rs.eof(), !c.found);
        if (!c.found) {
            // With no current row, reading a field must fail.
            EXPECT_THROW(rs.field(QStringLiteral("desart")), DbError);
        }
    }
}

TEST_F(RecordsetTest, SeekOnATwoColumnKeyAndOnItsFirstColumn)
{
    // Created through execute, so the statement goes through translation and dscsede gains the
    // text collation.
    database->execute(QStringLiteral("create table sedi ([codcliente] long, [codsede] short, [dscsede] text(30))"));
    database->execute(QStringLiteral("create index sedi__primary on sedi (codcliente, codsede)"));
    Recordset rs = database->openTable(QStringLiteral("sedi"));
    for (const auto &[client, site] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{1, 1}}) {
        rs.addNew();
        rs.setField(QStringLiteral("codcliente"), client);
        rs.setField(QStringLiteral("codsede"), site);
        rs.setField(QStringLiteral("dscsede"), QStringLiteral("SEDE %1.%2").arg(client).arg(site));
        rs.update();
    }
    rs.setIndex(QStringLiteral("primary"));
    // The second value is given as text, "2", and is converted to the short column codsede.
    rs.seek(QStringLiteral("="), {Value(1), Value(QStringLiteral("2"))});
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field(QStringLiteral("dscsede")).toString(), QStringLiteral("SEDE 1.2"));
    // (1,1) is returned although (1,2) was added earlier, because the rows come in key order.
    rs.seek(QStringLiteral("="), 1); // the first key column alone: the first of its rows in key order
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field(QStringLiteral("dscsede")).toString(), QStringLiteral("SEDE 1.1"));
    rs.seek(QStringLiteral("="), {Value(2), Value(2)});
    EXPECT_TRUE(rs.noMatch());
    // A comparison other than "=" with fewer values than key columns is refused.
    EXPECT_THROW(rs.seek(QStringLiteral(">="), 1), DbError);
}

TEST_F(RecordsetTest, NoMatchLeavesNoCurrentRow)
{
    addArticle(1, QStringLiteral("UNO"));
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    rs.setIndex(QStringLiteral("primary"));
    rs.seek(QStringLiteral("="), 2);
    EXPECT_TRUE(rs.noMatch());
    EXPECT_TRUE(rs.eof());
    try {
        rs.field(QStringLiteral("desart"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        // The message names the table whose recordset has no current row.
        EXPECT_EQ(e.message(), QStringLiteral("Nessun record corrente. (tabella \"articolo\")"));
    }
    // A later seek that succeeds gives the recordset a current row again.
    rs.seek(QStringLiteral("="), 1);
    EXPECT_FALSE(rs.noMatch());
    // Field names are matched without case.
    EXPECT_EQ(rs.field(QStringLiteral("DESART")).toString(), QStringLiteral("UNO"));
}

TEST_F(RecordsetTest, EditUpdateAndDeleteWhileWalking)
{
    // Codes 1 to 5 are added in ascending order, so the primary index walks them in that same
    // order.
    for (int i = 1; i <= 5; ++i)
        addArticle(i, QStringLiteral("ART %1").arg(i));
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    rs.setIndex(QStringLiteral("primary"));
    // Delete the even ones and mark the others, the way a range deletion walks a table.
    while (!rs.eof()) {
        if (rs.field(QStringLiteral("codart")).toInt() % 2 == 0) {
            // After a delete, moveNext must still land on the next row, with none skipped: with
            // code 2 deleted, the walk goes on to 3.
            rs.deleteCurrent();
        } else {
            rs.edit();
            rs.setField(QStringLiteral("stato"), QStringLiteral("OK"));
            rs.update();
            // After update the current row is still the edited one and shows the new value.
            EXPECT_EQ(rs.field(QStringLiteral("stato")).toString(), QStringLiteral("OK"));
        }
        rs.moveNext();
    }
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveFirst();
    QStringList left;
    for (; !rs.eof(); rs.moveNext())
        left << rs.field(QStringLiteral("codart")).toString() + u':' + rs.field(QStringLiteral("stato")).toString();
    EXPECT_EQ(left, (QStringList{u"1:OK"_qs, u"3:OK"_qs, u"5:OK"_qs}));
}

TEST_F(RecordsetTest, AddNewKeepsTheCurrentRowAndWritingNeedsAddNewOrEdit)
{
    addArticle(10, QStringLiteral("DIECI"));
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    // A freshly opened table is positioned on its first row.
    EXPECT_EQ(rs.field(QStringLiteral("codart")).toInt(), 10);
    EXPECT_THROW(rs.setField(QStringLiteral("desart"), QStringLiteral("X")), DbError);
    // Neither setField nor update is allowed until addNew or edit has been called.
    EXPECT_THROW(rs.update(), DbError);
    rs.addNew();
    rs.setField(QStringLiteral("codart"), 20);
    EXPECT_EQ(rs.field(QStringLiteral("codart")).toInt(), 20); // the new row's buffer
    rs.update();
    // After update the recordset is back on the row it was on before addNew, code 10.
    EXPECT_EQ(rs.field(QStringLiteral("codart")).toInt(), 10);
    rs.moveLast();
    // The new row is reached with moveLast, with no index set.
    EXPECT_EQ(rs.field(QStringLiteral("codart")).toInt(), 20);
    EXPECT_TRUE(brex::db::isNull(rs.field(QStringLiteral("desart"))));
    EXPECT_THROW(rs.field(QStringLiteral("nonesiste")), DbError);
    EXPECT_THROW(database->openTable(QStringLiteral("nonesiste")), DbError);
}

TEST_F(RecordsetTest, EmptyTableIsAtEndAtOnce)
{
    // variazioni is never filled by any test, so it starts empty.
    Recordset rs = database->openTable(QStringLiteral("variazioni"));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    // moveNext at the end leaves the recordset at the end without raising an error.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.setIndex(QStringLiteral("primary"));
    // The key is padded text for a long column, and on an empty table it gives a miss, not an
    // error.
    rs.seek(QStringLiteral("="), QStringLiteral("   123456"));
    EXPECT_TRUE(rs.noMatch());
}

TEST_F(RecordsetTest, ManyRowsInOneTransactionAreWrittenAndWalkedInIndexOrder)
{
    {
        brex::db::Transaction tr(database);
        Recordset art = database->openTable(QStringLiteral("articolo"));
        // Codes are written from 2000 down to 1, so an ascending walk can only come from the
        // index.
        for (int i = 2000; i >= 1; --i) {
            art.addNew();
            art.setField(QStringLiteral("codart"), i);
            art.setField(QStringLiteral("desart"), QStringLiteral("ARTICOLO %1").arg(i));
            // Prices run from 0.01 to 20.0 in steps of 0.01.
            art.setField(QStringLiteral("przart"), i / 100.0);
            art.update();
        }
        tr.commit();
    }
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    rs.setIndex(QStringLiteral("primary"));
    int expected = 1;
    for (; !rs.eof(); rs.moveNext())
        ASSERT_EQ(rs.field(QStringLiteral("codart")).toInt(), expected++);
    // One past the last code read, so all 2000 rows were seen, in order and none missing.
    EXPECT_EQ(expected, 2001);
}

} // namespace
} // namespace brex::test
