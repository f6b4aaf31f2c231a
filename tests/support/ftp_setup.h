#pragma once

#include <QByteArray>
#include <QString>

namespace brex::test {

class FtpServer;

// Puts a file on a test FTP server, below its home folder (folders made as needed); the test fails when it
// cannot be written.
void writeServerFile(const FtpServer &server, const QString &relative, const QByteArray &bytes);

// Points the settings profile "ftp_maker" at a test server on 127.0.0.1: the given port, user and password,
// web folder "web".
void configureMakerServer(int port, const QString &user, const QString &password);

// Points any settings profile ("ftp_<profile>": "fallback", "group", ...) at a test server on 127.0.0.1.
void configureFtpProfile(const QString &profile, int port, const QString &user, const QString &password,
                         const QString &folder = QString());

} // namespace brex::test
