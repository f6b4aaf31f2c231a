// The mail sender against a real SMTP server on 127.0.0.1 that requires a login.

#include "core/platform/settings.h"
#include "core/platform/smtp.h"
#include "support/fixture.h"
#include "support/smtp_server.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <memory>

namespace brex::platform {
namespace {

// The one account the test server accepts. sender() logs in with it by default, and the tests
// compare the server's recorded login, and the error texts, against these values.
const QString kUser = QStringLiteral("negozio@example.com");
const QString kPassword = QStringLiteral("Posta-segreta_3");

// Each test starts its own server through startServer and builds senders aimed at it through
// sender(). The server keeps what it received (messages, logins), which the tests read back after
// send returns.
class SmtpTest : public test::BrexTest {
protected:
    // An empty certificate gives a plain server. With a certificate and key, useTls is called
    // before start, so the server comes up already set for TLS. A distinct folder lets a second
    // server run beside the first. The result is also returned so callers can ASSERT_TRUE on it,
    // while the EXPECT prints the server's own error text.
    bool startServer(const QString &certificate = {}, const QString &key = {}, const QString &folder = QStringLiteral("posta"))
    {
        m_server = std::make_unique<test::SmtpServer>(tempPath(folder), kUser, kPassword);
        if (!certificate.isEmpty())
            m_server->useTls(certificate, key);
        QString error;
        const bool ok = m_server->start(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    void TearDown() override
    {
        // The server is destroyed before the base fixture's teardown runs. If a test moved the
        // server out of m_server, this reset does nothing.
        m_server.reset();
        BrexTest::TearDown();
    }

    // Reads the port from m_server, so startServer must have succeeded first. The password
    // parameter lets a case log in with a wrong one.
    SmtpSender sender(const QString &password = kPassword) const
    {
        SmtpSender s;
        s.setServer(QStringLiteral("127.0.0.1"));
        s.setPort(m_server->port());
        s.setUsername(kUser);
        s.setPassword(password);
        s.setAuthenticate(true);
        return s;
    }

    std::unique_ptr<test::SmtpServer> m_server;
};

TEST_F(SmtpTest, AMessageWithItsAttachmentArrivesAfterTheLogin)
{
    ASSERT_TRUE(startServer());
    const QByteArray pdf("%PDF-1.4\n\x00\xff\xfe binario\n%%EOF", 31);
    writeHostFile(QStringLiteral("c/Brex/ORDINE.PDF"), pdf);
    const QString subject = QStringLiteral("Ordine + 231118.001 - 18/11/2023 - 09:41 Negozio: 123");
    const QString body = QStringLiteral("Questo ordine è stato inviato dal cliente SUPERMERCATO ROSSI");

    QString error = QStringLiteral("resta da prima");
    SmtpSender s = sender();
    EXPECT_EQ(s.send(QStringLiteral("negozio@example.com"), QStringLiteral("agente@example.com"), subject, body,
                     QStringLiteral("c:\\brex\\ORDINE.PDF"), &error),
              0)
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    // One JSON object per message received. It records the login used, the envelope sender and
    // recipients, the decoded subject and body, and attachments saved to files.
    const QList<QJsonObject> messages = m_server->messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages.first();
    EXPECT_EQ(m.value(QStringLiteral("login")).toString(), kUser);
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("negozio@example.com"));
    EXPECT_EQ(m.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("agente@example.com")});
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), subject);
    // Trimmed, so only whitespace at the ends may differ from the body that was sent.
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), body);
    const QJsonArray attachments = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments.first().toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("name")).toString(), QStringLiteral("ORDINE.PDF"));
    EXPECT_EQ(attachment.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
    // "file" is where the server saved the decoded attachment, so its bytes can be compared with
    // the original.
    QFile saved(attachment.value(QStringLiteral("file")).toString());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pdf);
}

// The subject mixes accented letters, the euro sign and a dash, and is long. It must reach the
// server decoded back to exactly the same text. The body is empty here.
TEST_F(SmtpTest, AnAccentedSubjectArrivesIntact)
{
    ASSERT_TRUE(startServer());
    writeHostFile(QStringLiteral("c/Brex/O231118.001"), "A000123\r\n");
    const QString subject = QStringLiteral("Perché l'ordine è già partito? Sì, però c'è un € di differenza — lungo abbastanza da andare a capo");
    SmtpSender s = sender();
    QString error;
    ASSERT_EQ(s.send(kUser, QStringLiteral("cedi@example.com"), subject, QString(), QStringLiteral("c:\\brex\\O231118.001"), &error), 0)
        << error.toStdString();
    const QList<QJsonObject> messages = m_server->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().value(QStringLiteral("subject")).toString(), subject);
    EXPECT_EQ(messages.first().value(QStringLiteral("attachments")).toArray().first().toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("O231118.001"));
}

TEST_F(SmtpTest, FailuresAreReportedWithACodeAndATextAndSendNothing)
{
    ASSERT_TRUE(startServer());
    writeHostFile(QStringLiteral("c/Brex/ORDINE.PDF"), "%PDF");
    struct Case {
        const char *name;
        QString password;
        QString to;
        QString attachment;
        // With code 0 only a non-zero result is required, because a refused login may be reported
        // with whatever code the transfer fails with.
        int code; // 0: any failure code of the transfer
        QString text;
    };
    // A wrong password fails at login. A missing file is caught as kSmtpAttachmentUnreadable. An
    // empty recipient and one carrying CR LF followed by a second RCPT TO both give
    // kSmtpBadSettings, so the extra command never reaches the server.
    const Case cases[] = {
        {"wrong password", QStringLiteral("sbagliata"), QStringLiteral("agente@example.com"), QStringLiteral("C:\\Brex\\ORDINE.PDF"),
         0, QStringLiteral("accesso negato")},
        {"missing attachment", kPassword, QStringLiteral("agente@example.com"), QStringLiteral("C:\\Brex\\MANCA.PDF"),
         kSmtpAttachmentUnreadable, QStringLiteral("Allegato non trovato: MANCA.PDF")},
        {"no recipient", kPassword, QString(), QStringLiteral("C:\\Brex\\ORDINE.PDF"), kSmtpBadSettings,
         QStringLiteral("Indirizzo del destinatario non valido")},
        {"recipient with a line break", kPassword, QStringLiteral("a@example.com>\r\nRCPT TO:<b@example.com"),
         QStringLiteral("C:\\Brex\\ORDINE.PDF"), kSmtpBadSettings, QStringLiteral("Indirizzo del destinatario non valido")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSender s = sender(c.password);
        QString error;
        const int rc = s.send(kUser, c.to, QStringLiteral("Prova"), QStringLiteral("Testo"), c.attachment, &error);
        EXPECT_NE(rc, 0);
        if (c.code != 0) {
            EXPECT_EQ(rc, c.code);
        }
        // Every failure text must name the cause and must never contain the password, even when
        // the login itself was refused.
        EXPECT_TRUE(error.contains(c.text)) << error.toStdString();
        EXPECT_FALSE(error.contains(kPassword));
    }
    // Checked once after all four cases: none of the failures delivered anything.
    EXPECT_TRUE(m_server->messages().isEmpty());
}

TEST_F(SmtpTest, AServerCertificateThatCannotBeVerifiedStopsTheSending)
{
    // A server offering STARTTLS with a certificate no authority signed: the password must not go out.
    QString cert, key;
    ASSERT_TRUE(test::makeTestCertificate(tempPath(QStringLiteral("certificato")), &cert, &key))
        << "openssl could not make the test certificate";
    // The server offers STARTTLS with the self-made certificate. logins() staying empty shows the
    // sender stops before sending AUTH.
    ASSERT_TRUE(startServer(cert, key));
    SmtpSender s = sender();
    QString error;
    // An empty attachment path sends without an attachment; the later TLS cases succeed this way.
    EXPECT_NE(s.send(kUser, QStringLiteral("agente@example.com"), QStringLiteral("Prova"), QStringLiteral("Testo"), QString(), &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("certificato del server di posta non valido"))) << error.toStdString();
    EXPECT_TRUE(m_server->messages().isEmpty());
    EXPECT_TRUE(m_server->logins().isEmpty());
}

TEST_F(SmtpTest, TheTlsSettingDecidesWhetherTheLoginMayGoInClear)
{
    // Two servers: one without TLS, one offering STARTTLS with a certificate the sender trusts.
    QString cert, key;
    ASSERT_TRUE(test::makeTestCertificate(tempPath(QStringLiteral("certificato")), &cert, &key));
    const test::TrustedCertificate trusted(cert);
    ASSERT_TRUE(startServer());
    // The plain server is moved out so startServer can fill m_server again. The separate folder
    // keeps the two servers' messages apart. Both servers are destroyed when these locals go out
    // of scope.
    std::unique_ptr<test::SmtpServer> plain = std::move(m_server);
    ASSERT_TRUE(startServer(cert, key, QStringLiteral("posta-tls")));
    std::unique_ptr<test::SmtpServer> protectedServer = std::move(m_server);

    const QString refusal = QStringLiteral(
        "Invio della posta non riuscito, il server di posta non offre la connessione protetta (TLS) richiesta dalle "
        "impostazioni: utente e password non sono stati inviati");
    struct Case {
        const char *setting; // smtp/tls; null = not set
        bool serverTls;
        bool callerRequires; // mailsend's -starttls
        const char *login;   // what the server received: "clear", "tls", or null for nothing (not sent)
    };
    // Against the plain server, an unset setting or "try" lets the login go in clear. "required"
    // in any case or with spaces, any other word, or requireTls() from the caller all withhold it.
    // Against the TLS server every case logs in over TLS.
    const Case cases[] = {
        {nullptr, false, false, "clear"}, {"try", false, false, "clear"},   {"required", false, false, nullptr},
        {" Required ", false, false, nullptr}, {"obbligatorio", false, false, nullptr}, {"try", false, true, nullptr},
        {nullptr, true, false, "tls"},    {"required", true, false, "tls"}, {"try", true, true, "tls"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(none)") + (c.serverTls ? ", TLS server" : ", plain server")
                     + (c.callerRequires ? ", required by the caller" : ""));
        if (c.setting)
            setSetting(QStringLiteral("smtp/tls"), QString::fromLatin1(c.setting));
        else
            removeSetting(QStringLiteral("smtp/tls"));
        // Any value other than exactly "try" counts as required. For example " Required " gives
        // true and "try" gives false.
        EXPECT_EQ(smtpTlsRequired(), c.setting && QByteArray(c.setting) != "try");
        test::SmtpServer &server = c.serverTls ? *protectedServer : *plain;
        // Both servers serve every case and keep what earlier cases left, so the checks below look
        // only at what this case added.
        const qsizetype messagesBefore = server.messages().size();
        const qsizetype loginsBefore = server.logins().size();

        // Built by hand to pick the server for each case. setAuthenticate is not called, yet the
        // expected logins show that credentials are still sent.
        SmtpSender s;
        s.setServer(QStringLiteral("127.0.0.1"));
        s.setPort(server.port());
        s.setUsername(kUser);
        s.setPassword(kPassword);
        if (c.callerRequires)
            s.requireTls();
        QString error;
        const int rc = s.send(kUser, QStringLiteral("agente@example.com"), QStringLiteral("Prova"), QStringLiteral("Testo"),
                              QString(), &error);
        // Each entry names how a login arrived, "clear" or "tls"; mid() drops those left by
        // earlier cases.
        const QStringList logins = server.logins().mid(loginsBefore);
        if (!c.login) {
            EXPECT_NE(rc, 0);
            // The refusal must match word for word, and neither a login nor a message may have
            // reached the server.
            EXPECT_EQ(error, refusal);
            EXPECT_TRUE(logins.isEmpty()) << logins.join(u' ').toStdString();
            EXPECT_EQ(server.messages().size(), messagesBefore);
            continue;
        }
        EXPECT_EQ(rc, 0) << error.toStdString();
        EXPECT_EQ(logins, QStringList{QLatin1String(c.login)});
        ASSERT_EQ(server.messages().size(), messagesBefore + 1);
        // The "tls" field tells whether the message came over the protected connection, which must
        // match the server the case used.
        EXPECT_EQ(server.messages().last().value(QStringLiteral("tls")).toBool(), c.serverTls);
    }
}

TEST_F(SmtpTest, AnAttachmentNameWithALineEndIsRefused)
{
    // The file exists under that name: the name would go into the attachment's Content-Disposition line.
    ASSERT_TRUE(startServer());
    for (const char *name : {"ORDINE\r\nX-Iniettato: si.PDF", "ORDINE\nX-Iniettato: si.PDF", "ORDINE\rX.PDF", "ORDINE\tX.PDF"}) {
        // Percent-encoding keeps the control characters readable in the trace.
        SCOPED_TRACE(QByteArray(name).toPercentEncoding().toStdString());
        writeHostFile(QStringLiteral("c/Brex/") + QString::fromLatin1(name), "%PDF");
        SmtpSender s = sender();
        QString error;
        EXPECT_EQ(s.send(kUser, QStringLiteral("agente@example.com"), QStringLiteral("Prova"), QStringLiteral("Testo"),
                         QStringLiteral("C:\\Brex\\") + QString::fromLatin1(name), &error),
                  kSmtpBadSettings);
        EXPECT_EQ(error, QStringLiteral("Nome dell'allegato non valido: contiene un a capo o un carattere di controllo"));
    }
    EXPECT_TRUE(m_server->messages().isEmpty());
    EXPECT_TRUE(m_server->logins().isEmpty());
}

} // namespace
} // namespace brex::platform
