/*
 * Checks how Database opens SQLite files named by Windows-style paths, with one shared connection
 * per file, and how Transaction guards, nested guards and attached second files behave. Each
 * fixture builds its files with the DbTest helpers (makeDatabase, shopSchema, hostPath, rawText,
 * rawExec). It then drives Database, Recordset, DataSource and the bulk statements, and compares
 * the results with raw SQL on the same handle or with counts read through a separate open of the
 * file. Busy cases open a second raw sqlite3 connection that holds a lock and cut the busy timeout
 * to 200 ms. They set it back to 5000 ms before the test goes on to write again.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/transaction.h"
#include "dbtest.h"

using brex::db::Database;
using brex::db::DataSource;
using brex::db::DbError;
using brex::db::Recordset;
using brex::db::Transaction;

namespace brex::test {
namespace {

// Adds nothing to DbTest; it only gives these tests their own suite name.
class DatabaseTest : public DbTest {};

TEST_F(DatabaseTest, MissingDatabaseIsAnErrorAndNoFileIsCreated)
{
    // open has to throw before anything is written to disk; reaching FAIL means the missing file
    // was accepted.
    try {
        Database::open(QStringLiteral("C:\\brex\\dati.mdb"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        // The error keeps the message, the file as it was passed and a full text that includes the
        // path, so a caller can show any of the three.
        EXPECT_EQ(e.message(), QStringLiteral("Il database non esiste"));
        EXPECT_EQ(e.file(), QStringLiteral("C:\\brex\\dati.mdb"));
        EXPECT_TRUE(e.text().contains(QStringLiteral("C:\\brex\\dati.mdb")));
    }
    // The path is looked up on the host both as written and in lower case, and the c/Brex
    // directory must stay empty, so neither the database nor any journal file may appear beside
    // it.
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/dati.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/brex/dati.mdb"))));
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/Brex"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());

    // The same through a data source.
    DataSource ds;
    // A DataSource only reaches the database at refresh, so that is where the error comes from;
    // even the c/merca directory must not be created by the attempt.
    ds.setDatabaseName(QStringLiteral("C:\\merca\\dati.mdb"));
    ds.setRecordSource(QStringLiteral("SELECT * FROM articolo"));
    EXPECT_THROW(ds.refresh(), DbError);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/merca"))));
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseIsAnError)
{
    // The file exists, but its bytes are not a SQLite database.
    writeHostFile(QStringLiteral("c/Brex/dati.mdb"), QByteArray("Standard Jet DB, not this program's"));
    // The error may come at open or at the first query, so both calls sit inside the EXPECT_THROW.
    EXPECT_THROW(Database::open(QStringLiteral("C:\\Brex\\dati.mdb"))->tableNames(), DbError);
}

TEST_F(DatabaseTest, OneConnectionPerFileWhateverTheLetterCase)
{
    makeDatabase(shopSchema(), QStringLiteral("dati.mdb"));
    auto a = Database::open(QStringLiteral("C:\\brex\\dati.mdb"));
    // Paths that differ only in letter case resolve to the same shared Database object and
    // therefore to the same sqlite3 handle.
    auto b = Database::open(QStringLiteral("c:\\Brex\\DATI.MDB"));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->handle(), b->handle());

    // Released by every user, the next open starts a new connection.
    Recordset rs = a->openTable(QStringLiteral("articolo"));
    const Database *first = a.get();
    a.reset();
    b.reset();
    EXPECT_EQ(rs.database().get(), first); // the record set still holds it
    // Assigning an empty Recordset drops the last reference to the first Database.
    rs = Recordset();
    auto c = Database::open(QStringLiteral("C:\\Brex\\dati.mdb"));
    // Reopening after every owner let go must give a working connection again rather than a closed
    // handle.
    EXPECT_TRUE(c->handle() != nullptr);
}

TEST_F(DatabaseTest, ConnectionSettings)
{
    auto database = Database::open(makeDatabase(shopSchema()));
    // rawText returns the value followed by its SQLite storage type in parentheses, so the journal
    // mode reads as 'delete (text)'.
    EXPECT_EQ(rawText(database, "PRAGMA journal_mode"), QStringLiteral("delete (text)"));
    int dqs = -1;
    // Passing -1 reads the double-quoted-string setting without changing it; 0 for both DML and
    // DDL means SQLite itself never takes a double-quoted word as a text literal.
    sqlite3_db_config(database->handle(), SQLITE_DBCONFIG_DQS_DML, -1, &dqs);
    EXPECT_EQ(dqs, 0);
    sqlite3_db_config(database->handle(), SQLITE_DBCONFIG_DQS_DDL, -1, &dqs);
    EXPECT_EQ(dqs, 0);
}

TEST_F(DatabaseTest, TablesAndColumns)
{
    auto database = Database::open(makeDatabase(shopSchema()));
    EXPECT_EQ(database->tableNames(),
              (QStringList{u"articolo"_qs, u"clienti"_qs, u"codean"_qs, u"movimenti"_qs, u"variazioni"_qs}));
    // The table name is matched whatever its letter case, so CODEAN finds codean.
    EXPECT_EQ(database->columnNames(QStringLiteral("CODEAN")),
              (QStringList{u"codare"_qs, u"eanare"_qs, u"statoe"_qs}));
    // An unknown table is an error, not an empty list.
    EXPECT_THROW(database->columnNames(QStringLiteral("nonesiste")), DbError);
}

TEST_F(DatabaseTest, DefinitionsGiveTextColumnsTheTextComparison)
{
    auto database = Database::open(makeDatabase(shopSchema()));
    // execute takes Jet-style DDL with bracketed names and the text(n), long and date types.
    database->execute(QStringLiteral("create table [unita] ([codice] text(2)) "));
    database->execute(QStringLiteral("alter table unita add [descrizione] text(20)"));
    database->execute(QStringLiteral("alter table clienti add [smtp] long"));
    database->execute(QStringLiteral("alter table clienti add [dataagg] date"));
    EXPECT_EQ(database->columnNames(QStringLiteral("unita")), (QStringList{u"codice"_qs, u"descrizione"_qs}));
    EXPECT_TRUE(database->columnNames(QStringLiteral("clienti")).contains(QStringLiteral("smtp")));
    EXPECT_TRUE(database->tableNames().contains(QStringLiteral("unita")));
    const QString ddl = rawText(database, "SELECT sql FROM sqlite_master WHERE name = 'unita'");
    // The stored definition carries COLLATE JETTEXT1 on each text column, added ones included; the
    // comparisons further down rely on it.
    EXPECT_TRUE(ddl.contains(QStringLiteral("[codice] text(2) COLLATE JETTEXT1"))) << ddl.toStdString();
    EXPECT_TRUE(ddl.contains(QStringLiteral("[descrizione] text(20) COLLATE JETTEXT1"))) << ddl.toStdString();

    Recordset rs = database->openTable(QStringLiteral("unita"));
    rs.addNew();
    rs.setField(QStringLiteral("codice"), QStringLiteral("pz"));
    rs.setField(QStringLiteral("descrizione"), QStringLiteral("Pezzi"));
    rs.update();
    rs.addNew();
    // The text(2) limit is checked when the field is set, so the three-letter value throws before
    // update is ever called.
    EXPECT_THROW(rs.setField(QStringLiteral("codice"), QStringLiteral("PZX")), DbError); // text(2)
    // cancelUpdate drops the pending new row so nothing half filled reaches the table.
    rs.cancelUpdate();
    DataSource ds;
    ds.setDatabaseName(database->windowsPath());
    // 'PZ' and 'PEZZI  ' match the stored 'pz' and 'Pezzi' only because the text comparison
    // ignores case and trailing blanks.
    ds.setRecordSource(QStringLiteral("SELECT * FROM unita WHERE codice = 'PZ' and descrizione = 'PEZZI  '"));
    ds.refresh();
    EXPECT_EQ(ds.rowCount(), 1);

    // The schema read before the change is not used after it.
    Recordset c = database->openTable(QStringLiteral("clienti"));
    c.addNew();
    // smtp was added by ALTER on a table that already existed; the text '25' comes back as the
    // integer 25, which shows the column's new long type was used for the conversion.
    c.setField(QStringLiteral("smtp"), QStringLiteral("25"));
    // A dd/mm/yyyy text is accepted for the added date column.
    c.setField(QStringLiteral("dataagg"), QStringLiteral("01/02/2024"));
    c.update();
    c.moveFirst();
    EXPECT_EQ(c.field(QStringLiteral("smtp")), QVariant(25));

    try {
        database->execute(QStringLiteral("alter table nonesiste add [x] long"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        // The error carries the SQL exactly as given to execute, not the form it was translated
        // into.
        EXPECT_EQ(e.sql(), QStringLiteral("alter table nonesiste add [x] long"));
    }
}

// Each test gets a fresh shop database in SetUp.
class TransactionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database = Database::open(makeDatabase(shopSchema()));
    }
    // Opens its own record set on articolo and sets only codart, so the row goes through whatever
    // transaction the connection has open.
    void add(int code)
    {
        Recordset rs = database->openTable(QStringLiteral("articolo"));
        rs.addNew();
        rs.setField(QStringLiteral("codart"), code);
        rs.update();
    }
    // Reopens the table for each count, so the result shows the connection's current state,
    // uncommitted rows included.
    int count() { return database->openTable(QStringLiteral("articolo")).recordCount(); }
    std::shared_ptr<Database> database;
};

TEST_F(TransactionTest, CommitKeepsAndLeavingWithoutCommitUndoes)
{
    {
        Transaction tr(database);
        add(1);
        add(2);
        // After commit, leaving the block keeps both rows; the guard's end does not undo a
        // committed transaction.
        tr.commit();
    }
    EXPECT_EQ(count(), 2);
    {
        Transaction tr(database);
        add(3);
        // The uncommitted row is visible on the same connection; the guard ending without commit
        // then rolls it back.
        EXPECT_EQ(count(), 3);
    }
    EXPECT_EQ(count(), 2);
    // An exception unwinding through the guard rolls back just as leaving the block does.
    try {
        Transaction tr(database);
        add(4);
        throw std::runtime_error("import failed half way");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(TransactionTest, InnerGuardJoinsTheOuterOne)
{
    {
        Transaction outer(database);
        add(1);
        {
            Transaction inner(database);
            // A guard made while another is active on the same connection joins it, so its commit
            // does not end the transaction.
            EXPECT_FALSE(inner.isOuter());
            add(2);
            inner.commit();
        }
        EXPECT_EQ(count(), 2);
        // The outer rollback therefore undoes both rows, including the one the inner guard
        // committed.
        outer.rollback();
    }
    EXPECT_EQ(count(), 0);

    {
        Transaction outer(database);
        add(1);
        {
            // An inner guard that ends without commit marks the whole transaction as failed.
            Transaction inner(database);
            add(2);
            // ends without commit: the whole is undone
        }
        // Writes after that still run, but the outer commit throws and everything is rolled back,
        // leaving zero rows.
        add(3);
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(count(), 0);

    // A later transaction starts clean.
    {
        // The failed state is not carried into the next outer transaction.
        Transaction tr(database);
        add(5);
        tr.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(TransactionTest, AFailingStatementInsideMakesTheCommitFail)
{
    Transaction tr(database);
    add(1);
    // A statement that throws inside the transaction marks it failed in the same way: the later
    // insert still runs, but the commit throws and both rows are undone.
    EXPECT_THROW(database->execute(QStringLiteral("insert into nonesiste values (1)")), DbError);
    add(2);
    EXPECT_THROW(tr.commit(), DbError);
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, ABusyDatabaseIsReportedAtTheStart)
{
    // Another program holds the write lock: BEGIN IMMEDIATE waits, then reports it.
    sqlite3 *other = nullptr;
    // other is a separate raw connection to the same host file, and BEGIN IMMEDIATE on it takes
    // the write lock.
    ASSERT_EQ(sqlite3_open_v2(database->hostFile().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(database->handle(), 200); // keep the test short
    try {
        // The lock is reported by the guard's constructor, not by a later write, so no transaction
        // is left open on this Database.
        Transaction tr(database);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il database è occupato"))) << e.text().toStdString();
    }
    // Releasing the lock and restoring the timeout lets a new transaction on the same Database
    // commit, which shows the failed start left nothing behind.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    sqlite3_busy_timeout(database->handle(), 5000);
    Transaction tr(database);
    add(1);
    tr.commit();
    EXPECT_EQ(count(), 1);
}


// A second file attached to a database's connection: its tables, record sets and bulk statements address that
// file even where both have a table of the same name, and one transaction commits both files or neither.
class AttachTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        main = Database::open(makeDatabase(shopSchema()));
        // The second file has its own codean with different columns, plus listi01. Indexes named
        // table__name are addressed later by the part after the double underscore, as in keyean
        // and primary.
        storePath = makeDatabase(R"(
CREATE TABLE codean (eanare text(13) COLLATE JETTEXT1, codare long, prezzo currency);
CREATE INDEX codean__keyean ON codean (eanare);
CREATE TABLE listi01 (codart long, przpub currency);
CREATE INDEX listi01__primary ON listi01 (codart);
)",
                                 QStringLiteral("negozio.mdb"));
    }
    // Rows of a table in a file, read on a connection of the file's own.
    int rows(const QString &windowsPath, const char *table)
    {
        // Each call opens the file by its path, so the counts show what was committed to that
        // file.
        auto own = Database::open(windowsPath);
        return own->openTable(QLatin1String(table)).recordCount();
    }
    int attachedFiles() { return rawText(main, "SELECT count(*) FROM pragma_database_list").split(u' ').first().toInt() - 1; }

    std::shared_ptr<Database> main;
    QString storePath;
};

TEST_F(AttachTest, TheAttachedFilesTablesAreItsOwnAlsoWhereBothHaveOneOfTheName)
{
    // attach returns a Database for the second file that shares main's sqlite3 handle, yet lists
    // only that file's tables and columns.
    auto store = main->attach(storePath);
    EXPECT_EQ(store->windowsPath(), storePath);
    EXPECT_EQ(store->handle(), main->handle());
    EXPECT_EQ(store->tableNames(), (QStringList{QStringLiteral("codean"), QStringLiteral("listi01")}));
    EXPECT_EQ(store->columnNames(QStringLiteral("codean")),
              (QStringList{QStringLiteral("eanare"), QStringLiteral("codare"), QStringLiteral("prezzo")}));
    {
        Transaction tr(store);
        Recordset eans = store->openTable(QStringLiteral("codean"));
        eans.addNew();
        eans.setField(QStringLiteral("eanare"), QStringLiteral("8000000000010"));
        eans.setField(QStringLiteral("prezzo"), 2.5);
        eans.update();
        // setIndex followed by seek with '=' finds the row just added through the file's own
        // index.
        eans.setIndex(QStringLiteral("keyean"));
        eans.seek(QStringLiteral("="), QStringLiteral("8000000000010"));
        ASSERT_FALSE(eans.noMatch());
        EXPECT_EQ(eans.field(QStringLiteral("prezzo")).toDouble(), 2.5);

        // Every bulk statement built on store addresses negozio's tables, while addMainEan, built
        // on main, writes main's codean; all of them run in the one transaction opened on store.
        db::BulkInsert addArticle(store, QStringLiteral("listi01"), {QStringLiteral("codart"), QStringLiteral("przpub")});
        addArticle.insert({500, 1.0});
        db::BulkLookup findArticle(store, QStringLiteral("listi01"), QStringLiteral("primary"), {QStringLiteral("przpub")});
        ASSERT_TRUE(findArticle.find(500));
        db::BulkUpdate price(store, QStringLiteral("listi01"), {QStringLiteral("przpub")});
        // The update is addressed by the rowid that the lookup found, and it reports whether a row
        // was changed.
        EXPECT_TRUE(price.update(findArticle.rowid(), {3.0}));
        db::BulkLookup findEan(store, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("prezzo")});
        ASSERT_TRUE(findEan.find(QStringLiteral("8000000000010")));
        EXPECT_EQ(findEan.value(0).toDouble(), 2.5);
        db::BulkInsert addMainEan(main, QStringLiteral("codean"), {QStringLiteral("codare"), QStringLiteral("eanare")});
        addMainEan.insert({42, QStringLiteral("8000000000027")});
        tr.commit();
    }
    EXPECT_EQ(rows(storePath, "codean"), 1);
    EXPECT_EQ(rows(storePath, "listi01"), 1);
    // A table opened fresh is positioned on its first row, so the price read here is the single
    // listi01 row updated to 3.0.
    EXPECT_EQ(Database::open(storePath)->openTable(QStringLiteral("listi01")).field(QStringLiteral("przpub")).toDouble(), 3.0);
    EXPECT_EQ(rows(main->windowsPath(), "codean"), 1);
    EXPECT_EQ(rawText(main, "SELECT eanare FROM codean"), QStringLiteral("8000000000027 (text)"));

    // The translated SQL would name the main file's tables.
    EXPECT_THROW(store->execute(QStringLiteral("delete from codean")), DbError);
    // The refused statement deleted nothing in the attached file.
    EXPECT_EQ(rows(storePath, "codean"), 1);
}

TEST_F(AttachTest, OneTransactionCommitsBothFilesOrNeither)
{
    auto store = main->attach(storePath);
    // Writes one row to each file; each BulkInsert is a temporary, built and used in a single
    // statement.
    auto write = [&] {
        db::BulkInsert(store, QStringLiteral("listi01"), {QStringLiteral("codart")}).insert({500});
        db::BulkInsert(main, QStringLiteral("articolo"), {QStringLiteral("codart")}).insert({42});
    };
    {
        Transaction tr(main);
        Transaction inner(store); // a guard on the attached file joins the connection's transaction
        EXPECT_FALSE(inner.isOuter());
        write();
        // The inner commit does not end the connection's transaction; the outer guard then ends
        // without commit, so neither file keeps its row.
        inner.commit();
    }
    EXPECT_EQ(rows(storePath, "listi01"), 0);
    EXPECT_EQ(rows(main->windowsPath(), "articolo"), 0);
    {
        // A guard on the attached file alone, as the outer one, also covers the write to main,
        // because the transaction belongs to the shared connection.
        Transaction tr(store);
        write();
        tr.commit();
    }
    EXPECT_EQ(rows(storePath, "listi01"), 1);
    EXPECT_EQ(rows(main->windowsPath(), "articolo"), 1);

    // Another program reading the store file keeps the commit from writing it: neither file changes, and the
    // message says so.
    sqlite3 *reader = nullptr;
    // Inside the deferred BEGIN, it is the SELECT that takes the shared lock on the store file,
    // and the lock stays until the COMMIT further down.
    ASSERT_EQ(sqlite3_open_v2(store->hostFile().toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM listi01;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(main->handle(), 200); // keep the test short
    try {
        Transaction tr(main);
        write();
        tr.commit();
        FAIL() << "no error";
    } catch (const DbError &e) {
        // The text names both files, main first, then the busy one, and ends with SQLite's own
        // error.
        EXPECT_EQ(e.text(), QStringLiteral("Impossibile confermare le modifiche, annullate in entrambi i database "
                                           "(C:\\Brex\\test.mdb, C:\\Brex\\negozio.mdb): il database "
                                           "C:\\Brex\\negozio.mdb è occupato da un altro programma: database is locked"));
    }
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    sqlite3_busy_timeout(main->handle(), 5000);
    // The counts are still 1 from the earlier commit: the failed commit changed neither file.
    EXPECT_EQ(rows(storePath, "listi01"), 1);
    EXPECT_EQ(rows(main->windowsPath(), "articolo"), 1);
}

TEST_F(AttachTest, TheFileIsAttachedOnceAndOnlyWhileItIsUsed)
{
    auto store = main->attach(storePath);
    // Attaching again by an upper-case path, or from the attached Database itself, returns the
    // same object rather than a second attachment.
    EXPECT_EQ(main->attach(storePath.toUpper()), store);
    EXPECT_EQ(store->attach(storePath), store);
    EXPECT_EQ(attachedFiles(), 1);
    // With no transaction open, dropping the last reference detaches the file at once.
    store.reset();
    // Detached, the connection's transactions leave the file to other programs.
    EXPECT_EQ(attachedFiles(), 0);

    // Let go inside a transaction, it is detached at its end.
    store = main->attach(storePath);
    {
        Transaction tr(main);
        // Attaching another file while the transaction is open throws.
        EXPECT_THROW(main->attach(makeDatabase("CREATE TABLE t (x long);", QStringLiteral("terzo.mdb"))), DbError);
        db::BulkInsert(store, QStringLiteral("listi01"), {QStringLiteral("codart")}).insert({7});
        store.reset();
        EXPECT_EQ(attachedFiles(), 1); // its write waits for the commit
        // The detach that was held back for the pending write happens once the commit has ended
        // the transaction.
        tr.commit();
        EXPECT_EQ(attachedFiles(), 0);
    }
    EXPECT_EQ(rows(storePath, "listi01"), 1);

    // A missing file is an error, and none is created.
    EXPECT_THROW(main->attach(QStringLiteral("C:\\Brex\\manca.mdb")), DbError);
    // A failed attach must not create the file; the check looks at its host location directly.
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/manca.mdb"))));
    EXPECT_EQ(attachedFiles(), 0);
}

TEST_F(AttachTest, TheRowCountOfAScanIsOfTheAttachedFilesTable)
{
    // main's codean gets two rows before attaching, so each scan's count shows which file it read.
    rawExec(main, "INSERT INTO codean (codare, eanare) VALUES (1, '8000000000010'), (2, '8000000000027')");
    auto store = main->attach(storePath);
    db::BulkInsert(store, QStringLiteral("codean"), {QStringLiteral("codare")}).insert({500});
    // The scan on store counts only the one row inserted into the attached file's codean, even
    // though main's table of the same name holds two.
    EXPECT_EQ(db::BulkScan(store, QStringLiteral("codean"), {QStringLiteral("codare")}).rowCount(), 1);
    EXPECT_EQ(db::BulkScan(main, QStringLiteral("codean"), {QStringLiteral("codare")}).rowCount(), 2);
}

// The other file that is this database's own, by whatever path it is reached, is refused with both paths, and
// nothing is attached.
TEST_F(AttachTest, TheDatabasesOwnFileIsRefusedByAnyPath)
{
    // own is the host file behind C:\Brex\test.mdb.
    const QString own = hostPath(QStringLiteral("c/Brex/test.mdb"));
    // A symbolic link, a hard link and a d directory linked to c give three more paths to the same
    // file, so the refusal has to compare the files themselves, not the path text.
    ASSERT_EQ(::symlink(own.toUtf8().constData(), hostPath(QStringLiteral("c/Brex/simbolico.mdb")).toUtf8().constData()), 0);
    ASSERT_EQ(::link(own.toUtf8().constData(), hostPath(QStringLiteral("c/Brex/fisico.mdb")).toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(hostPath(QStringLiteral("c")).toUtf8().constData(), hostPath(QStringLiteral("d")).toUtf8().constData()), 0);
    // The five paths cover the plain path, other letter cases, both kinds of link and another
    // drive letter.
    for (const char *path : {"C:\\Brex\\test.mdb", "c:\\BREX\\Test.MDB", "C:\\Brex\\simbolico.mdb",
                             "C:\\Brex\\fisico.mdb", "D:\\Brex\\test.mdb"}) {
        SCOPED_TRACE(path);
        try {
            main->attach(QLatin1String(path));
            ADD_FAILURE() << "attached";
        } catch (const DbError &e) {
            // The message quotes the path exactly as given, next to main's own path.
            EXPECT_EQ(e.text(), QStringLiteral("L'archivio Merca (%1) è lo stesso file del database del negozio "
                                               "(C:\\Brex\\test.mdb): ciascuno dei due programmi deve avere il proprio "
                                               "database")
                                    .arg(QLatin1String(path)));
        }
        // The refused attach leaves no schema attached.
        EXPECT_EQ(attachedFiles(), 0);
    }
}

} // namespace
} // namespace brex::test
