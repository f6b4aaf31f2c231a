// The runs that write both the main database and the store program's: a write failing at the commit, or the
// program dying at any change of either file its commit makes, leaves both databases as they were or both with
// the whole run, never one of them; both files are checked as the next program to open them sees them. Another
// program holding the store file makes a run wait once and stop naming that file; a store path that reaches the
// main file is refused.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "distribution/package_import.h"
#include "distribution/variation_apply.h"
#include "support/fault_vfs.h"
#include "variation_fixture.h"
#include "variations/apply_variations.h"

namespace brex::distribution::test {
namespace {

using brex::test::addRow;
using brex::test::databaseText;
using brex::test::execRaw;
using brex::test::FaultVfs;

// One run, its data already in both databases and the install folder.
struct WritingRun {
    const char *name;
    std::function<void()> prepare;
    std::function<void()> run;
};

// Another program using database files from a process of its own, as the store program does beside this one:
// a write transaction on each, or a read transaction (kept while it shows a list). It holds on until it is let
// go or `holdMs` has passed.
class OtherProgram {
public:
    enum Hold { Writing, Reading };
    OtherProgram(const QStringList &hostFiles, Hold hold, int holdMs)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char *begin = hold == Writing ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM sqlite_master;";
            std::vector<sqlite3 *> connections;
            for (const QString &file : hostFiles) {
                sqlite3 *db = nullptr;
                if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
                    || sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
                    ::_exit(1);
                connections.push_back(db);
            }
            const char holding = 1;
            if (::write(ready[1], &holding, 1) != 1)
                ::_exit(1);
            pollfd letGo{release[0], POLLIN, 0};
            ::poll(&letGo, 1, holdMs);
            for (sqlite3 *db : connections) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char holding = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &holding, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProgram() { letGo(); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool holding() const { return m_holding; }
    void letGo()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

// Runs an "INSERT ... SELECT ... FROM n" over n.i = 1 .. count (nothing when count is 0).
void insertNumbered(const QString &windowsPath, int count, const QString &insertFromN)
{
    if (count > 0)
        execRaw(windowsPath,
                u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_qs.arg(count) + insertFromN);
}

// The tests' wait for a busy file, instead of the program's 5 s.
constexpr int kBusyWait = 1000;

QString classificationEntry(const char *type, const QString &code, const QString &description, const QString &parent)
{
    return packageRecord("TAB", {{47, u"0127"_qs}, {51, code}, {63, description.leftJustified(20)},
                                 {93, QLatin1String(type)}, {95, parent}});
}

class TwoDatabases : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        db::resetConnectionCache();
        m_faults = std::make_unique<FaultVfs>();
    }
    void TearDown() override
    {
        db::resetConnectionCache();
        m_faults.reset();
        db::setBusyTimeout(5000);
        DistributionTest::TearDown();
    }

    QString mainFile() const { return hostPath(u"c/Brex/dati.mdb"_qs); }
    QString storeFile() const { return hostPath(u"c/merca/dati.mdb"_qs); }

    // The package import: a new group for both classifications, an article with its EAN and price; `more`
    // further new subgroups.
    WritingRun packageImport(int more = 0)
    {
        return {"package import",
                [this, more] {
                    addRow(kDb, u"clienti"_qs, {{u"codcliente"_qs, 1}});
                    QStringList records = {
                        classificationEntry("02", u"000020"_qs, u"BEVANDE"_qs, u"005"_qs),
                        classificationEntry("01", u"000101"_qs, u"ACQUE"_qs, u"020"_qs),
                        packageRecord("MDA", {{47, u"0000001"_qs}, {54, u"ACQUA MINERALE"_qs}, {100, u"000101"_qs}}),
                        packageRecord("MHA", {{47, u"0000001"_qs}, {60, u"8000000000010"_qs}}),
                        packageRecord("MHE", {{47, u"0000001"_qs}, {54, u"000000001100"_qs}})};
                    for (int i = 1; i <= more; ++i)
                        records << classificationEntry("01", QString::number(200000 + i), u"SOTTOGRUPPO %1"_qs.arg(i),
                                                       u"020"_qs);
                    QByteArray bytes;
                    for (const QString &r : std::as_const(records))
                        bytes += r.toLatin1() + "\r\n";
                    putFile(u"acq_var.txt"_qs, bytes);
                },
                [this] { importPackage(kDb, m_storeDb, u"C:\\Brex\\"_qs, 1, QDateTime(QDate(2024, 3, 15), QTime(10, 30))); }};
    }
    // lis06b's immediate apply: a new article, and the store program's price of its EAN; `more` further
    // articles whose EANs the store program has, each with a new price.
    WritingRun immediateApply(int more = 0)
    {
        return {"immediate apply of a variation file",
                [this, more] {
                    addRow(kStoreDb, u"codean"_qs,
                           {{"eanare", "8000000000010"}, {"codare", 500}, {"prezzo", 2.0}, {"pezzix", 6}});
                    addRow(kStoreDb, u"listi01"_qs, {{"codart", 500}, {"przpub", 2.0}});
                    insertNumbered(kStoreDb, more, u"INSERT INTO codean (eanare, codare, prezzo, pezzix) "
                                                   "SELECT printf('81%011d', i), 5000 + i, 2.0, 6 FROM n"_qs);
                    insertNumbered(kStoreDb, more, u"INSERT INTO listi01 (codart, przpub) SELECT 5000 + i, 2.0 FROM n"_qs);
                    QStringList lines = {line(Rec())};
                    for (int i = 1; i <= more; ++i) {
                        Rec r;
                        r.code = QString::number(1000 + i).rightJustified(14, u'0');
                        r.ean = u"81"_qs + QString::number(i).rightJustified(11, u'0');
                        lines << line(r);
                    }
                    putFile(u"vara01.txt"_qs, crlf(lines));
                },
                [this] {
                    ApplyFileRun r;
                    r.mainDb = kDb;
                    r.storeDb = m_storeDb;
                    r.fileWindowsPath = u"C:\\Brex\\vara01.txt"_qs;
                    r.today = QDate(2024, 3, 15);
                    applyVariationFile(r);
                }};
    }
    // art08's apply: an article the store program lacks is created there, one it has gets the new price; `more`
    // further articles that it lacks.
    WritingRun tickedApply(int more = 0)
    {
        return {"apply of the ticked variations, with a new store article",
                [more] {
                    addRow(kStoreDb, u"utenti"_qs, {{"codutente", 1}, {"codfor_affil", 7}});
                    addRow(kStoreDb, u"codean"_qs,
                           {{"eanare", "8000000000010"}, {"codare", 500}, {"prezzo", 2.0}, {"pezzix", 1}});
                    addRow(kStoreDb, u"listi01"_qs, {{"codart", 500}, {"przpub", 2.0}});
                    for (const auto &[code, ean] : {std::pair{42, "8000000000010"}, std::pair{43, "8000000000027"}})
                        addRow(kDb, u"variazioni"_qs,
                               {{"sel", "X"}, {"codart", code}, {"desart", "ARTICOLO"}, {"umart", "PZ"}, {"imbart", 6},
                                {"ivart", "22"}, {"przart", 1.5}, {"przpub", 2.44}, {"codvar", 1}, {"codrep", 3},
                                {"pezzatura", 0}, {"ea1art", ean}, {"codgru", 12}, {"codsot", 5}, {"tipart", 1}});
                    insertNumbered(kDb, more,
                                   u"INSERT INTO variazioni (sel, codart, desart, umart, imbart, ivart, przart, przpub, "
                                   "codvar, codrep, pezzatura, ea1art, codgru, codsot, tipart) "
                                   "SELECT 'X', 1000 + i, 'ARTICOLO ' || i, 'PZ', 6, '22', 1.5, 2.44, 1, 3, 0, "
                                   "printf('82%011d', i), 12, 5, 1 FROM n"_qs);
                },
                [this] {
                    variations::ApplyRun r;
                    r.mainDb = kDb;
                    r.storeDb = m_storeDb;
                    r.flgtut = u"N"_qs;
                    r.today = QDate(2024, 3, 15);
                    variations::applyVariations(r, mod().promatt);
                }};
    }

    // Both files as the test prepared them, to go back to before each attempt.
    void keepBefore()
    {
        db::resetConnectionCache();
        QFile::remove(tempPath(u"main.before"_qs));
        QFile::remove(tempPath(u"store.before"_qs));
        ASSERT_TRUE(QFile::copy(mainFile(), tempPath(u"main.before"_qs)));
        ASSERT_TRUE(QFile::copy(storeFile(), tempPath(u"store.before"_qs)));
    }
    // Puts both files back, with no journal of an earlier attempt beside them.
    void restoreBefore()
    {
        db::resetConnectionCache();
        for (const QString &folder : {hostPath(u"c/Brex"_qs), hostPath(u"c/merca"_qs)}) {
            QDir dir(folder);
            for (const QString &name : dir.entryList({u"dati.mdb*"_qs}, QDir::Files))
                dir.remove(name);
        }
        ASSERT_TRUE(QFile::copy(tempPath(u"main.before"_qs), mainFile()));
        ASSERT_TRUE(QFile::copy(tempPath(u"store.before"_qs), storeFile()));
    }
    // Arms the fault once a write transaction on the connection of either database begins its commit, so that
    // it strikes the n-th change of a file the commit makes.
    void armAtCommit(FaultVfs::Action action, int n, const QString &fileEnd = QString())
    {
        m_connections = {db::Database::open(kDb), db::Database::open(kStoreDb)};
        m_fault = {action, n, fileEnd, false};
        for (const auto &connection : m_connections)
            sqlite3_commit_hook(connection->handle(), &TwoDatabases::committing, this);
    }
    static int committing(void *self)
    {
        auto *test = static_cast<TwoDatabases *>(self);
        if (!test->m_fault.armed) {
            test->m_fault.armed = true;
            test->m_faults->arm(test->m_fault.action, test->m_fault.n, test->m_fault.fileEnd);
        }
        return 0;
    }
    void disarm()
    {
        m_faults->disarm();
        m_connections.clear();
    }

    // Both databases as a program opening them now reads them (a journal left behind is settled on opening).
    std::pair<QString, QString> contents()
    {
        db::resetConnectionCache();
        const std::pair<QString, QString> texts{databaseText(kDb), databaseText(kStoreDb)};
        db::resetConnectionCache();
        return texts;
    }

    // A fresh pair of databases holding the run's data; the store file keeps as few pages in memory as SQLite
    // allows (its default cache size), so that a run spills them to the file before its commit.
    void prepareFresh(const WritingRun &r, bool smallStoreCache = false)
    {
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        brex::test::installStoreDatabase();
        r.prepare();
        if (smallStoreCache)
            execRaw(kStoreDb, u"PRAGMA default_cache_size = 10"_qs);
        db::resetConnectionCache();
    }
    // The run's failure, or "" when it went through.
    static QString failureOf(const WritingRun &r)
    {
        try {
            r.run();
        } catch (const db::DbError &e) {
            return e.text();
        }
        return QString();
    }

    QString m_storeDb = kStoreDb;
    std::unique_ptr<FaultVfs> m_faults;
    std::vector<std::shared_ptr<db::Database>> m_connections;
    struct {
        FaultVfs::Action action;
        int n;
        QString fileEnd;
        bool armed;
    } m_fault{};
};

TEST_F(TwoDatabases, TheProgramDyingAtAnyStepOfTheCommitLeavesBothAsTheyWereOrBothDone)
{
    for (const WritingRun &r : {packageImport(), immediateApply(), tickedApply()}) {
        SCOPED_TRACE(r.name);
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        brex::test::installStoreDatabase();
        r.prepare();
        keepBefore();
        const auto before = contents();

        // The whole run, to know what it writes and how many changes of the files its commit makes.
        armAtCommit(FaultVfs::Fail, -1);
        r.run();
        const int changes = m_faults->counted();
        disarm();
        ASSERT_GT(changes, 0);
        const auto after = contents();
        ASSERT_NE(after.first, before.first);
        ASSERT_NE(after.second, before.second);

        int killed = 0;
        for (int n = 1; n <= changes + 1; ++n) {
            SCOPED_TRACE(n);
            restoreBefore();
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                armAtCommit(FaultVfs::Kill, n);
                try {
                    r.run();
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) {
                ASSERT_EQ(WTERMSIG(status), SIGKILL);
                ++killed;
            } else {
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            const auto left = contents();
            const bool neither = left == before;
            const bool both = left == after;
            EXPECT_TRUE(neither || both) << "main database " << (left.first == before.first ? "as before" : "changed")
                                         << ", store database "
                                         << (left.second == before.second ? "as before" : "changed");
            if (!neither && !both)
                break;
        }
        // Every change of the files was a place to die, and the run without one finished.
        EXPECT_EQ(killed, changes);
    }
}

TEST_F(TwoDatabases, AWriteFailingAtTheCommitLeavesBothAsTheyWereAndSaysSo)
{
    struct Case {
        const char *file;
        bool store;
    };
    const Case files[] = {{"the main database's write fails", false}, {"the store database's write fails", true}};
    for (const WritingRun &r : {packageImport(), immediateApply(), tickedApply()}) {
        for (const Case &c : files) {
            SCOPED_TRACE(std::string(r.name) + ", " + c.file);
            db::resetConnectionCache();
            brex::test::installMainDatabase();
            brex::test::installStoreDatabase();
            r.prepare();
            const auto before = contents();

            armAtCommit(FaultVfs::Fail, 1, c.store ? storeFile() : mainFile());
            QString message;
            try {
                r.run();
            } catch (const db::DbError &e) {
                message = e.text();
            }
            EXPECT_TRUE(m_faults->struck());
            disarm();
            EXPECT_EQ(message, u"Impossibile confermare le modifiche, annullate in entrambi i database "
                               "(C:\\Brex\\dati.mdb, C:\\merca\\dati.mdb): disk I/O error"_qs);
            EXPECT_TRUE(contents() == before);

            // Nothing of it is in the way of running it again.
            r.run();
            const auto after = contents();
            EXPECT_NE(after.first, before.first);
            EXPECT_NE(after.second, before.second);
        }
    }
}

TEST_F(TwoDatabases, AFileAnotherProgramIsWritingIsNamedAndBothStayAsTheyWere)
{
    struct Case {
        const char *held;
        QStringList files;
        QString message;
    };
    const QString busy = u"Il database è occupato da un altro programma: database is locked (database \"%1\")\n"
                         "Istruzione SQL: BEGIN IMMEDIATE"_qs;
    const Case held[] = {{"the store program writes its file", {storeFile()}, busy.arg(kStoreDb)},
                         {"another program writes the main file", {mainFile()}, busy.arg(kDb)},
                         {"other programs write both files",
                          {mainFile(), storeFile()},
                          u"I database (C:\\Brex\\dati.mdb, C:\\merca\\dati.mdb) sono occupati da altri programmi: "
                          "database is locked\nIstruzione SQL: BEGIN IMMEDIATE"_qs}};
    db::setBusyTimeout(kBusyWait);
    for (const WritingRun &r : {packageImport(), immediateApply(), tickedApply()}) {
        for (const Case &c : held) {
            SCOPED_TRACE(std::string(r.name) + ", " + c.held);
            prepareFresh(r);
            const auto before = contents();
            OtherProgram other(c.files, OtherProgram::Writing, 60000);
            ASSERT_TRUE(other.holding());
            EXPECT_EQ(failureOf(r), c.message);
            other.letGo();
            EXPECT_TRUE(contents() == before);
        }
    }
}

TEST_F(TwoDatabases, AStoreFileAnotherProgramIsReadingMakesTheRunWaitOnceAndStopNamingIt)
{
    // Enough rows for the store file's pages to be spilled many times before the commit; the other program
    // holds on for far longer than the run's wait.
    constexpr int kRows = 1500;
    constexpr int kHoldMs = 20000;
    db::setBusyTimeout(kBusyWait);
    for (const WritingRun &r : {packageImport(kRows), immediateApply(kRows), tickedApply(kRows)}) {
        SCOPED_TRACE(r.name);
        prepareFresh(r, true);
        const auto before = contents();
        OtherProgram other({storeFile()}, OtherProgram::Reading, kHoldMs);
        ASSERT_TRUE(other.holding());
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(failureOf(r), u"Impossibile confermare le modifiche, annullate in entrambi i database "
                                "(C:\\Brex\\dati.mdb, C:\\merca\\dati.mdb): il database C:\\merca\\dati.mdb è occupato da un "
                                "altro programma: database is locked"_qs);
        // It did not wait for the other program to let go.
        EXPECT_LT(took.elapsed(), kHoldMs / 2);
        other.letGo();
        EXPECT_TRUE(contents() == before);
    }
}

TEST_F(TwoDatabases, AStorePathReachingTheMainFileIsRefusedBeforeAnythingIsWritten)
{
    struct Form {
        const char *name;
        QString storeDb;
        std::function<void(const QString &main, const QString &store)> make; // host paths
    };
    const auto replaceBy = [](int (*makeLink)(const char *, const char *)) {
        return [makeLink](const QString &main, const QString &store) {
            ASSERT_TRUE(QFile::remove(store));
            ASSERT_EQ(makeLink(main.toUtf8().constData(), store.toUtf8().constData()), 0);
        };
    };
    const Form forms[] = {
        {"the same path", kDb, {}},
        {"another letter case", u"c:\\BREX\\Dati.MDB"_qs, {}},
        {"a symbolic link", kStoreDb, replaceBy(&::symlink)},
        {"a hard link", kStoreDb, replaceBy(&::link)},
        {"a drive linked to the program drive", u"D:\\Brex\\dati.mdb"_qs,
         [this](const QString &, const QString &) {
             ASSERT_EQ(::symlink(hostPath(u"c"_qs).toUtf8().constData(), hostPath(u"d"_qs).toUtf8().constData()), 0);
         }},
    };
    db::setBusyTimeout(kBusyWait);
    for (const WritingRun &r : {packageImport(), immediateApply(), tickedApply()}) {
        for (const Form &f : forms) {
            SCOPED_TRACE(std::string(r.name) + ", " + f.name);
            prepareFresh(r);
            QFile::remove(hostPath(u"d"_qs));
            if (f.make)
                f.make(mainFile(), storeFile());
            const QString before = databaseText(kDb);
            db::resetConnectionCache();
            m_storeDb = f.storeDb;
            EXPECT_EQ(failureOf(r), u"L'archivio Merca (%1) è lo stesso file del database del negozio (C:\\Brex\\dati.mdb): "
                                    "ciascuno dei due programmi deve avere il proprio database"_qs.arg(f.storeDb));
            db::resetConnectionCache();
            EXPECT_EQ(databaseText(kDb), before);
            m_storeDb = kStoreDb;
        }
    }
}

} // namespace
} // namespace brex::distribution::test
