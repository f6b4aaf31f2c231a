#pragma once

// Sends one e-mail with at most one attachment through an SMTP server, over libcurl, in place of the
// mail component the order transmission used. Settings first (server, port, the two options, user,
// password), then send(): result 0 means sent, anything else means not sent and errorText says why.
//
// TLS: port 465, or implicit TLS switched on, connects with TLS from the start (smtps://); otherwise the
// connection moves to TLS with STARTTLS whenever the server offers it. Certificates are verified. When TLS
// is required (the settings file's smtp/tls, or requireTls()), a server that does not offer it is left
// before the account and password are sent.

#include <QString>

namespace brex::platform {

// Environment variable through which a batch started by the program receives the mail password, so the
// password never stands in the batch file or on a command line.
inline constexpr char kMailPasswordEnvironment[] = "BREX_MAIL_PASSWORD";

inline constexpr int kSmtpBadSettings = 901;
inline constexpr int kSmtpAttachmentUnreadable = 902;

// Whether the settings file's smtp/tls demands TLS before the login: "try" (the default) uses it when the
// server offers it and otherwise logs in in clear; "required", or any other value, never sends the account
// and password over an unprotected connection.
bool smtpTlsRequired();

class SmtpSender {
public:
    void setServer(const QString &server) { m_server = server; }
    QString server() const { return m_server; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setUsername(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    // Log in with user name and password (the component's first option, switched on by the senders).
    void setAuthenticate(bool on) { m_authenticate = on; }
    // TLS from the first byte whatever the port (the component's second option, left off by the senders).
    void setImplicitTls(bool on) { m_implicitTls = on; }
    // TLS required whatever the settings file says (mailsend's -starttls). The settings file can demand it
    // as well; no caller can waive it.
    void requireTls() { m_requireTls = true; }

    // Result: 0 sent; kSmtpBadSettings when server, addresses or the attachment's name (a control character)
    // are not usable; kSmtpAttachmentUnreadable;
    // any other value is the transfer's failure code. errorText gets an Italian description (never the
    // password).
    int send(const QString &from, const QString &to, const QString &subject, const QString &body,
             const QString &attachmentWindowsPath, QString *errorText = nullptr);

    // The same with the attachment given as a host path (the batch runner maps paths itself).
    int sendWithHostAttachment(const QString &from, const QString &to, const QString &subject, const QString &body,
                               const QString &attachmentHostPath, const QString &attachmentName,
                               QString *errorText = nullptr);

private:
    QString m_server;
    int m_port = 25;
    QString m_user;
    QString m_password;
    bool m_authenticate = true;
    bool m_implicitTls = false;
    bool m_requireTls = false;
};

} // namespace brex::platform
