// The start-up's schema upgrade: what it executes on a current database, on older ones, on names spelt
// differently, and when the engine refuses a statement.

#include <QFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/upgrade.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace {

using brex::db::Database;
using brex::db::DbError;
using brex::db::inserisco_nuovi_campi;
using brex::db::UpgradeError;

// The database every upgrade call here targets, named by its Windows path.
const QString kMain = QStringLiteral("C:\\Brex\\dati.mdb");

// Tables the upgrade can create from nothing, each with the column of its first row.
const char *const kCreatable[] = {"unita", "divuelabo", "reparti", "sottogruppi", "ordine"};

// Everything the upgrade does to a database that has none of its tables and columns, in order.
const QStringList kAllStatements = {
    u"create table [unita] ([codice] text(2)) "_qs,
    u"create table [divuelabo] ([dataelaborazione] date) "_qs,
    u"create table [reparti] ([descrizione] text(30)) "_qs,
    u"create table [sottogruppi] ([descrizione] text(30)) "_qs,
    u"create table [ordine] ([tipord] text(1)) "_qs,
    u"alter table clienti add [telefono1] text(50)"_qs,
    u"alter table clienti add [telefono2] text(50)"_qs,
    u"alter table divuelabo add [oraelaborazione] date"_qs,
    u"alter table divuelabo add [operatore] text(50)"_qs,
    u"alter table unita add [descrizione] text(20)"_qs,
    u"alter table movimenti add [note] text(255)"_qs,
    u"alter table listini add [datafine] text(10)"_qs,
    u"alter table movimenti add [des50] text(50)"_qs,
    u"alter table reparti add [codrep] long"_qs,
    u"alter table sottogruppi add [codsot] long"_qs,
    u"alter table sottogruppi add [codgru] long"_qs,
    u"alter table variazioni add [codgru] long"_qs,
    u"alter table variazioni add [codsot] long"_qs,
    u"alter table testa add [ordine_tipo] text(15)"_qs,
    u"alter table testa add [data1] text(10)"_qs,
    u"alter table testa add [data2] text(10)"_qs,
    u"alter table testa add [totale] single"_qs,
    u"alter table testa add [Impon] single"_qs,
    u"alter table testa add [iva] single"_qs,
    u"alter table articolo add [przoff] single"_qs,
    u"alter table articolo add [codsot] long"_qs,
    u"alter table articolo add [desrep] text(20)"_qs,
    u"alter table locmo add [desa100] text(100)"_qs,
    u"alter table clienti add [tiposcarico] text(1)"_qs,
    u"alter table articolo add [data1] date"_qs,
    u"alter table articolo add [data2] date"_qs,
    u"alter table articolo add [pezzatura] int"_qs,
    u"alter table gruppi add [ricarica] int"_qs,
    u"alter table clienti add [dataagg] date"_qs,
    u"alter table clienti add [flagagg] text(1)"_qs,
    u"alter table clienti add [numord] long"_qs,
    u"alter table clienti add [annord] long"_qs,
    u"alter table clienti add [user] text(50)"_qs,
    u"alter table clienti add [tipobarcode] text(2)"_qs,
    u"alter table clienti add [datord] date"_qs,
    u"alter table clienti add [totord] single"_qs,
    u"alter table clienti add [vara] text(1)"_qs,
    u"alter table variazioni add [codrep] int"_qs,
    u"alter table variazioni add [pezzatura] int"_qs,
    u"alter table variazioni add [przpub] single"_qs,
    u"alter table variazioni add [codvar] int"_qs,
    u"alter table gruppi add [reparto] int"_qs,
    u"alter table variazioni add [sel] text(1)"_qs,
    u"alter table variazioni add [margv] single"_qs,
    u"alter table variazioni add [margn] single"_qs,
    u"alter table articolo add [codgru] int"_qs,
    u"alter table articolo add [umconf] text(2)"_qs,
    u"alter table clienti add [smtp] long"_qs,
    u"alter table clienti add [tipodivu] text(1)"_qs,
    u"alter table articolo add [artvariato] text(1)"_qs,
    u"alter table clienti add [qua] int"_qs,
    u"alter table articolo add [datagg] date"_qs,
    u"alter table articolo add [ora] date"_qs,
    u"alter table articolo add [orauo] date"_qs,
};

// Asks SQLite for one column's declared type and, if wanted, its collation. It returns an empty
// string when SQLite cannot find the table or column, and an empty collation when none is
// reported.
QString declaredType(const QString &table, const QString &column, QString *collation = nullptr)
{
    auto db = Database::open(kMain);
    const char *type = nullptr;
    const char *coll = nullptr;
    // main is SQLite's schema name for the connection's primary database.
    if (sqlite3_table_column_metadata(db->handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                      &type, &coll, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return {};
    if (collation)
        *collation = QString::fromUtf8(coll ? coll : "");
    return QString::fromUtf8(type ? type : "");
}

class Upgrade : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
    }
    // Resets the connection cache at the end of each test, so no cached connection outlives it.
    void TearDown() override
    {
        brex::db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // An old database: none of the tables and columns the upgrade brings.
    void makeOldestDatabase()
    {
        // Creatable tables are dropped whole. Their listed columns are skipped below, since the
        // table drop already removed them.
        for (const char *table : kCreatable)
            brex::test::dropTable(kMain, QString::fromUtf8(table));
        QSet<QString> dropped;
        for (const auto &e : brex::db::upgradeList()) {
            const QString table = QString::fromUtf8(e.table);
            const QString column = QString::fromUtf8(e.column);
            if (std::find_if(std::begin(kCreatable), std::end(kCreatable),
                             [&](const char *t) { return table == QString::fromUtf8(t); })
                != std::end(kCreatable))
                continue;
            // The set skips columns listed more than once, such as articolo.przoff, so that no
            // column is dropped twice.
            if (!dropped.contains(table + u'.' + column))
                brex::test::dropColumn(kMain, table, column);
            dropped.insert(table + u'.' + column);
        }
    }
};

TEST_F(Upgrade, CurrentDatabaseNeedsNoStatement)
{
    // A freshly installed database already has everything the upgrade brings, so no statement
    // runs.
    EXPECT_EQ(inserisco_nuovi_campi(kMain), QStringList());
}

TEST_F(Upgrade, OldestDatabaseGetsEveryStatementInListOrderAndOnlyOnce)
{
    makeOldestDatabase();
    EXPECT_EQ(inserisco_nuovi_campi(kMain), kAllStatements);
    // A second run returns nothing, because the first left every table and column in place.
    EXPECT_EQ(inserisco_nuovi_campi(kMain), QStringList());

    // Each column has the upgrade's type, and the added text columns compare as the others do.
    for (const auto &e : brex::db::upgradeList()) {
        QString collation;
        const QString type = declaredType(QString::fromUtf8(e.table), QString::fromUtf8(e.column), &collation);
        // Compared case-insensitively as type plus size, such as text(50).
        EXPECT_EQ(type.toLower(), (QString::fromUtf8(e.type) + QString::fromUtf8(e.size)).toLower())
            << e.table << "." << e.column;
        // qstrcmp compares the C strings, so only entries whose type is exactly text are checked
        // for the collation.
        if (qstrcmp(e.type, "text") == 0) {
            EXPECT_EQ(collation, QString::fromLatin1(brex::db::kTextCollation)) << e.table << "." << e.column;
        }
    }
}

TEST_F(Upgrade, MissingTablesAndColumnsOneByOne)
{
    struct Case {
        const char *name;
        std::function<void()> prepare;
        QStringList expected;
    };
    const Case cases[] = {
        {"no unita",
         [] { brex::test::dropTable(kMain, u"unita"_qs); },
         {u"create table [unita] ([codice] text(2)) "_qs, u"alter table unita add [descrizione] text(20)"_qs}},
        {"no telefono1, no smtp",
         [] {
             brex::test::dropColumn(kMain, u"clienti"_qs, u"telefono1"_qs);
             brex::test::dropColumn(kMain, u"clienti"_qs, u"smtp"_qs);
         },
         {u"alter table clienti add [telefono1] text(50)"_qs, u"alter table clienti add [smtp] long"_qs}},
        {"no przoff: added once though listed twice",
         [] { brex::test::dropColumn(kMain, u"articolo"_qs, u"przoff"_qs); },
         {u"alter table articolo add [przoff] single"_qs}},
        {"no ordine",
         [] { brex::test::dropTable(kMain, u"ordine"_qs); },
         {u"create table [ordine] ([tipord] text(1)) "_qs}},
        {"no record of imported files",
         [] { brex::test::dropTable(kMain, u"importati"_qs); },
         {u"create table [importati] ([nome] text(255), [data] date)"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the cache and reinstalls the main database, so it sees only its own
        // removal and expects exactly the statements that restore it.
        brex::db::resetConnectionCache();
        brex::test::installMainDatabase();
        c.prepare();
        EXPECT_EQ(inserisco_nuovi_campi(kMain), c.expected);
        EXPECT_EQ(inserisco_nuovi_campi(kMain), QStringList());
    }
    EXPECT_EQ(declaredType(u"unita"_qs, u"descrizione"_qs), u"text(20)"_qs);
    QString collation;
    // importati, recreated by the last case, gets its text column with the program's collation.
    EXPECT_EQ(declaredType(u"importati"_qs, u"nome"_qs, &collation), u"text(255)"_qs);
    EXPECT_EQ(collation, QString::fromLatin1(brex::db::kTextCollation));
}

TEST_F(Upgrade, YesNoFieldsLeftNullByAnOlderVersionReadFalse)
{
    // An older database: the flag without a default, lines written with it Null, one line sent.
    brex::test::dropColumn(kMain, u"movimenti"_qs, u"bflag3"_qs);
    // Re-adding the flag without a default reproduces the older schema, so the two rows inserted
    // without it hold Null.
    brex::test::execRaw(kMain, u"ALTER TABLE movimenti ADD COLUMN bflag3 yesno"_qs);
    brex::test::execRaw(kMain, u"INSERT INTO movimenti (bannoc, bnumer, bns) VALUES (2024, 1, 1), (2024, 1, 2)"_qs);
    brex::test::execRaw(kMain, u"INSERT INTO movimenti (bannoc, bnumer, bns, bflag3) VALUES (2024, 1, 3, -1)"_qs);

    // The only statement is the update that turns those Nulls into false; the row holding -1 is
    // left alone.
    EXPECT_EQ(inserisco_nuovi_campi(kMain),
              QStringList{u"UPDATE [movimenti] SET [bflag3] = 0 WHERE [bflag3] IS NULL"_qs});
    EXPECT_EQ(inserisco_nuovi_campi(kMain), QStringList());

    auto db = Database::open(kMain);
    sqlite3_stmt *st = nullptr;
    // Read through raw SQLite rather than a recordset, which would show a Null flag as 0 and hide
    // whether the update ran.
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT bflag3 FROM movimenti ORDER BY bns", -1, &st, nullptr), SQLITE_OK);
    QStringList stored;
    while (sqlite3_step(st) == SQLITE_ROW)
        stored << (sqlite3_column_type(st, 0) == SQLITE_NULL ? u"Null"_qs : QString::number(sqlite3_column_int(st, 0)));
    sqlite3_finalize(st);
    EXPECT_EQ(stored, (QStringList{u"0"_qs, u"0"_qs, u"-1"_qs}));
}

TEST_F(Upgrade, NamesDifferingInCaseOrSurroundingBlanksArePresent)
{
    // Tables and columns stored under other spellings count as the listed ones: nothing is created twice.
    brex::test::dropTable(kMain, u"ordine"_qs);
    // Blanks inside the brackets and a different case: the upgrade must still count this as ordine
    // and its column.
    brex::test::execRaw(kMain, u"CREATE TABLE [ ORDINE ] ([ TipOrd ] text(1) COLLATE JETTEXT1)"_qs);
    brex::test::dropTable(kMain, u"reparti"_qs);
    brex::test::execRaw(kMain, u"CREATE TABLE [Reparti] ([DESCRIZIONE] text(30) COLLATE JETTEXT1, [CodRep] long)"_qs);
    brex::test::dropColumn(kMain, u"clienti"_qs, u"telefono1"_qs);
    brex::test::execRaw(kMain, u"ALTER TABLE clienti ADD COLUMN [  TELEFONO1 ] text(50) COLLATE JETTEXT1"_qs);
    brex::test::dropColumn(kMain, u"testa"_qs, u"Impon"_qs);
    // The list spells Impon with a capital I; the lower-case column must still count.
    brex::test::execRaw(kMain, u"ALTER TABLE testa ADD COLUMN [impon] single"_qs);

    EXPECT_EQ(inserisco_nuovi_campi(kMain), QStringList());

    auto db = Database::open(kMain);
    int ordine = 0;
    for (const QString &t : db->tableNames())
        ordine += t.trimmed().compare(u"ordine"_qs, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(ordine, 1);
}

TEST_F(Upgrade, RefusedStatementNamesFileAndStatementAndKeepsEarlierOnes)
{
    // unita is missing, so its table comes first; then listini, which the database holds as something
    // that is not a table, cannot be created.
    brex::test::dropTable(kMain, u"unita"_qs);
    brex::test::dropTable(kMain, u"listini"_qs);
    // The view holds the name listini, so the upgrade's create table statement for it is refused
    // by SQLite.
    brex::test::execRaw(kMain, u"CREATE VIEW listini AS SELECT 1 AS codlis"_qs);

    try {
        inserisco_nuovi_campi(kMain);
        ADD_FAILURE() << "no error";
    } catch (const UpgradeError &e) {
        EXPECT_EQ(e.file(), kMain);
        // The error carries the refused statement and the file. executed lists the statements that
        // succeeded before it.
        EXPECT_EQ(e.sql(), u"create table [listini] ([datafine] text(10)) "_qs);
        EXPECT_TRUE(e.text().contains(kMain)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(u"create table [listini]"_qs)) << e.text().toStdString();
        EXPECT_EQ(e.executed(), QStringList{u"create table [unita] ([codice] text(2)) "_qs});
    }
    // The statement executed before the failure stays in effect.
    EXPECT_EQ(declaredType(u"unita"_qs, u"codice"_qs), u"text(2)"_qs);
}

TEST_F(Upgrade, MissingDatabaseIsAnErrorNamingIt)
{
    try {
        // A database file that does not exist.
        inserisco_nuovi_campi(u"C:\\Brex\\manca.mdb"_qs);
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(u"C:\\Brex\\manca.mdb"_qs)) << e.text().toStdString();
    }
    // The failed call must not bring the file into being; it is checked at the host location that
    // hostPath maps the Windows path to.
    EXPECT_FALSE(QFile::exists(hostPath(u"c/Brex/manca.mdb"_qs)));
}

} // namespace
