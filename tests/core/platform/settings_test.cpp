#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/platform/settings.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;

class Settings : public brex::test::BrexTest {};

TEST_F(Settings, ValuesAreKeptInAPrivateIniFile)
{
    EXPECT_EQ(settingsPath(), configPath());
    EXPECT_FALSE(QFileInfo::exists(configPath()));
    EXPECT_EQ(setting(QStringLiteral("ftp_maker/host"), QStringLiteral("nessuno")).toString(), QStringLiteral("nessuno"));
    EXPECT_FALSE(QFileInfo::exists(configPath())); // reading creates nothing

    ASSERT_TRUE(setSetting(QStringLiteral("ftp_maker/host"), QStringLiteral("ftp.example.invalid")));
    ASSERT_TRUE(setSetting(QStringLiteral("ftp_maker/port"), 2121));
    ASSERT_TRUE(setSetting(QStringLiteral("programs/brexbat"), QStringLiteral("/opt/brex/brexbat")));
    ASSERT_TRUE(setSetting(QStringLiteral("mail/password"), QStringLiteral("sègreto; con = e \"virgolette\"")));

    EXPECT_EQ(fileMode(configPath()), 0600);
    EXPECT_EQ(settingText(QStringLiteral("ftp_maker/host")), QStringLiteral("ftp.example.invalid"));
    EXPECT_EQ(setting(QStringLiteral("ftp_maker/port")).toInt(), 2121);
    EXPECT_EQ(settingText(QStringLiteral("mail/password")), QStringLiteral("sègreto; con = e \"virgolette\""));
    EXPECT_TRUE(hasSetting(QStringLiteral("programs/brexbat")));
    EXPECT_EQ(settingGroups(), (QStringList{QStringLiteral("ftp_maker"), QStringLiteral("mail"), QStringLiteral("programs")}));
    EXPECT_EQ(settingKeys(QStringLiteral("ftp_maker")), (QStringList{QStringLiteral("host"), QStringLiteral("port")}));

    ASSERT_TRUE(removeSetting(QStringLiteral("programs/brexbat")));
    EXPECT_FALSE(hasSetting(QStringLiteral("programs/brexbat")));
    EXPECT_EQ(fileMode(configPath()), 0600);

    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("[ftp_maker]"));
}

// The paths as docs/settings.md shows them, written by hand with single backslashes, and as files written by
// earlier versions hold them (every backslash doubled): both reach the program as the docs write them.
TEST_F(Settings, WindowsPathsReadAsTheDocsWriteThem)
{
    struct Case {
        const char *line;
        const char *value;
    } cases[] = {
        {R"(articoli=C:\Trav\articoli.mdb)", R"(C:\Trav\articoli.mdb)"},
        {R"(articoli = C:\\Trav\\articoli.mdb)", R"(C:\Trav\articoli.mdb)"},
        {R"(articoli=C:\Brex\variazioni.txt)", R"(C:\Brex\variazioni.txt)"},
        {R"(articoli=C:\\Brex\\variazioni.txt)", R"(C:\Brex\variazioni.txt)"},
        {R"(articoli=C:\brex\varart.txt)", R"(C:\brex\varart.txt)"},
        {R"(articoli="C:\Brex\con spazio")", R"(C:\Brex\con spazio)"},
        {"articoli=\tC:\\Brex\\dati.mdb  \r", R"(C:\Brex\dati.mdb)"}, // blanks and a Windows line end around it
    };
    int edit = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("; scritto a mano\n[databases]\n") + c.line + "\n[files]\naltro=x\n");
        // Each edit a minute apart, as a person's are: a file of the same size changed within one millisecond
        // would look unchanged to Qt's settings cache. The text goes to the disk first, or writing it at close
        // would set the time to now again.
        ASSERT_TRUE(f.flush());
        f.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(9, 0)).addSecs(60 * ++edit), QFileDevice::FileModificationTime);
        f.close();
        QString problem;
        EXPECT_EQ(settingText(QStringLiteral("databases/articoli")), QString::fromUtf8(c.value));
        EXPECT_EQ(settingPath(QStringLiteral("databases/articoli"), &problem), QString::fromUtf8(c.value));
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(settingKeys(QStringLiteral("databases")), QStringList{QStringLiteral("articoli")});
    }
}

TEST_F(Settings, TheProgramWritesPathsAsTheDocsShowThemAndKeepsHandWrittenOnes)
{
    {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[databases]\narticoli=C:\\Trav\\articoli.mdb\n");
    }
    // Writing another key leaves the hand-written path as it was meant.
    ASSERT_TRUE(setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\\variazioni.txt")));
    ASSERT_TRUE(setSetting(QStringLiteral("mail/password"), QStringLiteral(" a\\\\b\\\"c\" ")));
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, QByteArray("[databases]\narticoli=C:\\Trav\\articoli.mdb\n\n"
                                  "[files]\nvariazioni_articoli=C:\\Brex\\variazioni.txt\n\n"
                                  "[mail]\npassword=\" a\\\\\\b\\\\\\\"c\\\" \"\n"));
    EXPECT_EQ(settingText(QStringLiteral("databases/articoli")), QStringLiteral("C:\\Trav\\articoli.mdb"));
    EXPECT_EQ(settingText(QStringLiteral("files/variazioni_articoli")), QStringLiteral("C:\\Brex\\variazioni.txt"));
    EXPECT_EQ(settingText(QStringLiteral("mail/password")), QStringLiteral(" a\\\\b\\\"c\" "));
    EXPECT_EQ(fileMode(configPath()), 0600);

    // A line end would break the file: refused, the file unchanged.
    EXPECT_FALSE(setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\nx=1")));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

TEST_F(Settings, APathHoldingAControlCharacterIsReportedWithItsKey)
{
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[databases]\narticoli=C:\\Trav\x07rticoli.mdb\n");
    f.close();
    QString problem;
    EXPECT_EQ(settingPath(QStringLiteral("databases/articoli"), &problem), QString());
    EXPECT_EQ(problem, QStringLiteral("Il valore della chiave databases/articoli nel file delle impostazioni %1 contiene "
                                      "un carattere di controllo e non è un percorso: scriverlo come "
                                      "C:\\Brex\\variazioni.txt, con barre rovesciate singole.")
                           .arg(configPath()));
    EXPECT_EQ(settingPath(QStringLiteral("databases/mancante"), &problem), QString()); // missing: no problem of its own
}

TEST_F(Settings, MissingFoldersAreCreatedPrivateAndTheDefaultIsInTheHome)
{
    const QString nested = tempPath(QStringLiteral("cfg/brex/settings.conf"));
    qputenv("BREX_CONFIG", nested.toLocal8Bit());
    ASSERT_TRUE(setSetting(QStringLiteral("a/b"), 1));
    EXPECT_EQ(fileMode(tempPath(QStringLiteral("cfg"))), 0700);
    EXPECT_EQ(fileMode(nested), 0600);

    // A folder where the file should be: the write is refused, not taken for done.
    const QString blocked = tempPath(QStringLiteral("blocked.conf"));
    QDir().mkpath(blocked);
    qputenv("BREX_CONFIG", blocked.toLocal8Bit());
    EXPECT_FALSE(setSetting(QStringLiteral("a/b"), 1));

    qunsetenv("BREX_CONFIG");
    EXPECT_EQ(settingsPath(), QDir::homePath() + QStringLiteral("/.config/brex/settings.conf"));
}

} // namespace
