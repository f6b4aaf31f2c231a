// The runs that write both the main database and the store program's: a write failing at the commit, or the
// program dying at any change of either file its commit makes, leaves both databases as they were or both with
// the whole run, never one of them; both files are checked as the next program to open them sees them.

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>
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
using brex::test::FaultVfs;

// One run, its data already in both databases and the install folder.
struct WritingRun {
    const char *name;
    std::function<void()> prepare;
    std::function<void()> run;
};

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
        DistributionTest::TearDown();
    }

    QString mainFile() const { return hostPath(u"c/Brex/dati.mdb"_qs); }
    QString storeFile() const { return hostPath(u"c/merca/dati.mdb"_qs); }

    // The package import: a new group for both classifications, an article with its EAN and price.
    WritingRun packageImport()
    {
        return {"package import",
                [this] {
                    addRow(kDb, u"clienti"_qs, {{u"codcliente"_qs, 1}});
                    QByteArray bytes;
                    for (const QString &r :
                         {classificationEntry("02", u"000020"_qs, u"BEVANDE"_qs, u"005"_qs),
                          classificationEntry("01", u"000101"_qs, u"ACQUE"_qs, u"020"_qs),
                          packageRecord("MDA", {{47, u"0000001"_qs}, {54, u"ACQUA MINERALE"_qs}, {100, u"000101"_qs}}),
                          packageRecord("MHA", {{47, u"0000001"_qs}, {60, u"8000000000010"_qs}}),
                          packageRecord("MHE", {{47, u"0000001"_qs}, {54, u"000000001100"_qs}})})
                        bytes += r.toLatin1() + "\r\n";
                    putFile(u"acq_var.txt"_qs, bytes);
                },
                [] { importPackage(kDb, kStoreDb, u"C:\\Brex\\"_qs, 1, QDateTime(QDate(2024, 3, 15), QTime(10, 30))); }};
    }
    // lis06b's immediate apply: a new article, and the store program's price of its EAN.
    WritingRun immediateApply()
    {
        return {"immediate apply of a variation file",
                [this] {
                    addRow(kStoreDb, u"codean"_qs,
                           {{"eanare", "8000000000010"}, {"codare", 500}, {"prezzo", 2.0}, {"pezzix", 6}});
                    addRow(kStoreDb, u"listi01"_qs, {{"codart", 500}, {"przpub", 2.0}});
                    putFile(u"vara01.txt"_qs, crlf({line(Rec())}));
                },
                [] {
                    ApplyFileRun r;
                    r.mainDb = kDb;
                    r.storeDb = kStoreDb;
                    r.fileWindowsPath = u"C:\\Brex\\vara01.txt"_qs;
                    r.today = QDate(2024, 3, 15);
                    applyVariationFile(r);
                }};
    }
    // art08's apply: an article the store program lacks is created there, one it has gets the new price.
    WritingRun tickedApply()
    {
        return {"apply of the ticked variations, with a new store article",
                [] {
                    addRow(kStoreDb, u"utenti"_qs, {{"codutente", 1}, {"codfor_affil", 7}});
                    addRow(kStoreDb, u"codean"_qs,
                           {{"eanare", "8000000000010"}, {"codare", 500}, {"prezzo", 2.0}, {"pezzix", 1}});
                    addRow(kStoreDb, u"listi01"_qs, {{"codart", 500}, {"przpub", 2.0}});
                    for (const auto &[code, ean] : {std::pair{42, "8000000000010"}, std::pair{43, "8000000000027"}})
                        addRow(kDb, u"variazioni"_qs,
                               {{"sel", "X"}, {"codart", code}, {"desart", "ARTICOLO"}, {"umart", "PZ"}, {"imbart", 6},
                                {"ivart", "22"}, {"przart", 1.5}, {"przpub", 2.44}, {"codvar", 1}, {"codrep", 3},
                                {"pezzatura", 0}, {"ea1art", ean}, {"codgru", 12}, {"codsot", 5}, {"tipart", 1}});
                },
                [] {
                    variations::ApplyRun r;
                    r.mainDb = kDb;
                    r.storeDb = kStoreDb;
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

} // namespace
} // namespace brex::distribution::test
