#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace brex::test {

// A real SMTP server (aiosmtpd run by /usr/bin/python3) on 127.0.0.1 and a free port. It accepts a message
// only after a login with the given user and password (allowed without TLS), and saves each message in
// its folder: messages() describes them (envelope, login, subject, text, attachments saved as files).
// With a certificate and key it offers STARTTLS. Stopped when the object goes away.
class SmtpServer {
public:
    SmtpServer(const QString &folder, const QString &user, const QString &password);
    ~SmtpServer();
    SmtpServer(const SmtpServer &) = delete;
    SmtpServer &operator=(const SmtpServer &) = delete;

    bool start(QString *error = nullptr);
    // Offers STARTTLS with this certificate (PEM files); call before start().
    void useTls(const QString &certificateFile, const QString &keyFile)
    {
        m_certificate = certificateFile;
        m_key = keyFile;
    }
    // Refuses these recipients at RCPT (550), so a message to them is not sent; call before start().
    void refuseRecipients(const QStringList &addresses) { m_refused = addresses; }
    int port() const { return m_port; }

    // Descriptions of the messages received so far, in order of arrival. Keys: mail_from, rcpt_tos (array),
    // login, tls, subject, from, to, body, attachments (array of {name, file, type}).
    QList<QJsonObject> messages() const;
    // The logins received so far, accepted or not: "tls" for one over TLS, "clear" for one in clear.
    QStringList logins() const;

private:
    QString m_folder;
    QString m_user;
    QString m_password;
    QString m_certificate;
    QString m_key;
    QStringList m_refused;
    QProcess m_process;
    int m_port = 0;
};

// A certificate and key for 127.0.0.1 made with openssl in the folder (cert.pem, key.pem); false when openssl
// could not make them. Trusted by the program's TLS connections only through SSL_CERT_FILE (TrustedCertificate).
bool makeTestCertificate(const QString &folder, QString *certificate, QString *key);

// Makes the program's TLS connections trust a certificate while it lives (SSL_CERT_FILE), as if a known
// authority had signed it.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QString &certificate);
    ~TrustedCertificate();
    TrustedCertificate(const TrustedCertificate &) = delete;
    TrustedCertificate &operator=(const TrustedCertificate &) = delete;

private:
    QByteArray m_old;
    bool m_had = false;
};

} // namespace brex::test
