/*
 * Runs the test helper servers as child Python processes and wraps the FTP one. startPythonServer
 * builds the environment, launches the script and reads its first output line for the port.
 * FtpServer turns its switches into environment flags, starts the script through that function,
 * and later reads the command log the script writes beside the home folder. Every switch must be
 * set before start(), since flags are built only there.
 */
#include "support/ftp_server.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace brex::test {

int startPythonServer(QProcess &process, const QString &script, const QStringList &args,
                      const QString &passwordVariable, const QString &password, QString *error,
                      const QStringList &flags)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment rather than in the argument list, so it stays off
    // the command line.
    env.insert(passwordVariable, password);
    for (const QString &flag : flags) {
        // For example, "BREX_TEST_FTP_LOGINS=2" sets that variable to 2, while
        // "BREX_TEST_FTP_NO_MLSD", with no '=', sets it to 1.
        const qsizetype equals = flag.indexOf(u'=');
        if (equals < 0)
            env.insert(flag, QStringLiteral("1"));
        else
            env.insert(flag.left(equals), flag.mid(equals + 1));
    }
    // With buffered output, the PORT line could stay in the script's buffer and the read loop
    // below would time out.
    env.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(BREX_SOURCE_DIR "/tests/support/") + script} + args);
    // Every failure path copies stderr into *error when one is given, kills the child and returns
    // port 0, which start() treats as failure.
    auto failed = [&](const QString &why) {
        if (error)
            *error = why + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        process.waitForFinished(5000);
        return 0;
    };
    if (!process.waitForStarted(10000))
        return failed(QStringLiteral("/usr/bin/python3 non avviato"));
    QByteArray line;
    // Output can arrive in pieces, so reads accumulate until a newline turns up; each wait lasts
    // at most 20 seconds.
    while (!line.contains('\n')) {
        if (!process.waitForReadyRead(20000))
            return failed(QStringLiteral("il server di prova non risponde"));
        line += process.readAllStandardOutput();
    }
    // Only the first line counts, so "PORT 40123\nready" gives 40123.
    line = line.left(line.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return failed(QStringLiteral("risposta inattesa del server di prova: ") + QString::fromLatin1(line));
    return line.mid(5).toInt();
}

FtpServer::FtpServer(const QString &homeFolder, const QString &user, const QString &password)
    : m_home(homeFolder), m_user(user), m_password(password)
{
}

FtpServer::~FtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool FtpServer::start(QString *error)
{
    QDir().mkpath(m_home);
    // Without this, a log from an earlier start would show up in receivedCommands().
    QFile::remove(commandLog());
    QStringList flags{QStringLiteral("BREX_TEST_FTP_COMMAND_LOG=") + commandLog()};
    if (m_noMlsd)
        flags << QStringLiteral("BREX_TEST_FTP_NO_MLSD");
    if (m_noEpsv)
        flags << QStringLiteral("BREX_TEST_FTP_NO_EPSV");
    if (m_cutDownloads)
        flags << QStringLiteral("BREX_TEST_FTP_CUT_DOWNLOADS");
    // At their defaults, refusal count 0 and login count -1, these two flags are left out
    // entirely.
    if (m_refuseDelete > 0)
        flags << QStringLiteral("BREX_TEST_FTP_REFUSE_DELETE=") + QString::number(m_refuseDelete);
    if (m_logins >= 0)
        flags << QStringLiteral("BREX_TEST_FTP_LOGINS=") + QString::number(m_logins);
    m_port = startPythonServer(m_process, QStringLiteral("ftp_server.py"), {m_home, m_user},
                               QStringLiteral("BREX_TEST_FTP_PASSWORD"), m_password, error, flags);
    return m_port > 0;
}

// Beside the home folder, so the clients never see it.
QString FtpServer::commandLog() const { return QDir::cleanPath(m_home) + QStringLiteral(".commands"); }

QStringList FtpServer::receivedCommands() const
{
    QFile log(commandLog());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace brex::test
