// brex-install, run for real on an empty drives folder and again on an installed one.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "support/fixture.h"

namespace {

const QString kInstaller = QStringLiteral(BREX_BINARY_DIR "/src/app/brex-install");
const QString kTransmission = QStringLiteral(BREX_BINARY_DIR "/src/app/trasmissionebrex");
const QString kBatchRunner = QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat");

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Runs a query straight on an SQLite file and returns the first column of the first row.
QString scalar(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

void execOn(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class Install : public brex::test::BrexTest {
protected:
    // A drives folder that does not exist yet, and a settings file in a folder that does not exist yet.
    QString drives() const { return tempPath(u"drives"_qs); }
    QString settings() const { return tempPath(u"config/brex/settings.conf"_qs); }
    QString onDrive(const QString &relative) const { return drives() + u'/' + relative; }

    int install(const QString &drive = u"C"_qs)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"BREX_DRIVES"_qs, drives());
        env.insert(u"BREX_DRIVE"_qs, drive);
        env.insert(u"BREX_CONFIG"_qs, settings());
        p.setProcessEnvironment(env);
        p.start(kInstaller, {});
        if (!p.waitForFinished(60000))
            return -1;
        m_output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString m_output;
};

TEST_F(Install, EmptyDrivesFolderGetsEverythingTheProgramNeeds)
{
    ASSERT_EQ(install(), 0) << m_output.toStdString();

    EXPECT_EQ(modeOf(drives()), 0700u);
    EXPECT_TRUE(QFileInfo(onDrive(u"c/Brex"_qs)).isDir());

    // The shipped empty main database: tables, the query doppio, the price lists; no store record.
    const QString main = onDrive(u"c/Brex/dati.mdb"_qs);
    EXPECT_EQ(scalar(main, "SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = 'doppio'"), u"1"_qs);
    EXPECT_EQ(scalar(main, "SELECT count(*) FROM sqlite_master WHERE name = 'articolo__primary'"), u"1"_qs);
    EXPECT_NE(scalar(main, "SELECT count(*) FROM listini"), u"0"_qs);
    EXPECT_EQ(scalar(main, "SELECT count(*) FROM clienti"), u"0"_qs);
    EXPECT_EQ(scalar(main, "PRAGMA journal_mode"), u"delete"_qs);

    const QString inventory = onDrive(u"c/Brex/datinv.mdb"_qs);
    EXPECT_EQ(scalar(inventory, "SELECT count(*) FROM inventario"), u"0"_qs);

    // A copy of the built transmission program under the name the order editor starts.
    const QString transmission = onDrive(u"c/Brex/trasmissionebrex.exe"_qs);
    ASSERT_TRUE(QFileInfo(transmission).isFile());
    EXPECT_FALSE(QFileInfo(transmission).isSymLink());
    EXPECT_EQ(bytesOf(transmission), bytesOf(kTransmission));
    EXPECT_TRUE(QFileInfo(transmission).isExecutable());

    // The settings file, for the user only, naming the built batch runner.
    ASSERT_TRUE(QFileInfo(settings()).isFile());
    EXPECT_EQ(modeOf(settings()), 0600u);
    QSettings ini(settings(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(u"programs/brexbat"_qs).toString(), QFileInfo(kBatchRunner).absoluteFilePath());

    // The store program's database belongs to that program: not made here.
    EXPECT_FALSE(QFileInfo::exists(onDrive(u"c/merca"_qs)));
}

TEST_F(Install, RunAgainKeepsDataAndReplacesOnlyAChangedTransmissionProgram)
{
    ASSERT_EQ(install(), 0) << m_output.toStdString();
    const QString main = onDrive(u"c/Brex/dati.mdb"_qs);
    const QString inventory = onDrive(u"c/Brex/datinv.mdb"_qs);
    const QString transmission = onDrive(u"c/Brex/trasmissionebrex.exe"_qs);
    execOn(main, "INSERT INTO clienti (codcliente, dsccliente) VALUES (1, 'SUPERMERCATO ROSSI')");
    execOn(inventory, "INSERT INTO inventario (anno, mese, ns) VALUES (2024, 5, 1)");
    {
        QSettings ini(settings(), QSettings::IniFormat);
        ini.setValue(u"ftp/host"_qs, u"ftp.example.invalid"_qs);
    }

    // Unchanged program: the very same file stays.
    const ino_t before = inodeOf(transmission);
    ASSERT_EQ(install(), 0) << m_output.toStdString();
    EXPECT_EQ(inodeOf(transmission), before);
    EXPECT_EQ(scalar(main, "SELECT dsccliente FROM clienti WHERE codcliente = 1"), u"SUPERMERCATO ROSSI"_qs);
    EXPECT_EQ(scalar(inventory, "SELECT count(*) FROM inventario"), u"1"_qs);
    QSettings ini(settings(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(u"ftp/host"_qs).toString(), u"ftp.example.invalid"_qs);
    EXPECT_FALSE(ini.value(u"programs/brexbat"_qs).toString().isEmpty());

    // A transmission program that differs from the build is replaced by the build.
    {
        QFile f(transmission);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("vecchia versione");
    }
    ASSERT_EQ(install(), 0) << m_output.toStdString();
    EXPECT_EQ(bytesOf(transmission), bytesOf(kTransmission));
    EXPECT_TRUE(QFileInfo(transmission).isExecutable());
    EXPECT_EQ(scalar(main, "SELECT dsccliente FROM clienti WHERE codcliente = 1"), u"SUPERMERCATO ROSSI"_qs);
}

// A settings file the person wrote (comments, capitals, Windows-1252) without the batch runner's place: the
// place goes into a group of its own at the end, every line of the person's stays byte for byte.
TEST_F(Install, AHandWrittenSettingsFileKeepsItsLines)
{
    const QByteArray handWritten = "; impostazioni del negozio\n"
                                   "[SMTP] ; posta\n"
                                   "TLS = required\n"
                                   "\n"
                                   "[Negozio]\n"
                                   "Localita = Citt\xe0 di Castello ; sede\n";
    QDir().mkpath(QFileInfo(settings()).path());
    {
        QFile f(settings());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handWritten);
    }
    ASSERT_EQ(install(), 0) << m_output.toStdString();
    const QByteArray installed =
        handWritten + "\n[programs]\nbrexbat=" + QFile::encodeName(QFileInfo(kBatchRunner).absoluteFilePath()) + "\n";
    EXPECT_EQ(bytesOf(settings()), installed);
    EXPECT_EQ(modeOf(settings()), 0600u);

    ASSERT_EQ(install(), 0) << m_output.toStdString();
    EXPECT_EQ(bytesOf(settings()), installed);
}

TEST_F(Install, AnyFileWhereADatabaseBelongsIsLeftAlone)
{
    // Whatever lies at a database's place, even under another letter case, is never overwritten.
    QDir().mkpath(onDrive(u"c/brex"_qs));
    {
        QFile f(onDrive(u"c/brex/DATI.MDB"_qs));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("archivio dell'utente");
    }
    ASSERT_EQ(install(), 0) << m_output.toStdString();
    EXPECT_EQ(bytesOf(onDrive(u"c/brex/DATI.MDB"_qs)), QByteArray("archivio dell'utente"));
    EXPECT_EQ(QDir(onDrive(u"c/brex"_qs)).entryList({u"*.mdb"_qs}, QDir::Files, QDir::Name),
              (QStringList{u"DATI.MDB"_qs, u"datinv.mdb"_qs}));
}

TEST_F(Install, OtherProgramDriveGetsTheInstallFolderWhileDriveCKeepsItsFiles)
{
    ASSERT_EQ(install(u"D"_qs), 0) << m_output.toStdString();
    EXPECT_TRUE(QFileInfo(onDrive(u"d/Brex/dati.mdb"_qs)).isFile());
    EXPECT_FALSE(QFileInfo::exists(onDrive(u"c/Brex/dati.mdb"_qs)));
    EXPECT_TRUE(QFileInfo(onDrive(u"c/Brex/datinv.mdb"_qs)).isFile());
    EXPECT_TRUE(QFileInfo(onDrive(u"c/Brex/trasmissionebrex.exe"_qs)).isFile());
}

} // namespace
