// A file an import turns into rows is set aside inside the import's transaction, so that neither a failure nor
// the program dying at any moment makes its rows twice or loses the file while its rows are not stored.

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/set_aside.h"
#include "core/db/transaction.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::test {
namespace {

const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kFolderWin = QStringLiteral("C:\\letture\\");
const QString kFolder = QStringLiteral("c/letture/");

class SetAsideTest : public BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        installMainDatabase();
    }

    QString writeReadings(const QString &name = QStringLiteral("letture.txt"))
    {
        writeHostFile(kFolder + name, "8001234567890;3\r\n");
        return kFolderWin + name;
    }
    QStringList folderFiles() const
    {
        return QDir(hostPath(kFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static int count(const QString &sql)
    {
        auto database = db::Database::open(kDb);
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(database->handle(), sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
        int n = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    static int orders() { return count(QStringLiteral("SELECT count(*) FROM testa")); }
    static int records() { return count(QStringLiteral("SELECT count(*) FROM importati")); }

    // The import as every importer does it: one order row, the file aside, the commit, the file removed.
    static void import(const std::shared_ptr<db::Database> &database, const QString &file, db::SetAsideFile &aside,
                       db::Transaction &tr)
    {
        db::Recordset headers = database->openTable(QStringLiteral("testa"));
        headers.addNew();
        headers.setField(QStringLiteral("anno"), 2024);
        headers.setField(QStringLiteral("numero"), 1);
        headers.update();
        QString why;
        ASSERT_TRUE(aside.setAside(database, file, &why)) << why.toStdString();
        (void)tr;
    }
};

// The program dies (SIGKILL, no destructor runs) at a given step of the import, in a child process of its own.
enum class DiesAt { BeforeCommit, AfterCommit };

TEST_F(SetAsideTest, AfterTheProgramDiesTheFileIsRemovedWhenItsImportCommittedAndPutBackWhenNot)
{
    struct Case {
        const char *name;
        DiesAt diesAt;
        int orders;
        QStringList filesAfterRestore;
    };
    const Case cases[] = {
        {"dies between the commit and the removal", DiesAt::AfterCommit, 1, {}},
        {"dies before the commit", DiesAt::BeforeCommit, 0, {QStringLiteral("letture.txt")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        installMainDatabase();
        QDir(hostPath(kFolder)).removeRecursively();
        const QString file = writeReadings();
        db::resetConnectionCache(); // the child opens the database on a connection of its own

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto database = db::Database::open(kDb);
            db::Transaction tr(database);
            db::SetAsideFile aside;
            import(database, file, aside, tr);
            if (c.diesAt == DiesAt::AfterCommit)
                tr.commit();
            ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // Only the file aside is left, under a hidden name.
        const QStringList left = folderFiles();
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left.first().startsWith(QStringLiteral(".letture.txt."))) << left.first().toStdString();

        db::restoreSetAsideFiles(kFolderWin, kDb);
        EXPECT_EQ(folderFiles(), c.filesAfterRestore);
        EXPECT_EQ(orders(), c.orders);
        EXPECT_EQ(records(), 0);
        if (!c.filesAfterRestore.isEmpty()) {
            EXPECT_EQ(readHostFile(kFolder + c.filesAfterRestore.first()), "8001234567890;3\r\n");
        }

        // A second look changes nothing.
        db::restoreSetAsideFiles(kFolderWin, kDb);
        EXPECT_EQ(folderFiles(), c.filesAfterRestore);
    }
}

TEST_F(SetAsideTest, ACommittedImportRemovesTheFileAndForgetsIt)
{
    const QString file = writeReadings();
    auto database = db::Database::open(kDb);
    db::Transaction tr(database);
    db::SetAsideFile aside;
    import(database, file, aside, tr);
    // While the transaction is open the file waits aside, recorded in the same transaction.
    EXPECT_EQ(folderFiles().size(), 1);
    EXPECT_TRUE(QFile::exists(aside.asideHostPath()));
    // Removing it before the commit could lose it: refused.
    EXPECT_THROW(aside.committed(), db::DbError);
    EXPECT_EQ(folderFiles().size(), 1);
    tr.commit();
    aside.committed();
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(records(), 0);
}

TEST_F(SetAsideTest, AFailedCommitOrAnAbandonedImportPutsTheFileBack)
{
    struct Case {
        const char *name;
        std::function<void(db::Transaction &)> end;
    };
    const Case cases[] = {
        {"the commit fails", [](db::Transaction &tr) {
             auto database = db::Database::open(kDb);
             {
                 db::Transaction inner(database);
                 inner.rollback(); // an inner step gave up: the outer commit fails
             }
             EXPECT_THROW(tr.commit(), db::DbError);
         }},
        {"the import gives up", [](db::Transaction &tr) { tr.rollback(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeReadings();
        {
            auto database = db::Database::open(kDb);
            db::Transaction tr(database);
            db::SetAsideFile aside;
            import(database, file, aside, tr);
            c.end(tr);
        }
        EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("letture.txt")});
        EXPECT_EQ(orders(), 0);
        EXPECT_EQ(records(), 0);
    }
}

TEST_F(SetAsideTest, AFileThatCannotBeMovedIsReportedAndNothingIsRecorded)
{
    auto database = db::Database::open(kDb);
    db::Transaction tr(database);
    db::SetAsideFile aside;
    QString why;
    EXPECT_FALSE(aside.setAside(database, kFolderWin + QStringLiteral("manca.txt"), &why));
    EXPECT_EQ(why, "il file manca.txt non può essere spostato");
    tr.commit();
    EXPECT_EQ(records(), 0);

    // Outside a transaction the record would be stored before the rows it speaks for: refused, file kept.
    const QString file = writeReadings();
    EXPECT_THROW(aside.setAside(database, file, &why), db::DbError);
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("letture.txt")});
}

TEST_F(SetAsideTest, LeftoversOfAnOlderVersionOrWithANewerFileOfTheSameNameAreSettledSafely)
{
    // A committed import of a file called letture.txt must not speak for a later file of that name.
    {
        const QString file = writeReadings();
        auto database = db::Database::open(kDb);
        db::Transaction tr(database);
        db::SetAsideFile aside;
        import(database, file, aside, tr);
        tr.commit();
        aside.committed();
    }
    addRow(kDb, QStringLiteral("importati"), {{"nome", ".letture.txt.0123456789abcdef.in-acquisizione"}});
    // An older version's leftover (no random part, never recorded) is put back.
    writeHostFile(kFolder + ".vecchio.txt.in-acquisizione", "vecchio");
    // A leftover whose name has a new file since stays aside; the new file is kept.
    writeHostFile(kFolder + ".letture.txt.fedcba9876543210.in-acquisizione", "da rimettere");
    writeHostFile(kFolder + "letture.txt", "nuovo");
    // A recorded leftover goes.
    writeHostFile(kFolder + ".letture.txt.0123456789abcdef.in-acquisizione", "importato");

    db::restoreSetAsideFiles(kFolderWin, kDb);
    EXPECT_EQ(folderFiles(), (QStringList{".letture.txt.fedcba9876543210.in-acquisizione", "letture.txt", "vecchio.txt"}));
    EXPECT_EQ(readHostFile(kFolder + "letture.txt"), "nuovo");
    EXPECT_EQ(readHostFile(kFolder + "vecchio.txt"), "vecchio");
    EXPECT_EQ(records(), 0);
}

} // namespace
} // namespace brex::test
