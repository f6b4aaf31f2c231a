#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/fixture.h"

namespace {

class BrexProgram : public brex::test::BrexTest {
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BREX_DRIVES"), drives);
        env.insert(QStringLiteral("BREX_DRIVE"), QStringLiteral("C"));
        env.insert(QStringLiteral("BREX_CONFIG"), tempPath(QStringLiteral("settings.conf")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // True when the table has the column (the last column the upgrade gives it).
    static bool hasColumn(const QString &file, const char *table, const char *column)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_stmt *st = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)", -1, &st,
                               nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return found;
    }

    static void dropTable(const QString &file, const char *table)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray sql = QByteArray("DROP TABLE ") + table;
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    QString drives = tempPath(QStringLiteral("drives"));
};

// The real program on a fresh installation: it finds (and creates) its install-folder file, brings the
// shipped database up to date, shows its main window and stays up until it is closed.
TEST_F(BrexProgram, StartsOnAFreshInstallationAndStaysUp)
{
    ASSERT_FALSE(QFileInfo::exists(drives));
    QProcess install;
    install.setProcessEnvironment(environment());
    install.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brex-install"), {});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString database = drives + QStringLiteral("/c/Brex/dati.mdb");
    const QString folderFile = drives + QStringLiteral("/c/windows/Brex.txt");
    ASSERT_TRUE(QFileInfo::exists(database));
    // A table that a newer version adds: the start-up must put it back.
    dropTable(database, "divuelabo");
    ASSERT_FALSE(hasColumn(database, "divuelabo", "operatore"));

    QProcess brex;
    brex.setProcessEnvironment(environment());
    brex.setProcessChannelMode(QProcess::MergedChannels);
    brex.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brex"), {});
    ASSERT_TRUE(brex.waitForStarted(10000));

    QDeadlineTimer deadline(30000);
    while (!(QFileInfo::exists(folderFile) && hasColumn(database, "divuelabo", "operatore")) && !deadline.hasExpired()
           && brex.state() == QProcess::Running)
        QThread::msleep(50);

    EXPECT_TRUE(QFileInfo::exists(folderFile));
    QFile f(folderFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Brex\r\n"));
    // Created with its first column, then given the others.
    EXPECT_TRUE(hasColumn(database, "divuelabo", "operatore"));

    // Still running a while after its start-up: the main window keeps it up.
    EXPECT_FALSE(brex.waitForFinished(1500)) << brex.readAll().toStdString();
    EXPECT_EQ(brex.state(), QProcess::Running);
    brex.terminate();
    if (!brex.waitForFinished(10000)) {
        brex.kill();
        brex.waitForFinished(10000);
    }
}

} // namespace
