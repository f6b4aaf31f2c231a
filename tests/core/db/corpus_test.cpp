// Every SQL text, find criteria, keyed search and definition statement the program uses, each run on a
// database made from the shipped schema: the schema has what they name and the database layer takes them
// as the program writes them. The lines are kept in tests/fixtures/db/jet-sql-corpus.txt, one a line:
// databases (main, store, inventory, articles; comma-separated), kind, text.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace {

using brex::db::Database;
using brex::db::DataSource;
using brex::db::DbError;
using brex::db::SchemaKind;
using brex::test::addRow;

// One parsed corpus line: its file line number, the databases to run it on, its kind and its text.
struct Line {
    // This counts every physical line, blank lines included, so error messages point at the real
    // line in the file.
    int number = 0;
    QStringList databases;
    QString kind;
    QString text;
};

// Reads the corpus as UTF-8, one tab-separated line at a time, and skips blank lines. A missing
// file records a failure and returns an empty list. The tests then fail on the line count and on
// runAll's check that something ran.
std::vector<Line> corpus()
{
    std::vector<Line> lines;
    QFile f(QStringLiteral(BREX_FIXTURES_DIR "/db/jet-sql-corpus.txt"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "corpus missing";
        return lines;
    }
    int number = 0;
    while (!f.atEnd()) {
        QString raw = QString::fromUtf8(f.readLine());
        ++number;
        // The newline is stripped first and then any carriage return, so files with CRLF endings
        // parse the same as LF ones.
        if (raw.endsWith(u'\n'))
            raw.chop(1);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QStringList parts = raw.split(u'\t');
        // Lines with fewer than three fields are reported and left out, so they also lower the
        // total that HoldsEveryLine checks.
        if (parts.size() < 3) {
            ADD_FAILURE() << "corpus line " << number << " has no three fields";
            continue;
        }
        Line l;
        l.number = number;
        l.databases = parts[0].split(u',');
        l.kind = parts[1];
        // Every field after the second is rejoined with tabs. For example,
        // "main,store\tSELECT\tA\tB" gives databases {main, store}, kind SELECT and text "A\tB".
        l.text = parts.mid(2).join(u'\t'); // the text as written, blanks included
        lines.push_back(l);
    }
    return lines;
}

// The one text that cannot run in the original either: the supplier search names `codare` and `statoe`,
// columns of `codean`, while only `articolo` is in its FROM clause. The consultation window that builds it
// fails on it as the original did; the test keeps it to show the schema is not the reason.
const QString kSupplierSearchWithoutCodean = QStringLiteral(
    "SELECT [codart] as Codice,[desart] as Descrizione,[przpub] as Prz_Ven,[desgru] as Gruppo,[dessot] as "
    "Sottogruppo,[umart] as UM,[imbart] as Imb,[przart] as Costo,[ivart] as Iva,[desfor] as Fornitore ,[Colli],"
    "[quantiuo] as Ord,[fl1art] as off,[przoff] ,[ea1art] FROM articolo WHERE desfor  like '*ROSSI*' and tipges= "
    "'M' and codare=codart and stato=statoe ORDER BY [desgru],[desfor],[desart]");

// Maps a corpus database name to the Windows-style path under which the fixture installs it. An
// unknown name records a failure and yields an empty path.
QString pathOf(const QString &database)
{
    if (database == u"main")
        return QStringLiteral("C:\\Brex\\dati.mdb");
    if (database == u"store")
        return QStringLiteral("C:\\merca\\dati.mdb");
    if (database == u"inventory")
        return QStringLiteral("C:\\Brex\\datinv.mdb");
    if (database == u"articles")
        return QStringLiteral("C:\\Brex\\articoli.mdb");
    ADD_FAILURE() << "unknown database " << database.toStdString();
    return {};
}

// The record source each find criteria of the program is used on (the window's data source).
const std::map<QString, QString> &findSources()
{
    // Keys are matched exactly, blanks included. "codart = 123456 " and "codart = 123456   " are
    // separate criteria with separate sources, so a corpus criteria must match its key character
    // for character.
    static const std::map<QString, QString> m = {
        {u"codcliente = 1 "_qs, u"SELECT * FROM clienti ORDER BY [Dsccliente]"_qs},
        {u"codcliente= 1 and codice = 2"_qs,
         u"SELECT [codsede] as Codice,[Dscsede] as Descrizione,[Indirizzo],[citta] as Città,[codcliente] FROM sedi "
         "WHERE CODCLIENTE= 1 ORDER BY [dscsede]"_qs},
        {u"anno = 2024 and numero = 15"_qs, u"SELECT * FROM testa WHERE Anno = 2024 ORDER BY Numero"_qs},
        {u"anno = 2024 and numero =15"_qs,
         u"SELECT [DataOr] as DataOrdine, [Numero], [dsccliente] as Cliente, [dscsede] as Sede,  [fl3ts] as Stato, "
         "[Anno], [codlis],[Impon],[Iva],[Totale] FROM testa  WHERE Anno = 2024  ORDER BY Numero DESC"_qs},
        {u"bnumer = 15 and  bannoc = 2024 and bns = 3"_qs,
         u"SELECT * FROM movimenti WHERE bnumer = 15 and  bannoc = 2024 ORDER BY [bannoc],[bnumer],[bns]"_qs},
        {u"codart = 123456 "_qs, u"SELECT * FROM articolo WHERE tipges='M' ORDER BY codart"_qs},
        {u"codice = 123456"_qs,
         u"SELECT [codart] as Codice,[desart] as Descrizione,[przpub] as Prz_Ven,[desgru] as Gruppo,[dessot] as "
         "Sottogruppo,[umart] as UM,[imbart] as Imb,[przart] as Costo,[ivart] as Iva,[desfor] as Fornitore ,[Colli],"
         "[quantiuo] as Ord,[fl1art] as off,[przoff] ,[ea1art] FROM articolo ORDER BY [desart]"_qs},
        {u"numero = 15 and  anno = 2024 and bns = 3"_qs,
         u"SELECT [Articoli],[Quantita]as Colli,[eanrig] as CodiceEan ,[Descrizione],[UnitaM]as UM,[Imballo]as Imb,"
         "[Prezzo]as Prezzo_C,[Iva],[totrig] as Totale,[Colli]as Pezzi,[bannoc] as anno, [bnumer] as numero,[bns],"
         "[desgru],[note] FROM movimenti  WHERE bnumer = 15 and  bannoc = 2024  ORDER BY [bannoc],[bnumer],[bns]"_qs},
        {u"bns = 3"_qs, u"SELECT * FROM movimenti WHERE bnumer = 15 and  bannoc = 2024  ORDER BY bns"_qs},
        {u"bannoc = 2024 and bnumer= 15 and eanrig ='8001234567890'"_qs,
         u"SELECT * FROM movimenti WHERE bannoc = 2024 and bnumer = 15 ORDER BY bns"_qs},
        {u"eanare = '8001234567890' "_qs, u"SELECT * FROM codean "_qs},
        {u"codart = 123456   "_qs, u"SELECT * FROM articolo "_qs},
        {u" numero = 15 and  anno = 2024 "_qs, u"SELECT * FROM testa"_qs},
        {u"codutente = 1 and  numero = 15 and  anno = 2024 "_qs,
         u"SELECT [Anno],[Numero] ,[Data1] as DataInz,[Data2] as DataFin,[codutente],[dataor],[cliente],[dsccliente],"
         "[tipo] FROM locte ORDER BY [numero] "_qs},
    };
    return m;
}

class JetSqlCorpus : public brex::test::BrexTest {
protected:
    // The corpus is read before the databases are installed and seeded. The articles database is
    // installed with an explicit schema kind at the same path that pathOf gives.
    void SetUp() override
    {
        BrexTest::SetUp();
        m_lines = corpus();
        brex::test::installMainDatabase();
        brex::test::installStoreDatabase();
        brex::test::installInventoryDatabase();
        brex::test::installDatabase(pathOf(u"articles"_qs), SchemaKind::Articles);
        seed();
    }
    void TearDown() override
    {
        // Clears the cached connections so the next test opens its freshly installed files.
        brex::db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // A few rows, so that every search has something to find and every expression meets real values.
    void seed()
    {
        // The seeded values match the keys in the find criteria and seek lines, for example anno
        // 2024, numero 15, bns 3, codart 123456 and EAN 8001234567890. Without them, FINDFIRST and
        // SEEK lines would report no match.
        const QString main = pathOf(u"main"_qs);
        addRow(main, u"clienti"_qs, {{u"codcliente"_qs, 1}, {u"dsccliente"_qs, u"SUPERMERCATO ROSSI"_qs}});
        addRow(main, u"sedi"_qs, {{u"codcliente"_qs, 1}, {u"codsede"_qs, 2}, {u"dscsede"_qs, u"MAGAZZINO"_qs}});
        addRow(main, u"testa"_qs,
               {{u"anno"_qs, 2024}, {u"numero"_qs, 15}, {u"dataor"_qs, u"12/06/2024"_qs}, {u"fl3ts"_qs, u"I"_qs},
                {u"codlis"_qs, u"01"_qs}});
        addRow(main, u"movimenti"_qs,
               {{u"bannoc"_qs, 2024}, {u"bnumer"_qs, 15}, {u"bns"_qs, 3}, {u"articoli"_qs, 123456},
                {u"eanrig"_qs, u"8001234567890"_qs}, {u"descrizione"_qs, u"OLIO EXTRAVERGINE"_qs},
                {u"quantita"_qs, 2}, {u"Colli"_qs, 12}, {u"bflag3"_qs, 0}});
        addRow(main, u"articolo"_qs,
               {{u"codart"_qs, 123456}, {u"desart"_qs, u"ACQUA MINERALE NATURALE 1,5 LT"_qs}, {u"tipges"_qs, u"M"_qs},
                {u"ea1art"_qs, u"8001234567890"_qs}, {u"desgru"_qs, u"BEVANDE             "_qs},
                {u"dessot"_qs, u"ACQUE MINERALI      "_qs}, {u"desfor"_qs, u"ROSSI SPA"_qs}, {u"colli"_qs, 2},
                {u"quantiuo"_qs, 1}, {u"stato"_qs, u""_qs}, {u"przart"_qs, 0.35}});
        addRow(main, u"articolo"_qs,
               {{u"codart"_qs, 12345}, {u"desart"_qs, u"L'OLIO DI OLIVA"_qs}, {u"tipges"_qs, u"M"_qs}});
        // Two codean rows share codare 123456 but have different eanare values.
        addRow(main, u"codean"_qs, {{u"codare"_qs, 123456}, {u"eanare"_qs, u"8001234567890"_qs}, {u"statoe"_qs, u""_qs}});
        addRow(main, u"codean"_qs, {{u"codare"_qs, 123456}, {u"eanare"_qs, u"80012345"_qs}});
        addRow(main, u"variazioni"_qs,
               {{u"codart"_qs, 123456}, {u"sel"_qs, u"X"_qs}, {u"ea1art"_qs, u"8001234567890"_qs},
                {u"desart"_qs, u"ACQUA"_qs}});
        addRow(main, u"unita"_qs, {{u"codice"_qs, u"PZ"_qs}, {u"descrizione"_qs, u"PEZZI"_qs}});
        addRow(main, u"listi01"_qs, {{u"codart"_qs, 123456}, {u"codafo"_qs, u"123456"_qs}});
        addRow(main, u"promozioni"_qs, {{u"eanarp"_qs, u"8001234567890"_qs}, {u"przarp"_qs, 1.5}});
        addRow(main, u"locte"_qs,
               {{u"anno"_qs, 2024}, {u"numero"_qs, 15}, {u"codutente"_qs, 1}, {u"tipo"_qs, u"G"_qs}});
        addRow(main, u"locmo"_qs,
               {{u"bannoc"_qs, 2024}, {u"bnumer"_qs, 15}, {u"bns"_qs, 1}, {u"sel"_qs, 2},
                {u"eanrig"_qs, u"8001234567890"_qs}, {u"descrizione"_qs, u"OLIO"_qs}, {u"desgru"_qs, u"BEVANDE"_qs},
                {u"articoli"_qs, 123456}, {u"codafo"_qs, u"000123456"_qs}});
        addRow(main, u"gruppi"_qs, {{u"codice"_qs, 12}, {u"descrizione"_qs, u"BEVANDE"_qs}});
        addRow(main, u"sottogruppi"_qs, {{u"codsot"_qs, 123}, {u"codgru"_qs, 12}});
        addRow(main, u"reparti"_qs, {{u"codrep"_qs, 5}});

        const QString store = pathOf(u"store"_qs);
        addRow(store, u"utenti"_qs, {{u"codutente"_qs, 1}, {u"codfor_affil"_qs, 42}});
        addRow(store, u"reparti"_qs, {{u"reparto"_qs, 12}, {u"descrizione"_qs, u"ALIMENTARI"_qs}});
        addRow(store, u"fistini"_qs, {{u"codlis"_qs, u"000042"_qs}});
        addRow(store, u"unitam"_qs, {{u"coduni"_qs, u"CT"_qs}, {u"fatxmul"_qs, 6}, {u"umrife"_qs, u"PZ"_qs}});
        addRow(store, u"listi01"_qs, {{u"codart"_qs, 123456}});
        addRow(store, u"codean"_qs, {{u"eanare"_qs, u"8001234567890"_qs}, {u"codare"_qs, 123456}});
        addRow(store, u"listi02"_qs, {{u"codafo"_qs, u"000123456"_qs}, {u"codlis"_qs, u"000042"_qs}});
        addRow(store, u"sottogruppi"_qs, {{u"codsot"_qs, 123}});

        // The articles database keys its rows by IDArticolo texts of two lengths.
        const QString articles = pathOf(u"articles"_qs);
        addRow(articles, u"articoli"_qs, {{u"IDArticolo"_qs, u"80012345"_qs}, {u"Descrizione"_qs, u"ACQUA"_qs}});
        addRow(articles, u"articoli"_qs, {{u"IDArticolo"_qs, u"8001234567890"_qs}, {u"Descrizione"_qs, u"OLIO"_qs}});

        addRow(pathOf(u"inventory"_qs), u"inventario"_qs,
               {{u"anno"_qs, 2024}, {u"mese"_qs, 5}, {u"ns"_qs, 1}, {u"ean"_qs, u"8001234567890"_qs}});
    }

    // Runs one line on one database; returns the error text, empty when it ran as the program needs it to.
    QString run(const Line &line, const QString &database)
    {
        // Any DbError raised while running is turned into its text, so a failure reports the
        // engine's message instead of aborting the test.
        const QString path = pathOf(database);
        try {
            if (line.kind == u"SELECT") {
                // A SELECT passes if its record source can be set and refreshed without an error.
                // No rows are required.
                DataSource ds;
                ds.setDatabaseName(path);
                ds.setRecordSource(line.text);
                ds.refresh();
            } else if (line.kind == u"FINDFIRST") {
                // A criteria runs against the record source of the window that uses it. A criteria
                // missing from findSources is reported rather than skipped.
                const auto it = findSources().find(line.text);
                if (it == findSources().end())
                    return QStringLiteral("no record source known for this criteria");
                DataSource ds;
                ds.setDatabaseName(path);
                ds.setRecordSource(it->second);
                ds.refresh();
                ds.findFirst(line.text);
                if (ds.noMatch())
                    return QStringLiteral("the seeded row was not found");
            } else if (line.kind == u"SEEK") {
                // A SEEK line is written as "table|index|key". The key is passed as text, so
                // numeric keys depend on the same key conversion as a keyed lookup.
                const QStringList p = line.text.split(u'|');
                if (p.size() != 3)
                    return QStringLiteral("malformed");
                auto rs = Database::open(path)->openTable(p[0]);
                rs.setIndex(p[1]);
                rs.seek(QStringLiteral("="), p[2]);
                if (rs.noMatch())
                    return QStringLiteral("the seeded row was not found");
            } else if (line.kind == u"DDL") {
                return runDefinition(line);
            } else {
                return QStringLiteral("unknown kind");
            }
        } catch (const DbError &e) {
            return e.text();
        }
        return {};
    }

    // A definition runs on a copy of the database that lacks what it defines, and leaves it defined with
    // its type and (for text) the program's collation.
    QString runDefinition(const Line &line)
    {
        // The create pattern requires one trailing blank after the closing parenthesis, because it
        // matches the text exactly as the program writes it. A text without that blank falls
        // through to "not a definition".
        static const QRegularExpression create(QStringLiteral("^create table \\[(\\w+)\\] \\(\\[(\\w+)\\] (\\S+)\\) $"));
        static const QRegularExpression alter(QStringLiteral("^alter table (\\w+) add \\[(\\w+)\\] (\\S+)$"));
        QString table, column, type;
        // Each definition gets its own copy, named by its line number, so one definition's changes
        // never reach another's database.
        const QString copy = QStringLiteral("C:\\Brex\\ddl%1.mdb").arg(line.number);
        brex::test::installDatabase(copy);
        if (const auto m = create.match(line.text); m.hasMatch()) {
            // For instance, "create table [t] ([c] text(10)) " captures t, c and text(10). The
            // table is then dropped so that the statement has something to create.
            table = m.captured(1), column = m.captured(2), type = m.captured(3);
            brex::test::dropTable(copy, table);
        } else if (const auto a = alter.match(line.text); a.hasMatch()) {
            table = a.captured(1), column = a.captured(2), type = a.captured(3);
            brex::test::dropColumn(copy, table, column);
        } else {
            return QStringLiteral("not a definition the program uses");
        }
        auto db = Database::open(copy);
        db->execute(line.text);
        const char *declared = nullptr;
        const char *collation = nullptr;
        // Asks SQLite for the column's declared type and collation. A non-OK result means the
        // definition did not leave the column in place.
        if (sqlite3_table_column_metadata(db->handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                          &declared, &collation, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return QStringLiteral("the column is not there afterwards");
        // The declared type must equal the type in the statement, ignoring case.
        if (QString::fromUtf8(declared).toLower() != type.toLower())
            return QStringLiteral("declared as %1").arg(QString::fromUtf8(declared));
        // Only types beginning with "text" are checked for the collation. Other types need none.
        if (type.startsWith(u"text") && QString::fromUtf8(collation) != QString::fromLatin1(brex::db::kTextCollation))
            return QStringLiteral("text column without the program's collation");
        return {};
    }

    void runAll(const QString &kind)
    {
        // Counts line-and-database runs. The final check fails if a kind has no lines at all, for
        // example when the corpus is missing or the kind is misspelled.
        int ran = 0;
        for (const Line &line : m_lines) {
            // The supplier search is skipped here and checked on its own in its dedicated test.
            if (line.kind != kind || line.text == kSupplierSearchWithoutCodean)
                continue;
            for (const QString &database : line.databases) {
                const QString error = run(line, database);
                EXPECT_TRUE(error.isEmpty()) << "line " << line.number << " on " << database.toStdString() << ": "
                                             << line.text.toStdString() << "\n  " << error.toStdString();
                ++ran;
            }
        }
        EXPECT_GT(ran, 0);
    }

    std::vector<Line> m_lines;
};

TEST_F(JetSqlCorpus, HoldsEveryLine)
{
    // 248 is the number of well-formed non-blank lines. Adding or removing corpus lines requires
    // updating this count.
    EXPECT_EQ(m_lines.size(), 248u);
    int found = 0;
    for (const Line &line : m_lines)
        found += line.text == kSupplierSearchWithoutCodean;
    // The excluded supplier search must appear exactly once, so that excluding it hides no other
    // line.
    EXPECT_EQ(found, 1);
}

TEST_F(JetSqlCorpus, EverySelectRunsOnItsDatabase)
{
    runAll(u"SELECT"_qs);
}

TEST_F(JetSqlCorpus, EveryFindCriteriaFindsItsRow)
{
    runAll(u"FINDFIRST"_qs);
}

TEST_F(JetSqlCorpus, EveryKeyedSearchFindsItsIndexAndRow)
{
    runAll(u"SEEK"_qs);
}

TEST_F(JetSqlCorpus, EveryDefinitionRunsWhereItsTableOrColumnIsMissing)
{
    runAll(u"DDL"_qs);
}

TEST_F(JetSqlCorpus, SupplierSearchNamingEanColumnsWithoutTheirTableIsRefused)
{
    // codare and statoe belong to codean, which this FROM clause lacks: refused, as by the original engine.
    const QString error = run(Line{0, {u"main"_qs}, u"SELECT"_qs, kSupplierSearchWithoutCodean}, u"main"_qs);
    // The test passes if the refusal names either of the two columns that its FROM clause lacks.
    EXPECT_TRUE(error.contains(u"codare"_qs) || error.contains(u"statoe"_qs)) << error.toStdString();
}

} // namespace
