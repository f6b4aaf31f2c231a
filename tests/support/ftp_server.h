#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace brex::test {

// A real FTP server (pyftpdlib run by /usr/bin/python3, not the first python3 on PATH, which may lack it)
// on 127.0.0.1 and a free port, with one user and a home folder; stopped when the object goes away.
class FtpServer {
public:
    FtpServer(const QString &homeFolder, const QString &user, const QString &password);
    ~FtpServer();
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    // The server answers MLSD as unknown, as older servers do; call before start().
    void withoutMachineListings() { m_noMlsd = true; }
    // The server answers EPSV as unknown (500), as older servers do, and clients fall back to PASV; call
    // before start().
    void withoutExtendedPassive() { m_noEpsv = true; }
    // Every download stops half-way: the server drops the data connection and answers 426. Before start().
    void cutDownloadsHalfWay() { m_cutDownloads = true; }
    // The server refuses (550) the n-th deletion (from 1) it is asked for. Before start().
    void refuseDeletion(int nth) { m_refuseDelete = nth; }
    // The server accepts the first `count` logins and refuses every later one. Before start().
    void acceptLogins(int count) { m_logins = count; }
    // The names of the commands the clients sent so far ("USER", "AUTH", ...), in order; arguments are
    // never recorded.
    QStringList receivedCommands() const;
    // Starts the server and waits until it listens; false with *error set when it does not.
    bool start(QString *error = nullptr);
    int port() const { return m_port; }
    QString home() const { return m_home; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

private:
    QString commandLog() const;

    QString m_home;
    QString m_user;
    QString m_password;
    QProcess m_process;
    int m_port = 0;
    bool m_noMlsd = false;
    bool m_noEpsv = false;
    bool m_cutDownloads = false;
    int m_refuseDelete = 0;
    int m_logins = -1;
};

// Starts a helper script of tests/support with /usr/bin/python3 and reads the "PORT <n>" line it prints.
// Shared by the FTP and SMTP servers. A flag "NAME" is set to 1 in the script's environment, "NAME=value" to
// the value.
int startPythonServer(QProcess &process, const QString &script, const QStringList &args,
                      const QString &passwordVariable, const QString &password, QString *error,
                      const QStringList &flags = {});

} // namespace brex::test
