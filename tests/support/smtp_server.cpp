#include "support/smtp_server.h"

#include "support/ftp_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace brex::test {

SmtpServer::SmtpServer(const QString &folder, const QString &user, const QString &password)
    : m_folder(folder), m_user(user), m_password(password)
{
}

SmtpServer::~SmtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SmtpServer::start(QString *error)
{
    QDir().mkpath(m_folder);
    QStringList args{m_folder, m_user};
    if (!m_refused.isEmpty())
        args.prepend(QStringLiteral("--refuse=") + m_refused.join(QLatin1Char(',')));
    if (!m_certificate.isEmpty())
        args << m_certificate << m_key;
    m_port = startPythonServer(m_process, QStringLiteral("smtp_server.py"), args,
                               QStringLiteral("BREX_TEST_SMTP_PASSWORD"), m_password, error);
    return m_port > 0;
}

QList<QJsonObject> SmtpServer::messages() const
{
    QList<QJsonObject> result;
    for (int n = 1;; ++n) {
        QFile file(m_folder + QStringLiteral("/%1.json").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            break;
        result << QJsonDocument::fromJson(file.readAll()).object();
    }
    return result;
}

} // namespace brex::test
