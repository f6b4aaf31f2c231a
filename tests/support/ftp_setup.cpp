/*
 * Puts files straight onto a test FTP server's disk and writes settings profiles that point the
 * program at such a server; every profile key sits under the group "ftp_<profile>/".
 */
#include "support/ftp_setup.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/platform/settings.h"
#include "support/ftp_server.h"

namespace brex::test {

void writeServerFile(const FtpServer &server, const QString &relative, const QByteArray &bytes)
{
    const QString path = server.home() + QLatin1Char('/') + relative;
    // Drops the last path part, so "web/a/b.txt" creates the folder web/a under the home folder.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this function, so the calling test keeps
    // running after the failure is recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

void configureFtpProfile(const QString &profile, int port, const QString &user, const QString &password,
                         const QString &folder)
{
    const QString group = QStringLiteral("ftp_") + profile + QLatin1Char('/');
    platform::setSetting(group + QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    platform::setSetting(group + QStringLiteral("port"), port);
    platform::setSetting(group + QStringLiteral("user"), user);
    platform::setSetting(group + QStringLiteral("password"), password);
    platform::setSetting(group + QStringLiteral("folder"), folder);
}

void configureMakerServer(int port, const QString &user, const QString &password)
{
    configureFtpProfile(QStringLiteral("maker"), port, user, password, QStringLiteral("web"));
}

} // namespace brex::test
