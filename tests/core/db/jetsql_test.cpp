/*
 * Checks the Jet-to-SQLite text translator against fixed pairs of input and expected output, with
 * no database involved. A lookup over three hand-built table descriptions supplies what translate
 * consults: the declared column types, which tell a date column from a text one, and which names
 * are views. The first test compares the translated SQL with and without rowid columns requested.
 * The second test expects each refused construct to throw DbError carrying a fixed message and the
 * untouched input text.
 */
#include "core/db/jetsql_p.h"
#include <gtest/gtest.h>

using namespace brex::db::detail;

namespace {

// Each column keeps both its declared type text and parseDeclaredType's reading of it, as a real
// catalogue entry would; an empty type, as for _rid_articolo, goes through the same parser.
std::shared_ptr<const TableInfo> table(const char *name, bool view, std::initializer_list<std::pair<const char *, const char *>> cols)
{
    auto t = std::make_shared<TableInfo>();
    t->name = QString::fromLatin1(name);
    t->isView = view;
    for (const auto &[n, type] : cols)
        t->columns.push_back({QString::fromLatin1(n), QString::fromLatin1(type), parseDeclaredType(QString::fromLatin1(type))});
    return t;
}

// Names match without regard to case, so "TESTA" and "testa" find the same description, and any
// other name yields nullptr. The descriptions are function statics, built on the first call and
// shared by every later one.
TableLookup lookup()
{
    static const auto testa = table("testa", false, {{"anno", "long"}, {"numero", "long"}, {"DataOr", "date"}, {"data1", "text(10)"}});
    // A view whose rowid is exposed as the column _rid_articolo, plus a column literally named
    // "codean.eanare", so a dotted reference in a query can be turned into that bracketed column
    // name.
    static const auto doppio = table("doppio", true,
                                     {{"_rid_articolo", ""}, {"codart", "long"}, {"desart", "text(40)"},
                                      {"eanare", "text(13)"}, {"codean.eanare", "text(13)"}});
    static const auto codean = table("codean", false, {{"codare", "long"}, {"eanare", "text(13)"}});
    return [](const QString &name) -> std::shared_ptr<const TableInfo> {
        if (name.compare(u"testa"_qs, Qt::CaseInsensitive) == 0)
            return testa;
        if (name.compare(u"doppio"_qs, Qt::CaseInsensitive) == 0)
            return doppio;
        if (name.compare(u"codean"_qs, Qt::CaseInsensitive) == 0)
            return codean;
        return nullptr;
    };
}

TEST(JetSqlTranslation, RewritesOnlyWhatSqliteReadsDifferently)
{
    struct Case {
        const char *jet;
        // When set, each table in FROM gets a rowid column first, named _rid_ plus the table name,
        // and plain select items get an AS alias. For a view the stored _rid_articolo column is
        // used instead of rowid, and an alias such as t is used in place of the table name.
        // DISTINCT and GROUP BY queries get the aliases but no rowid.
        bool rowids;
        // Expected text, character for character. Dates compared with a date column are read day
        // first, so '12/06/2024' becomes '2024-06-12 00:00:00' and '1/2/24 10:30' becomes
        // '2024-02-01 10:30:00'. true becomes -1, and double-quoted text moves to single quotes
        // with the apostrophe doubled. Text and memo columns in create and alter gain COLLATE
        // JETTEXT1 unless a collate is already written.
        const char *sqlite;
    } cases[] = {
        {"SELECT * FROM testa WHERE data1 = \"it's\"", false, "SELECT * FROM testa WHERE data1 = 'it''s'"},
        {"SELECT * FROM codean WHERE mid(eanare,1,7) = '2123456'", false,
         "SELECT * FROM codean WHERE substr(eanare,1,7) = '2123456'"},
        {"SELECT * FROM codean WHERE eanare = 'mid(x' and [mid] = 1", false,
         "SELECT * FROM codean WHERE eanare = 'mid(x' and [mid] = 1"},
        {"SELECT [DataOr] as D FROM testa WHERE [DataOr] = '12/06/2024'", false,
         "SELECT [DataOr] as D FROM testa WHERE [DataOr] = '2024-06-12 00:00:00'"},
        {"SELECT * FROM testa WHERE '1/2/24 10:30' < dataor and data1 = '12/06/2024'", false,
         "SELECT * FROM testa WHERE '2024-02-01 10:30:00' < dataor and data1 = '12/06/2024'"},
        {"SELECT * FROM doppio WHERE  codean.eanare  like '*800*'", false,
         "SELECT * FROM doppio WHERE  [codean.eanare]  like '*800*'"},
        {"SELECT codean.eanare FROM codean", false, "SELECT codean.eanare AS [eanare] FROM codean"},
        {"SELECT [Anno],[Numero] FROM testa WHERE Anno = 2024 ORDER BY Numero", true,
         "SELECT [testa].rowid AS [_rid_testa], [Anno] AS [Anno],[Numero] AS [Numero] FROM testa WHERE Anno = 2024 "
         "ORDER BY Numero"},
        {"SELECT Colli, [codart] as Codice FROM doppio WHERE tipges = true", true,
         "SELECT [doppio].[_rid_articolo] AS [_rid_articolo], Colli AS [Colli], [codart] as Codice FROM doppio "
         "WHERE tipges = -1"},
        {"SELECT t.anno FROM testa t, codean c", true,
         "SELECT [t].rowid AS [_rid_testa], [c].rowid AS [_rid_codean], t.anno AS [anno] FROM testa t, codean c"},
        {"SELECT DISTINCT anno FROM testa", true, "SELECT DISTINCT anno AS [anno] FROM testa"},
        {"SELECT anno, count(*) FROM testa GROUP BY anno", true, "SELECT anno AS [anno], count(*) FROM testa GROUP BY anno"},
        {"create table [unita] ([codice] text(2)) ", false, "create table [unita] ([codice] text(2) COLLATE JETTEXT1) "},
        {"create table x (a text, b long, c memo, d text(5) collate nocase, primary key (b))", false,
         "create table x (a text COLLATE JETTEXT1, b long, c memo COLLATE JETTEXT1, d text(5) collate nocase, "
         "primary key (b))"},
        {"alter table clienti add [telefono1] text(50)", false,
         "alter table clienti add [telefono1] text(50) COLLATE JETTEXT1"},
        {"alter table clienti add [smtp] long", false, "alter table clienti add [smtp] long"},
        // Dates reached through between, in and a parenthesised column are dates too.
        {"SELECT * FROM testa WHERE dataor between '01/06/2024' and '30/06/2024'", false,
         "SELECT * FROM testa WHERE dataor between '2024-06-01 00:00:00' and '2024-06-30 00:00:00'"},
        {"SELECT * FROM testa WHERE anno between 1 and 2 and testa.DataOr not between '1/6/24' and '30/6/24'", false,
         "SELECT * FROM testa WHERE anno between 1 and 2 and testa.DataOr not between '2024-06-01 00:00:00' and "
         "'2024-06-30 00:00:00'"},
        {"SELECT * FROM testa WHERE dataor in ('12/06/2024', '13/06/2024') or [dataor] not in ('14/06/2024')", false,
         "SELECT * FROM testa WHERE dataor in ('2024-06-12 00:00:00', '2024-06-13 00:00:00') or [dataor] not in "
         "('2024-06-14 00:00:00')"},
        {"SELECT * FROM testa WHERE (dataor) = '12/06/2024' or '13/06/2024' < ((testa.dataor))", false,
         "SELECT * FROM testa WHERE (dataor) = '2024-06-12 00:00:00' or '2024-06-13 00:00:00' < ((testa.dataor))"},
        // A text column, a list of numbers, a value inside an expression: nothing to translate.
        {"SELECT * FROM testa WHERE data1 between '01/06/2024' and '30/06/2024' and data1 in ('12/06/2024')", false,
         "SELECT * FROM testa WHERE data1 between '01/06/2024' and '30/06/2024' and data1 in ('12/06/2024')"},
        {"SELECT * FROM testa WHERE anno in (2024, 2025) and (anno + 1) = '12/06/2024'", false,
         "SELECT * FROM testa WHERE anno in (2024, 2025) and (anno + 1) = '12/06/2024'"},
        // Parentheses that call no function are let through.
        {"insert into testa (anno, numero) values (1, (select max(numero) from testa))", false,
         "insert into testa (anno, numero) values (1, (select max(numero) from testa))"},
        {"SELECT * FROM testa WHERE exists (select * from codean where codare = anno) and trim(data1) = 'a & #'",
         false, "SELECT * FROM testa WHERE exists (select * from codean where codare = anno) and trim(data1) = 'a & #'"},
        {"create index ix on testa (anno)", false, "create index ix on testa (anno)"},
    };
    for (const Case &c : cases) {
        // Names the Jet input in any failure, since one test holds every case.
        SCOPED_TRACE(c.jet);
        // Only the sql member of the result is compared.
        EXPECT_EQ(translate(QString::fromUtf8(c.jet), lookup(), c.rowids).sql, QString::fromUtf8(c.sqlite));
    }
}

TEST(JetSqlTranslation, RefusesWhatSqliteWouldReadWithAnotherMeaning)
{
    struct Case {
        const char *jet;
        // Expected text of the DbError, compared whole.
        const char *message;
    } cases[] = {
        {"SELECT desart & '-' & codart FROM doppio",
         "Testo SQL non accettato: l'operatore & (unione di testi) non è tradotto per questo database"},
        {"SELECT * FROM testa WHERE dataor = #06/12/2024#",
         "Testo SQL non accettato: le date tra # non sono tradotte per questo database (scrivere la data tra apici "
         "come 'gg/mm/aaaa')"},
        {"SELECT ucase(desart) FROM doppio", "Testo SQL non accettato: la funzione ucase non è tradotta per questo database"},
        {"SELECT * FROM testa WHERE Format(dataor, 'yyyy') = '2024'",
         "Testo SQL non accettato: la funzione Format non è tradotta per questo database"},
        {"SELECT * FROM testa WHERE left(data1, 2) = 'ab'",
         "Testo SQL non accettato: la funzione left non è tradotta per questo database"},
        {"UPDATE testa SET data1 = iif(anno > 2000, 'a', 'b')",
         "Testo SQL non accettato: la funzione iif non è tradotta per questo database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            translate(QString::fromUtf8(c.jet), lookup(), false);
            // ADD_FAILURE records the case without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << "not refused";
        } catch (const brex::db::DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            // The error carries the Jet text as given, not a partial translation.
            EXPECT_EQ(e.sql(), QString::fromUtf8(c.jet));
        }
    }
}

} // namespace
