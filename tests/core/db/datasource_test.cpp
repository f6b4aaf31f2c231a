/*
 * Drives DataSource and Recordset against a small shop database to pin down how the program's
 * Jet-style SQL is handled. It covers aliases that swap column names, findFirst criteria, text
 * comparisons that ignore case and trailing blanks but not accents, like patterns with *, ?, # and
 * ranges, dates written as dd/mm/yyyy text, and writes through the doppio view. Results are read
 * through column, which refreshes a new DataSource on the fixture's file. Side effects are checked
 * with rawText on the fixture's connection. The quoting helpers sqlText, sqlLikePattern, sqlNumber
 * and sqlDate are checked to carry typed text into the SQL only as literals.
 */
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/sqlquote.h"
#include "dbtest.h"

using brex::db::Database;
using brex::db::DataSource;
using brex::db::DbError;
using brex::db::Recordset;
using brex::db::Value;
using namespace brex::db;

namespace brex::test {
namespace {

class DataSourceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        path = makeDatabase(shopSchema());
        database = Database::open(path);
        // The rows are picked for the cases below. Descriptions differ only in case, one contains
        // %, one contains * and one contains a quote. The two cities differ by an accent and a
        // suffix. Order 15 has two lines and order 16 has one, with bflag3 set to 0 or -1.
        rawExec(database, R"(
INSERT INTO articolo (codart, desart, desgru, przart, colli, stato, ea1art) VALUES
  (1, 'Olio di oliva', 'CONDIMENTI', 5.5, 0, 'A', '8001234567890'),
  (2, 'OLIO DI SEMI', 'CONDIMENTI', 2.25, 3, 'A', '8001234567891'),
  (3, 'Acqua naturale', 'BEVANDE', 0.3, 0, 'B', '8009999999999'),
  (4, 'Aceto 50% di vino', 'CONDIMENTI', 1, 0, 'A', '8005555555555'),
  (5, 'Stelle * filanti', 'VARIE', 1, 0, 'A', '8006666666666'),
  (6, 'L''OLIO NUOVO', 'CONDIMENTI', 7, 0, 'A', '8007777777777');
INSERT INTO codean (codare, eanare, statoe) VALUES
  (1, '8001234567890', 'A'), (1, '2123456000001', 'PROM'), (2, '8001234567891', 'A'), (3, '0000000000000', 'B');
INSERT INTO clienti (codcliente, dsccliente, citta) VALUES (1, 'NEGOZIO', 'Città di Castello'),
  (2, 'ALTRO', 'Citta');
INSERT INTO movimenti (bannoc, bnumer, bns, articoli, quantita, Colli, descrizione, eanrig, bflag3) VALUES
  (2024, 15, 1, 1, 2, 12, 'Olio di oliva', '8001234567890', 0),
  (2024, 15, 2, 2, 1, 6, 'OLIO DI SEMI', '8001234567891', -1),
  (2024, 16, 1, 3, 5, 30, 'Acqua naturale', '8009999999999', 0);
)");
    }

    // Each call makes a new DataSource on the fixture's file and refreshes it, so it sees whatever
    // database has written so far.
    DataSource source(const QString &sql)
    {
        DataSource ds;
        ds.setDatabaseName(path);
        ds.setRecordSource(sql);
        ds.refresh();
        return ds;
    }
    // Gathers the display text of one column over every row, so numbers come back as the program
    // shows them, for example codart 1 as "1".
    QStringList column(const QString &sql, const QString &name)
    {
        DataSource ds = source(sql);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << displayText(ds.value(r, name));
        return out;
    }

    QString path;
    std::shared_ptr<Database> database;
};

// Aliases quantita as Colli and the real Colli column as Pezzi, so a result name can equal a
// different base column's name; the WHERE keeps the two lines of order 15.
const char *kLines = "SELECT [Articoli],[Quantita]as Colli,[eanrig] as CodiceEan ,[Descrizione],[Colli]as Pezzi,"
                     "[bannoc] as anno, [bnumer] as numero,[bns] FROM movimenti  WHERE bnumer = 15 and  bannoc = 2024 "
                     "ORDER BY [bannoc],[bnumer],[bns]";

TEST_F(DataSourceTest, AliasesOfSwappedNamesWriteTheirOwnColumns)
{
    DataSource ds = source(QString::fromLatin1(kLines));
    EXPECT_EQ(ds.columnNames(), (QStringList{u"Articoli"_qs, u"Colli"_qs, u"CodiceEan"_qs, u"Descrizione"_qs,
                                             u"Pezzi"_qs, u"anno"_qs, u"numero"_qs, u"bns"_qs}));
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.field(QStringLiteral("Colli")).toDouble(), 2.0);  // packages (quantita)
    EXPECT_EQ(ds.field(QStringLiteral("Pezzi")).toDouble(), 12.0); // pieces (Colli)

    // Each write goes to the base column behind its alias: Colli writes quantita and Pezzi writes
    // movimenti.Colli.
    ds.edit();
    ds.setField(QStringLiteral("Colli"), 4);
    ds.setField(QStringLiteral("Pezzi"), 24);
    ds.update();
    EXPECT_EQ(ds.field(QStringLiteral("Colli")).toDouble(), 4.0);
    // Column index 4 is Pezzi, read by position after the update.
    EXPECT_EQ(ds.value(0, 4).toDouble(), 24.0);
    // Concatenation shows 4.0 and 24.0 because the values are stored as reals, and the first line
    // of order 15 holds both new values.
    EXPECT_EQ(rawText(database, "SELECT quantita || '/' || Colli FROM movimenti WHERE bns = 1 AND bnumer = 15"),
              QStringLiteral("4.0/24.0 (text)"));
    // The other order's line is untouched.
    EXPECT_EQ(rawText(database, "SELECT quantita || '/' || Colli FROM movimenti WHERE bnumer = 16"),
              QStringLiteral("5.0/30.0 (text)"));
}

TEST_F(DataSourceTest, FindFirstByResultNamesThenBaseColumns)
{
    DataSource ds = source(QString::fromLatin1(kLines));
    // Each entry pairs a criteria text with the row findFirst should land on.
    struct Case {
        const char *criteria;
        int row; // -1: no match
    } cases[] = {
        {"numero = 15 and  anno = 2024 and bns = 2", 1},       // aliases
        {"bnumer = 15 and  bannoc = 2024 and bns = 2", 1},     // base columns behind the aliases
        {"bannoc = 2024 and bnumer= 15 and eanrig ='8001234567890'", 0},
        {"bflag3 = -1", 1},                                    // a base column the result does not show
        {"bflag3 = 0", 0},
        {"Colli = 1", 1},                                      // the result's Colli is quantita
        {"descrizione like '*semi*'", 1},
        {"descrizione = 'olio di oliva   '", 0},
        {"bns = 3", -1},
        {"anno = '2024' and (bns = 9 or bns > 1)", 1},
        {"not bns = 1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.criteria);
        // Each case starts from row 0. A match moves to the row holding it; for example, 'Colli =
        // 1' lands on row 1 because that line's quantita is 1, while row 0's is 2.
        ds.moveFirst();
        ds.findFirst(QString::fromLatin1(c.criteria));
        EXPECT_EQ(ds.noMatch(), c.row < 0);
        EXPECT_EQ(ds.currentRow(), c.row < 0 ? 0 : c.row); // no match: the current row stays
    }
    // An unknown name and broken syntax both throw, instead of finding nothing.
    EXPECT_THROW(ds.findFirst(QStringLiteral("nonesiste = 1")), DbError);
    EXPECT_THROW(ds.findFirst(QStringLiteral("bns = = 1")), DbError);
}

TEST_F(DataSourceTest, TextComparisonsIgnoreCaseAndTrailingBlanksButNotAccents)
{
    // In '800[!0-5]*' the fourth character decides: 8009, 8006 and 8007 pass while 8001 and 8005
    // do not, giving 3, 5 and 6. '2,2*' matches 2.25 only as shown with a decimal comma. 'CITTÀ*'
    // finds Città di Castello but not Citta.
    struct Case {
        const char *sql;
        const char *column;
        QStringList expected;
    } cases[] = {
        {"SELECT * FROM articolo WHERE desart like '*olio*' ORDER BY codart", "codart", {"1", "2", "6"}},
        {"SELECT * FROM articolo WHERE desgru = 'BEVANDE             ' ", "codart", {"3"}},
        {"SELECT * FROM articolo WHERE desgru = \"BEVANDE   \" and stato = 'b'", "codart", {"3"}},
        {"SELECT * FROM clienti WHERE citta like 'CITTÀ*'", "codcliente", {"1"}},
        {"SELECT * FROM clienti WHERE citta = 'CITTA'", "codcliente", {"2"}},
        {"SELECT * FROM clienti WHERE citta = 'città di castello'", "codcliente", {"1"}},
        {"SELECT * FROM articolo WHERE desart >= 'OLIO' ORDER BY [desart]", "desart",
         {"Olio di oliva", "OLIO DI SEMI", "Stelle * filanti"}},
        {"SELECT * FROM articolo WHERE [codart] like  2 ", "codart", {"2"}},            // like on a number
        {"SELECT * FROM articolo WHERE codart like '*'", "codart", {"1", "2", "3", "4", "5", "6"}},
        {"SELECT * FROM articolo WHERE przart like '2,2*'", "codart", {"2"}}, // decimals as the program shows them
        {"SELECT * FROM codean WHERE mid(eanare,1,7) = '2123456' ", "codare", {"1"}},
        {"SELECT * FROM movimenti WHERE articoli = '2'", "bns", {"2"}},                // text against a number
        {"SELECT * FROM movimenti WHERE bflag3 = 0 ORDER BY bnumer", "bnumer", {"15", "16"}},
        {"SELECT * FROM movimenti WHERE bflag3 = true", "bns", {"2"}},
        {"SELECT * FROM articolo WHERE ea1art like '800#2*' ORDER BY codart", "codart", {"1", "2"}},
        {"SELECT * FROM articolo WHERE ea1art like '800?9*'", "codart", {"3"}},
        {"SELECT * FROM articolo WHERE ea1art like '800[!0-5]*' ORDER BY codart", "codart", {"3", "5", "6"}},
        {"SELECT * FROM articolo WHERE ea1art like '800[5-6]*' ORDER BY codart", "codart", {"4", "5"}},
    };
    // The desart >= 'OLIO' case leaves out L'OLIO NUOVO, since L sorts before O, and orders the
    // two olive oils without regard to case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(column(QString::fromUtf8(c.sql), QString::fromLatin1(c.column)), c.expected);
    }
}

TEST_F(DataSourceTest, AccentedLettersSortBesideTheirBaseLetter)
{
    // The cities are spelled to test how accents and trailing blanks sort.
    rawExec(database, "DELETE FROM clienti; INSERT INTO clienti (codcliente, citta) VALUES "
                      "(1, 'Cittaz'), (2, 'Città'), (3, 'citta'), (4, 'CITTB'), (5, 'Citt'), (6, 'CITTÀ  ');");
    // Expected order: Citt, then citta before Città (a before à), then the two accented spellings
    // tied and ordered by codcliente 2 and 6, then Cittaz, then CITTB.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM clienti ORDER BY citta, codcliente"), QStringLiteral("codcliente")),
              (QStringList{u"5"_qs, u"3"_qs, u"2"_qs, u"6"_qs, u"1"_qs, u"4"_qs}));
    // 'CITTÀ' equals Città and the blank-padded CITTÀ but not the unaccented citta.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM clienti WHERE citta = 'CITTÀ' ORDER BY codcliente"),
                     QStringLiteral("codcliente")),
              (QStringList{u"2"_qs, u"6"_qs}));
}

TEST_F(DataSourceTest, TypedTextReachesTheSqlOnlyLiterally)
{
    // Wraps the escaped typed text in * on both sides, so only a literal occurrence can match.
    auto like = [&](const QString &typed) {
        return column(QStringLiteral("SELECT * FROM articolo WHERE desart like '*") + sqlLikePattern(typed)
                          + QStringLiteral("*' ORDER BY codart"),
                      QStringLiteral("codart"));
    };
    // After escaping, % and * match only those characters: 50% finds article 4 and * finds only
    // article 5, not every row.
    EXPECT_EQ(like(QStringLiteral("50%")), QStringList{u"4"_qs});
    EXPECT_EQ(like(QStringLiteral("*")), QStringList{u"5"_qs});
    EXPECT_EQ(like(QStringLiteral("l'olio")), QStringList{u"6"_qs});
    EXPECT_EQ(like(QStringLiteral("%")), QStringList{u"4"_qs});
    // A lone [ and _ are taken literally and match no description.
    EXPECT_EQ(like(QStringLiteral("[x")), QStringList());
    EXPECT_EQ(like(QStringLiteral("_")), QStringList());
    // sqlText doubles the quote, so the value compares as the plain text L'OLIO NUOVO.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE desart = ") + sqlText(QStringLiteral("L'OLIO NUOVO")),
                     QStringLiteral("codart")),
              QStringList{u"6"_qs});

    // Stored through a record set and found again through the helpers.
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    rs.addNew();
    rs.setField(QStringLiteral("codart"), 7);
    rs.setField(QStringLiteral("desart"), QStringLiteral("L'OLIO"));
    rs.update();
    // The value stored through the record set is found by an equality that ignores case, and the
    // longer L'OLIO NUOVO is not matched.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE desart = ") + sqlText(QStringLiteral("l'olio")),
                     QStringLiteral("codart")),
              QStringList{u"7"_qs});
    // przart was never set on the new row, so it does not compare equal to the zero from sqlNumber
    // and the result is empty.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE codart = ") + sqlNumber(7) + QStringLiteral(" and przart = ")
                         + sqlNumber(0.0),
                     QStringLiteral("codart")),
              QStringList());
}

TEST_F(DataSourceTest, DoubleQuotedTextIsNeverAColumn)
{
    // "desart" is a text here, so no row's description equals it.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE desart = \"desart\""), QStringLiteral("codart")),
              QStringList());
    // Double-quoted texts follow the same rules as single-quoted ones: a like pattern with * and
    // an equality that ignores case.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE desart like \"*OLIO*\" and desgru = \"condimenti\" "
                                    "ORDER BY codart"),
                     QStringLiteral("codart")),
              (QStringList{u"1"_qs, u"2"_qs, u"6"_qs}));
    // A double-quoted text may hold a single quote without escaping.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM articolo WHERE desart = \"L'OLIO NUOVO\""), QStringLiteral("codart")),
              QStringList{u"6"_qs});
}

TEST_F(DataSourceTest, DateWrittenAsTextMatchesADateColumn)
{
    // Sets each line's bdator to a dd/mm/yyyy text through the record set: order 15 gets
    // 12/06/2024 and order 16 gets 13/06/2024.
    Recordset rs = database->openTable(QStringLiteral("movimenti"));
    for (; !rs.eof(); rs.moveNext()) {
        rs.edit();
        rs.setField(QStringLiteral("bdator"), rs.field(QStringLiteral("bnumer")).toInt() == 15 ? u"12/06/2024"_qs
                                                                                              : u"13/06/2024"_qs);
        rs.update();
    }
    // A dd/mm/yyyy text compared with a date column is read as a date, on either side of the
    // operator and through sqlDate.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM movimenti WHERE [bdator] = '12/06/2024' ORDER BY bns"),
                     QStringLiteral("bns")),
              (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM movimenti WHERE '13/06/2024' <= bdator"), QStringLiteral("bnumer")),
              QStringList{u"16"_qs});
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM movimenti WHERE bdator = ") + sqlDate(QDate(2024, 6, 13)),
                     QStringLiteral("bnumer")),
              QStringList{u"16"_qs});
    // A text column holding a date is compared as text.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM movimenti WHERE descrizione = '12/06/2024'"), QStringLiteral("bns")),
              QStringList());
    // Descending order puts order 16 first, so the aliased date shows 13/06/2024. findFirst by the
    // alias still compares as a date and moves to order 15.
    DataSource ds = source(QStringLiteral("SELECT [bdator] as DataOrdine, bnumer FROM movimenti ORDER BY bnumer DESC"));
    EXPECT_EQ(displayText(ds.field(QStringLiteral("DataOrdine"))), QStringLiteral("13/06/2024"));
    ds.findFirst(QStringLiteral("DataOrdine = '12/06/2024'"));
    EXPECT_FALSE(ds.noMatch());
    EXPECT_EQ(ds.field(QStringLiteral("bnumer")).toInt(), 15);
}

TEST_F(DataSourceTest, DatesThroughBetweenInAndParenthesesKeepToTheirYear)
{
    rawExec(database, "UPDATE movimenti SET bdator = CASE WHEN bnumer = 16 THEN '2024-06-13 00:00:00' "
                      "WHEN bns = 1 THEN '2024-06-12 00:00:00' ELSE '2023-06-15 00:00:00' END");
    // Each case shows that the texts inside between, in and parentheses are read as dates. The
    // 2023 line falls outside the June 2024 range, and in finds 15/1 and 15/2.
    const struct {
        const char *where;
        QStringList rows;
    } cases[] = {
        {"bdator between '01/06/2024' and '30/06/2024'", {u"Olio di oliva"_qs, u"Acqua naturale"_qs}},
        {"bdator not between '01/06/2024' and '30/06/2024'", {u"OLIO DI SEMI"_qs}},
        {"bdator in ('12/06/2024', '15/06/2023')", {u"Olio di oliva"_qs, u"OLIO DI SEMI"_qs}},
        {"(bdator) = '13/06/2024'", {u"Acqua naturale"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(column(QStringLiteral("SELECT descrizione FROM movimenti WHERE %1 ORDER BY bnumer, bns")
                             .arg(QLatin1String(c.where)),
                         QStringLiteral("descrizione")),
                  c.rows);
    }
}

TEST_F(DataSourceTest, AFormTheTranslationDoesNotKnowFailsBeforeAnythingRuns)
{
    // & is a form the translation does not handle, so refresh refuses it and names the file, the
    // SQL and the operator.
    const QString select = QStringLiteral("SELECT desart & codart AS x FROM articolo");
    DataSource ds;
    ds.setDatabaseName(path);
    ds.setRecordSource(select);
    try {
        ds.refresh();
        ADD_FAILURE() << "not refused";
    } catch (const DbError &e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.sql(), select);
        EXPECT_TRUE(e.message().contains(u'&')) << e.message().toStdString();
    }
    // The refused refresh leaves the data source with no rows.
    EXPECT_EQ(ds.rowCount(), 0);

    // The same holds for execute with an unknown function such as ucase.
    const QString update = QStringLiteral("UPDATE articolo SET desart = ucase(desart)");
    try {
        database->execute(update);
        ADD_FAILURE() << "not refused";
    } catch (const DbError &e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.sql(), update);
        EXPECT_TRUE(e.message().contains(u"ucase"_qs)) << e.message().toStdString();
    }
    // The refused update ran nothing; the mixed-case description is unchanged.
    EXPECT_EQ(rawText(database, "SELECT desart FROM articolo WHERE codart = 1"), QStringLiteral("Olio di oliva (text)"));
}

TEST_F(DataSourceTest, ColumnSelectedTwiceAccentedAliasAndDescendingOrder)
{
    // stato is selected twice, as Stato and T_Off, and ea1art twice; colli DESC puts article 2,
    // the only one with colli 3, first.
    DataSource ds = source(QStringLiteral(
        "SELECT [Colli],[codart] as Codice,[desart] as Descrizione,[ea1art] as Ean,[stato] as Stato,[ea1art],"
        "[stato] as T_Off FROM articolo WHERE desgru = 'CONDIMENTI'  ORDER BY [colli]DESC ,[desart] ASC"));
    EXPECT_EQ(ds.columnNames(), (QStringList{u"Colli"_qs, u"Codice"_qs, u"Descrizione"_qs, u"Ean"_qs, u"Stato"_qs,
                                             u"ea1art"_qs, u"T_Off"_qs}));
    EXPECT_EQ(ds.field(QStringLiteral("Codice")).toInt(), 2);
    ds.edit();
    // Writing through T_Off updates stato, and both result columns reread the stored value.
    ds.setField(QStringLiteral("T_Off"), QStringLiteral("Z"));
    ds.update();
    EXPECT_EQ(ds.field(QStringLiteral("Stato")).toString(), QStringLiteral("Z")); // both read the same column again
    EXPECT_EQ(ds.field(QStringLiteral("T_Off")).toString(), QStringLiteral("Z"));

    DataSource s = source(QStringLiteral("SELECT [codcliente] as Codice,[dsccliente] as Descrizione,[citta] as Città "
                                         "FROM clienti WHERE CODCLIENTE= 1 ORDER BY [dsccliente]"));
    EXPECT_EQ(s.columnNames(), (QStringList{u"Codice"_qs, u"Descrizione"_qs, u"Città"_qs}));
    // The accented alias is matched whatever its case, so CITTÀ finds Città.
    EXPECT_EQ(s.field(QStringLiteral("CITTÀ")).toString(), QStringLiteral("Città di Castello"));
    s.edit();
    // A write through the accented alias goes to the citta column behind it.
    s.setField(QStringLiteral("Città"), QStringLiteral("Perugia"));
    s.update();
    EXPECT_EQ(rawText(database, "SELECT citta FROM clienti WHERE codcliente = 1"), QStringLiteral("Perugia (text)"));
}

TEST_F(DataSourceTest, TheViewWritesThroughToTheArticle)
{
    // doppio pairs articles with their EANs. The '*800123*' filter keeps articles 1 and 2, and
    // ordering by desart puts Olio di oliva first.
    DataSource ds = source(QStringLiteral(
        "SELECT Colli, [codart] as Codice,[codean.eanare] as Ean,[desart] as Descrizione,[stato] as CEDI FROM doppio "
        "WHERE  codean.eanare  like '*800123*'  and codare=codart  ORDER BY [desart]"));
    // columnNames leaves out the view's _rid_ columns.
    EXPECT_EQ(ds.columnNames(),
              (QStringList{u"Colli"_qs, u"Codice"_qs, u"Ean"_qs, u"Descrizione"_qs, u"CEDI"_qs})); // no _rid_ column
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.field(QStringLiteral("Ean")).toString(), QStringLiteral("8001234567890"));
    ds.edit();
    ds.setField(QStringLiteral("Colli"), 7);
    ds.update();
    // The write through the view lands in articolo row 1 as an integer, and the data source shows
    // the new value.
    EXPECT_EQ(rawText(database, "SELECT colli FROM articolo WHERE codart = 1"), QStringLiteral("7 (integer)"));
    EXPECT_EQ(ds.field(QStringLiteral("Colli")).toDouble(), 7.0);
    // The EAN belongs to codean, whose row the view does not identify: refused, nothing written.
    ds.edit();
    EXPECT_THROW(ds.setField(QStringLiteral("Ean"), QStringLiteral("1")), DbError);
    ds.cancelUpdate();
    // Adding or deleting through the view is refused as well.
    EXPECT_THROW(ds.addNew(), DbError);
    EXPECT_THROW(ds.deleteCurrent(), DbError);

    DataSource all = source(QStringLiteral("select * from doppio  WHERE colli > 0 and eanare <> '0000000000000' "
                                           "ORDER BY [codart]"));
    EXPECT_FALSE(all.columnNames().contains(QStringLiteral("_rid_articolo")));
    EXPECT_EQ(all.rowCount(), 3); // article 1 with two EANs, article 2 with one
    // findFirst can find the second EAN of article 1, a column the first query did not select.
    all.findFirst(QStringLiteral("eanare = '2123456000001'"));
    EXPECT_FALSE(all.noMatch());
    EXPECT_EQ(all.field(QStringLiteral("codart")).toInt(), 1);
}

TEST_F(DataSourceTest, AddNewAndDeleteOnOneTable)
{
    // A single table with an alias accepts addNew and deleteCurrent.
    DataSource ds = source(QStringLiteral("SELECT [codcliente],[dsccliente] as Nome FROM clienti ORDER BY codcliente"));
    ds.addNew();
    ds.setField(QStringLiteral("codcliente"), 3);
    ds.setField(QStringLiteral("Nome"), QStringLiteral("TERZO"));
    ds.update();
    // After update the new row is added as row 2 while the current row stays at 0.
    EXPECT_EQ(ds.currentRow(), 0);
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.value(2, QStringLiteral("Nome")).toString(), QStringLiteral("TERZO"));
    EXPECT_EQ(rawText(database, "SELECT dsccliente FROM clienti WHERE codcliente = 3"), QStringLiteral("TERZO (text)"));

    // Delete, then go on with the row after it.
    ds.moveFirst();
    ds.deleteCurrent();
    // The deleted row cannot be read until the cursor moves; moveNext goes on to codcliente 2, and
    // the row count drops to 2.
    EXPECT_THROW(ds.field(QStringLiteral("Nome")), DbError);
    ds.moveNext();
    EXPECT_EQ(ds.field(QStringLiteral("codcliente")).toInt(), 2);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(rawText(database, "SELECT count(*) FROM clienti"), QStringLiteral("2 (integer)"));

    // An empty result is at eof with current row -1, and reading a field throws instead of
    // returning an empty value.
    DataSource empty = source(QStringLiteral("SELECT * FROM clienti WHERE codcliente = 99"));
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_EQ(empty.currentRow(), -1);
    EXPECT_THROW(empty.field(QStringLiteral("codcliente")), DbError);
}

TEST_F(DataSourceTest, ErrorsNameTheFileAndTheSqlText)
{
    DataSource ds;
    ds.setDatabaseName(path);
    ds.setRecordSource(QStringLiteral("SELECT nonesiste FROM articolo"));
    try {
        ds.refresh();
        FAIL() << "no error";
    } catch (const DbError &e) {
        // The error keeps the file and the SQL exactly as given.
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.sql(), QStringLiteral("SELECT nonesiste FROM articolo"));
        EXPECT_TRUE(e.text().contains(QStringLiteral("nonesiste")));
    }
    // After the failed refresh the data source holds no rows.
    EXPECT_EQ(ds.rowCount(), 0);
    ds.setRecordSource(QStringLiteral("clienti")); // a table's name alone
    // A data source that failed can be pointed at new SQL and refreshed again.
    ds.refresh();
    EXPECT_EQ(ds.rowCount(), 2);
}

} // namespace
} // namespace brex::test
