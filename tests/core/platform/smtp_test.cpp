// The mail sender against a real SMTP server on 127.0.0.1 that requires a login.

#include "core/platform/smtp.h"
#include "support/fixture.h"
#include "support/smtp_server.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <memory>

namespace brex::platform {
namespace {

const QString kUser = QStringLiteral("negozio@example.com");
const QString kPassword = QStringLiteral("Posta-segreta_3");

class SmtpTest : public test::BrexTest {
protected:
    bool startServer(const QString &certificate = {}, const QString &key = {})
    {
        m_server = std::make_unique<test::SmtpServer>(tempPath(QStringLiteral("posta")), kUser, kPassword);
        if (!certificate.isEmpty())
            m_server->useTls(certificate, key);
        QString error;
        const bool ok = m_server->start(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    void TearDown() override
    {
        m_server.reset();
        BrexTest::TearDown();
    }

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

    const QList<QJsonObject> messages = m_server->messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages.first();
    EXPECT_EQ(m.value(QStringLiteral("login")).toString(), kUser);
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("negozio@example.com"));
    EXPECT_EQ(m.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("agente@example.com")});
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), subject);
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), body);
    const QJsonArray attachments = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments.first().toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("name")).toString(), QStringLiteral("ORDINE.PDF"));
    EXPECT_EQ(attachment.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
    QFile saved(attachment.value(QStringLiteral("file")).toString());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pdf);
}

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
        int code; // 0: any failure code of the transfer
        QString text;
    };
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
        EXPECT_TRUE(error.contains(c.text)) << error.toStdString();
        EXPECT_FALSE(error.contains(kPassword));
    }
    EXPECT_TRUE(m_server->messages().isEmpty());
}

TEST_F(SmtpTest, AServerCertificateThatCannotBeVerifiedStopsTheSending)
{
    // A server offering STARTTLS with a certificate no authority signed: the password must not go out.
    const QString cert = tempPath(QStringLiteral("cert.pem"));
    const QString key = tempPath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    const int made = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit ? openssl.exitCode() : -1;
    ASSERT_EQ(made, 0) << "openssl could not make the test certificate";
    ASSERT_TRUE(startServer(cert, key));
    SmtpSender s = sender();
    QString error;
    EXPECT_NE(s.send(kUser, QStringLiteral("agente@example.com"), QStringLiteral("Prova"), QStringLiteral("Testo"), QString(), &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("certificato del server di posta non valido"))) << error.toStdString();
    EXPECT_TRUE(m_server->messages().isEmpty());
}

} // namespace
} // namespace brex::platform
