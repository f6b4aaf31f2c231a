/*
 * Checks the in-memory text indexes against SQL run by the engine on the same rows. Each test
 * fills codean or articolo with raw inserts and builds a ContainsIndex or EqualsIndex over the
 * fixture's Database once the rows are in. For every probe it then opens a DataSource on the
 * equivalent LIKE or = statement, ordered by rowid. The index must report a hit exactly when the
 * statement returns rows, and must return the same value as the statement's first row. The fixture
 * keeps the file path for the DataSource statements and the open Database for the indexes and raw
 * inserts.
 */
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "core/db/text_index.h"
#include "dbtest.h"

namespace brex::test {
namespace {

// The in-memory searches against the statements they stand for, on the same rows: rowids out of the order of
// insertion, Null and empty texts, wildcard and SQL characters, letters of both cases, accents, blanks.
class TextIndexTest : public DbTest {
protected:
    // Builds a new database from the shop schema. It keeps the path, which every DataSource below
    // reopens, and the open Database, which the indexes and rawExec share.
    void SetUp() override
    {
        DbTest::SetUp();
        path = makeDatabase(shopSchema());
        database = db::Database::open(path);
    }
    void TearDown() override
    {
        // Drops the fixture's own reference to the database before the base class tears down.
        database.reset();
        DbTest::TearDown();
    }
    QString path;
    std::shared_ptr<db::Database> database;
};

TEST_F(TextIndexTest, ContainsFindsTheRowTheLikeStatementFindsFirst)
{
    // The rowids are out of insertion order, so "first" has to mean lowest rowid. The three texts
    // containing 555 sit at rowids 5, 7 and 2, and the answer must come from rowid 2, inserted
    // last. Rowid 3 is Null and rowid 24 is empty.
    rawExec(database, "INSERT INTO codean (rowid, eanare) VALUES "
                      "(10, '8001234567897'), (5, '8005555555557'), (7, '8015555555556'), (3, NULL), "
                      "(20, 'AB*CD?EF#GH['), (21, 'x%y_z]w'), (22, 'Caffè Ü'), (23, 'l''olio  '), (24, ''), "
                      "(25, '  12'), (2, '5555'), (30, 'XY[Z]'), (31, 'a!b-c')");
    // Built after the inserts, over the single text column that the LIKE statement below filters.
    db::ContainsIndex index(database, QStringLiteral("codean"), QStringLiteral("eanare"));
    // The probes are plain substrings, an overlong code, each engine wildcard and bracket, SQL's
    // own % and _, a quote, mixed case and accents, leading and trailing blanks, a null QString
    // and an embedded NUL.
    const QString parts[] = {
        QStringLiteral("555"),     QStringLiteral("5"),        QStringLiteral("55"),     QStringLiteral("5555555"),
        QStringLiteral("8001234567897"), QStringLiteral("800123456789"), QStringLiteral("8001234567897X"),
        QStringLiteral("*"),       QStringLiteral("?"),        QStringLiteral("#"),      QStringLiteral("["),
        QStringLiteral("%"),       QStringLiteral("_"),        QStringLiteral("]"),      QStringLiteral("B*C"),
        QStringLiteral("D?E"),     QStringLiteral("F#G"),      QStringLiteral("H["),     QStringLiteral("x%y"),
        QStringLiteral("y_z"),     QStringLiteral("z]w"),      QStringLiteral("[Z]"),    QStringLiteral("[z"),
        QStringLiteral("!b-"),     QStringLiteral("[!a]"),     QStringLiteral("CAFFÈ"),  QStringLiteral("caffe"),
        QStringLiteral("ü"),       QStringLiteral("è Ü"),      QStringLiteral("L'OLIO"), QStringLiteral("olio  "),
        QStringLiteral("olio   "), QStringLiteral("'"),        QStringLiteral(" "),      QStringLiteral("  1"),
        QString(),                 QStringLiteral("12"),       QStringLiteral("9999"),   QStringLiteral("5") + QChar(0) + QStringLiteral("5"),
        QStringLiteral("ab*"),     QStringLiteral("a*b"),      QStringLiteral("8?0"),
    };
    for (const QString &part : parts) {
        // Names the probe in any failure, since one loop runs dozens of cases.
        SCOPED_TRACE(part.toStdString());
        // sqlLikePattern escapes the probe so that every character matches itself, and the * on
        // both sides make it a contains test. ORDER BY rowid makes row 0 the first hit.
        const db::DataSource rows = db::openSource(
            path, QStringLiteral("SELECT [eanare] FROM codean where eanare like '*") + db::sqlLikePattern(part)
                      + QStringLiteral("*' ORDER BY rowid"));
        const std::optional<QString> found = index.firstContaining(part);
        // ASSERT ends the test on a mismatch, because the check below would otherwise read row 0
        // of an empty result.
        ASSERT_EQ(found.has_value(), rows.recordCount() > 0);
        if (found) {
            EXPECT_EQ(*found, rows.value(0, 0).toString());
        }
    }
    // The cases that matter most, spelled out: the first by rowid of several, and the wildcards as themselves.
    EXPECT_EQ(index.firstContaining(QStringLiteral("555")), QStringLiteral("5555"));
    // The seven fives occur in rowid 5 and in rowid 7, and the lower rowid, 5, wins.
    EXPECT_EQ(index.firstContaining(QStringLiteral("5555555")), QStringLiteral("8005555555557"));
    // * is taken literally; only rowid 20 contains the character.
    EXPECT_EQ(index.firstContaining(QStringLiteral("*")), QStringLiteral("AB*CD?EF#GH["));
    // ? is literal as well, so it does not stand for the second 0 of 800.
    EXPECT_EQ(index.firstContaining(QStringLiteral("8?0")), std::nullopt);
    // Case is ignored for accented letters too: lower-case ü finds Ü.
    EXPECT_EQ(index.firstContaining(QStringLiteral("ü")), QStringLiteral("Caffè Ü"));
    // Accents are not ignored, so caffe does not match Caffè.
    EXPECT_EQ(index.firstContaining(QStringLiteral("caffe")), std::nullopt);
    // A null probe acts as an empty one and matches any non-Null text; the lowest such rowid, 2,
    // holds 5555.
    EXPECT_EQ(index.firstContaining(QString()), QStringLiteral("5555"));
}

TEST_F(TextIndexTest, EqualsFindsTheRowTheComparisonFindsFirst)
{
    // The code appears at rowid 10, and with trailing blanks at rowid 4. Because trailing blanks
    // are ignored, rowid 4 and its codart 2 come first. Rowid 16 matches X1 but has a Null codart.
    rawExec(database, "INSERT INTO articolo (rowid, ea1art, codart) VALUES "
                      "(10, '8001234567897', 1), (4, '8001234567897  ', 2), (11, 'Caffè', 3), (12, 'CAFFÈ', 4), "
                      "(13, 'caffe', 5), (14, NULL, 6), (15, '', 7), (16, 'X1', NULL), (17, ' A', 8)");
    // Looks up ea1art and answers with the codart of the first equal row, which may be Null.
    db::EqualsIndex index(database, QStringLiteral("articolo"), QStringLiteral("ea1art"), QStringLiteral("codart"));
    // The keys cover trailing and leading blanks, case, accents, a null and a blank key, and NULs
    // embedded in the text.
    const QString keys[] = {QStringLiteral("8001234567897"), QStringLiteral("8001234567897   "),
                            QStringLiteral(" 8001234567897"), QStringLiteral("caffè"),
                            QStringLiteral("CAFFE"),         QString(),
                            QStringLiteral(" "),             QStringLiteral("x1"),
                            QStringLiteral("a"),             QStringLiteral(" a "),
                            QStringLiteral("nessuno"),
                            // A NUL never reaches a statement: the text helper drops it, so the search does too.
                            QStringLiteral("800123") + QChar(0) + QStringLiteral("4567897"),
                            QStringLiteral("caff") + QChar(0) + QStringLiteral("è"), QString(QChar(0))};
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        // sqlText quotes the key as a literal. The index must give the same answer as this =
        // comparison does.
        const db::DataSource rows = db::openSource(
            path, QStringLiteral("SELECT [codart] FROM articolo where ea1art = ") + db::sqlText(key)
                      + QStringLiteral(" ORDER BY rowid"));
        const std::optional<db::Value> found = index.firstEqual(key);
        ASSERT_EQ(found.has_value(), rows.recordCount() > 0);
        if (found) {
            // Null-ness is compared on its own, because Null and 0 both read as 0 through
            // toLongLong.
            EXPECT_EQ(db::isNull(*found), db::isNull(rows.value(0, 0)));
            EXPECT_EQ(found->toLongLong(), rows.value(0, 0).toLongLong());
        }
    }
    // Rowid 4, with the trailing blanks, precedes rowid 10, so the answer is 2, not 1.
    EXPECT_EQ(index.firstEqual(QStringLiteral("8001234567897"))->toLongLong(), 2);
    // caffè equals Caffè at rowid 11 and CAFFÈ at rowid 12, but not caffe; the lowest, rowid 11,
    // gives 3.
    EXPECT_EQ(index.firstEqual(QStringLiteral("caffè"))->toLongLong(), 3);
    // Without the accent only rowid 13 is equal, giving 5.
    EXPECT_EQ(index.firstEqual(QStringLiteral("caffe"))->toLongLong(), 5);
    // With the NUL dropped the key is the full code again, so the answer is the same 2.
    EXPECT_EQ(index.firstEqual(QStringLiteral("800123") + QChar(0) + QStringLiteral("4567897"))->toLongLong(), 2);
}

// A table of thousands of rows (far more runs and keys than the indexes first make room for), with upper-case
// letters, accents, repeated texts and values of every kind the columns can come to hold: a blob, a text in
// the whole-number column, a code past 32 bits.
TEST_F(TextIndexTest, TheSearchesAgreeWithTheStatementsOnAFullTable)
{
    // Rowids run from 4999 down to 2000, against insertion order. The x % 7 == 1 rows write the
    // code of x / 2, so codes repeat. For example, x = 8 writes 8000000000004 at rowid 4992, and x
    // = 4 writes the same code at rowid 4996, so the lower rowid has to win.
    rawExec(database, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                      "INSERT INTO codean (rowid, eanare) SELECT 5000 - x, CASE x % 7 "
                      "WHEN 0 THEN printf('Ab%dÈé', x) WHEN 1 THEN printf('80%011d', x / 2) ELSE printf('80%011d', x) END "
                      "FROM n");
    // Two blob values in the text column, which the index has to treat as the statement does.
    rawExec(database, "INSERT INTO codean (rowid, eanare) VALUES (9000, X'41622A43'), (9001, X'C3A8')");
    // The same pattern under prefix 81, with a trailing blank on the accented texts. codart is
    // 5000000000 + x when x % 5 == 0, Null when x % 5 == 1, and x otherwise.
    rawExec(database, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                      "INSERT INTO articolo (rowid, ea1art, codart) SELECT 5000 - x, CASE x % 7 "
                      "WHEN 0 THEN printf('Ab%dÈé ', x) WHEN 1 THEN printf('81%011d', x / 2) ELSE printf('81%011d', x) END, "
                      "CASE x % 5 WHEN 0 THEN 5000000000 + x WHEN 1 THEN NULL ELSE x END FROM n");
    // A blob key, plus a text and a real stored in the whole-number codart column.
    rawExec(database, "INSERT INTO articolo (rowid, ea1art, codart) VALUES (9000, X'41622A43', 1), "
                      "(9001, 'testo', 'abc'), (9002, 'reale', 2.5)");
    db::ContainsIndex contains(database, QStringLiteral("codean"), QStringLiteral("eanare"));
    db::EqualsIndex equals(database, QStringLiteral("articolo"), QStringLiteral("ea1art"), QStringLiteral("codart"));

    const QString parts[] = {
        QStringLiteral("0000000"),      QStringLiteral("8000000001500"), QStringLiteral("00000001500"),
        QStringLiteral("000000029"),    QStringLiteral("80000000029"),   QStringLiteral("0002999"),
        QStringLiteral("ab7"),          QStringLiteral("AB21ÈÉ"),        QStringLiteral("1èé"),
        QStringLiteral("èé"),           QStringLiteral("È"),             QStringLiteral("b*c"),
        QStringLiteral("ab*"),          QStringLiteral("999999"),        QStringLiteral("3000"),
        QStringLiteral("80000000030000"), QStringLiteral("7"),            QStringLiteral("07"),
    };
    for (const QString &part : parts) {
        SCOPED_TRACE(part.toStdString());
        const db::DataSource rows = db::openSource(
            path, QStringLiteral("SELECT [eanare] FROM codean where eanare like '*") + db::sqlLikePattern(part)
                      + QStringLiteral("*' ORDER BY rowid"));
        const std::optional<QString> found = contains.firstContaining(part);
        ASSERT_EQ(found.has_value(), rows.recordCount() > 0);
        if (found) {
            EXPECT_EQ(*found, rows.value(0, 0).toString());
        }
    }

    const QString keys[] = {
        QStringLiteral("8100000001500"), QStringLiteral("8100000001501"), QStringLiteral("8100000000005"),
        QStringLiteral("8100000000010"), QStringLiteral("8100000000011"), QStringLiteral("AB7ÈÉ"),
        QStringLiteral("ab14èé   "),     QStringLiteral("ab14èe"),        QStringLiteral("abc"),
        QStringLiteral("ab*c"),          QStringLiteral("TESTO"),         QStringLiteral("reale"),
        QStringLiteral("8100000003000"), QStringLiteral("8100000003001"), QStringLiteral("8100000000016"),
    };
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const db::DataSource rows = db::openSource(
            path, QStringLiteral("SELECT [codart] FROM articolo where ea1art = ") + db::sqlText(key)
                      + QStringLiteral(" ORDER BY rowid"));
        const std::optional<db::Value> found = equals.firstEqual(key);
        ASSERT_EQ(found.has_value(), rows.recordCount() > 0);
        if (found) {
            // Comparing metaType as well requires a 64-bit integer, a Null, a text and a real to
            // come back as the same kind of value the statement gives.
            EXPECT_EQ(*found, rows.value(0, 0));
            EXPECT_EQ(found->metaType(), rows.value(0, 0).metaType());
        }
    }
    // The kinds of value spelled out: a code past 32 bits, a Null, a text in the number column.
    EXPECT_EQ(equals.firstEqual(QStringLiteral("8100000000005")), db::Value(qlonglong(5000000005)));
    // Only x = 16 writes code 16, and 16 % 5 == 1 left its codart Null.
    EXPECT_EQ(equals.firstEqual(QStringLiteral("8100000000016")), db::Value());
    // x = 11 writes code 11 at rowid 4989. x = 22 (22 % 7 == 1, 22 / 2 == 11) writes it at rowid
    // 4978, which is lower, so its codart 22 wins.
    EXPECT_EQ(equals.firstEqual(QStringLiteral("8100000000011")), db::Value(22));
    // Matched case-insensitively at rowid 9001, whose codart holds the text abc.
    EXPECT_EQ(equals.firstEqual(QStringLiteral("testo")), db::Value(QStringLiteral("abc")));
}

} // namespace
} // namespace brex::test
