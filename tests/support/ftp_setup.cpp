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
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

void configureMakerServer(int port, const QString &user, const QString &password)
{
    platform::setSetting(QStringLiteral("ftp_maker/host"), QStringLiteral("127.0.0.1"));
    platform::setSetting(QStringLiteral("ftp_maker/port"), port);
    platform::setSetting(QStringLiteral("ftp_maker/user"), user);
    platform::setSetting(QStringLiteral("ftp_maker/password"), password);
    platform::setSetting(QStringLiteral("ftp_maker/folder"), QStringLiteral("web"));
}

} // namespace brex::test
