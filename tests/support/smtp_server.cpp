/*
 * Runs the test SMTP script through the shared startPythonServer and reads back what the script
 * records in its folder: one numbered JSON file per message and a log of logins. It also makes a
 * throwaway certificate with openssl and points SSL_CERT_FILE at it for as long as a
 * TrustedCertificate lives.
 */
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
    // The refusal option goes ahead of the positional arguments, giving "--refuse=a@x,b@y", then
    // the folder, then the user.
    if (!m_refused.isEmpty())
        args.prepend(QStringLiteral("--refuse=") + m_refused.join(QLatin1Char(',')));
    // The certificate and key become the third and fourth positional arguments; with no
    // certificate, the key is not passed either.
    if (!m_certificate.isEmpty())
        args << m_certificate << m_key;
    m_port = startPythonServer(m_process, QStringLiteral("smtp_server.py"), args,
                               QStringLiteral("BREX_TEST_SMTP_PASSWORD"), m_password, error);
    return m_port > 0;
}

QList<QJsonObject> SmtpServer::messages() const
{
    QList<QJsonObject> result;
    // Reads 1.json, 2.json and so on, and stops at the first missing number, so a gap hides every
    // later message.
    for (int n = 1;; ++n) {
        QFile file(m_folder + QStringLiteral("/%1.json").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            break;
        // A file that does not hold a JSON object adds an empty object instead of stopping the
        // loop.
        result << QJsonDocument::fromJson(file.readAll()).object();
    }
    return result;
}

QStringList SmtpServer::logins() const
{
    QFile file(m_folder + QStringLiteral("/logins.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool makeTestCertificate(const QString &folder, QString *certificate, QString *key)
{
    QDir().mkpath(folder);
    *certificate = folder + QStringLiteral("/cert.pem");
    *key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), *key, QStringLiteral("-out"), *certificate, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Success needs all three: the run ends within 30 seconds, it does not crash, and it exits
    // with code 0; output goes to the null device so the pipes never fill.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

TrustedCertificate::TrustedCertificate(const QString &certificate)
    : m_old(qgetenv("SSL_CERT_FILE")), m_had(qEnvironmentVariableIsSet("SSL_CERT_FILE"))
{
    qputenv("SSL_CERT_FILE", QFile::encodeName(certificate));
}

TrustedCertificate::~TrustedCertificate()
{
    if (m_had)
        qputenv("SSL_CERT_FILE", m_old);
    else
        qunsetenv("SSL_CERT_FILE");
}

} // namespace brex::test
