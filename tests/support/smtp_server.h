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

} // namespace brex::test
