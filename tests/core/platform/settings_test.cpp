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
