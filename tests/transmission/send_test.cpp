// "Invia ordine" in mode 0: the order mailed through the SMTP sender to a real server on 127.0.0.1, or
// through the batch of the command-line mail sender, and the order marked transmitted only when it went out.

#include "transmission/invio_bat.h"
#include "transmission/order_mail.h"
#include "transmission/trxord.h"

#include "core/platform/launcher.h"
#include "core/platform/settings.h"
#include "core/platform/smtp.h"
#include "core/values/textfile.h"
#include "support/program_output.h"
#include "support/smtp_server.h"
#include "transmission_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace brex::transmission::test {
namespace {

using platform::MsgIcon;

const QString kUser = QStringLiteral("negozio@brex.test");
const QString kPassword = QStringLiteral("s3gr3t0-posta");
const QString kPdf = QStringLiteral("C:\\brex\\ORDINE.PDF");
const QString kOrderFile = QStringLiteral("c:\\brex\\O240315.012");
const QString kSubject = QStringLiteral("Ordine + 240315.012 - 15/03/2024 - 09:41 Negozio: 123");
const QString kBody = QStringLiteral("Questo ordine è stato inviato dal cliente MARKET ROSSI                        In "
                                     "data 15/03/2024  alle ore 09:41:07");
const QString kNotSent = QStringLiteral("ATTENZIONE.... L'ORDINE NON E' STATO INVIATO ");

class SendTest : public TransmissionTest {
protected:
    void TearDown() override
    {
        setOrderMailSend({});
        m_server.reset();
        TransmissionTest::TearDown();
    }

    // The test SMTP server, refusing the given recipients.
    bool startServer(const QStringList &refused = {})
    {
        // A folder of its own for each server, so each counts only its messages.
        m_folder = tempPath(QStringLiteral("posta%1").arg(++m_servers));
        // The server saves what it receives into this server's folder and accepts a login only
        // with kUser and kPassword, so a wrong store password fails the login.
        m_server = std::make_unique<brex::test::SmtpServer>(m_folder, kUser, kPassword);
        // Each listed address is rejected when given as a recipient, so a test can fail the first
        // message or only a later one.
        m_server->refuseRecipients(refused);
        QString error;
        // Start can fail. The EXPECT prints the server's reason and the caller ASSERTs on the
        // returned flag, so a test stops before it sends to nothing.
        const bool ok = m_server->start(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Received messages come back in arrival order as JSON objects. The tests read rcpt_tos,
    // login, mail_from, subject, body and attachments from them.
    QList<QJsonObject> received() const { return m_server->messages(); }

    // Order 12 of 2024 handed over by a store that mails through this server (mode 0, route by `cash`), with
    // a line of an existing article and one of an article no longer there.
    void addOrder(int cash, const brex::test::Fields &more = {})
    {
        // The key cash picks the send route: 0 is the SMTP sender, 1 is the batch, and 2 is the
        // window used by Trxord2Test. smtp is the running server's port, or 25 when none is
        // started. postad is the first recipient, and telefono1 and telefono2 add further ones.
        // Callers pass keys that are already here, such as smtp, passm or telefono1, to give them
        // another value.
        brex::test::Fields f{{QStringLiteral("cash"), cash},
                             {QStringLiteral("cedi"), 1},
                             {QStringLiteral("riferi"), QStringLiteral("M123X")},
                             {QStringLiteral("server"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("smtp"), m_server ? m_server->port() : 25},
                             {QStringLiteral("postad"), QStringLiteral("agente@brex.test")},
                             {QStringLiteral("postam"), kUser},
                             {QStringLiteral("passm"), kPassword}};
        f.append(more);
        // Both the order number and the year are needed here: the expected subject and the order
        // file name build on 12, and the window test shows both.
        addHandedOverStore(12, 2024, f);
        // Mode 0 routes by the store's cash field. rifcli matches the store's riferi value.
        mod().parneg.modmail = 0;
        mod().parneg.rifcli = QStringLiteral("M123X");
        // The header starts unsent ("I"). The first line's 3 packages and 18 pieces become the
        // article's quantiuo and colliuo once the order is marked. The second line names an
        // article that has no row.
        addHeader();
        addArticle(42, QStringLiteral("ACQUA"));
        addLine({.bns = 1, .article = 42, .packages = 3, .pieces = 18});
        addLine({.bns = 2, .article = 77, .packages = 2, .pieces = 4});
    }
    // "Crea file " then "Invia ordine".
    Trxord *createAndSend()
    {
        // creaFile writes the order file and the PDF. The message list is cleared after it, so the
        // checks count only the boxes shown by the send.
        Trxord *w = creaFile();
        messages().clear();
        // Command3 is the "Invia ordine" button.
        button(w, QStringLiteral("Command3"))->click();
        return w;
    }

    // fl3ts in the single testa row reads "I" while the order is unsent and "T" once it is marked.
    static QString header() { return queryValue(QStringLiteral("SELECT fl3ts FROM testa"), QStringLiteral("fl3ts")).toString(); }
    static int linesSent()
    {
        // Counts the movimenti rows with bflag3 set. Both of the order's lines flagged gives 2.
        return queryValue(QStringLiteral("SELECT count(*) AS n FROM movimenti WHERE bflag3 <> 0"), QStringLiteral("n")).toInt();
    }
    static QVariant article(const QString &field)
    {
        // Reads a field of article 42, the only article row. A null field comes back as an invalid
        // QVariant, which expectNothingMarked relies on for datauo.
        return queryValue(QStringLiteral("SELECT %1 FROM articolo WHERE codart = 42").arg(field), field);
    }
    void expectNothingMarked()
    {
        // An unmarked order leaves all three places untouched: the header flag, the line flags and
        // the article's last-order fields.
        EXPECT_EQ(header(), QStringLiteral("I"));
        EXPECT_EQ(linesSent(), 0);
        EXPECT_FALSE(article(QStringLiteral("datauo")).isValid());
    }
    void expectMarked()
    {
        EXPECT_EQ(header(), QStringLiteral("T"));
        EXPECT_EQ(linesSent(), 2);
        // 3 and 18 are the packages and pieces of the order's first line. The date and the time of
        // the last order are stored in two fields: the date at midnight, and the time read from a
        // separate date-time.
        EXPECT_EQ(article(QStringLiteral("quantiuo")).toDouble(), 3);
        EXPECT_EQ(article(QStringLiteral("colliuo")).toDouble(), 18);
        EXPECT_EQ(article(QStringLiteral("datauo")).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        EXPECT_EQ(article(QStringLiteral("orauo")).toDateTime().time(), QTime(9, 41, 7));
    }
    static QStringList recipients(const QList<QJsonObject> &messages)
    {
        QStringList out;
        // Only the first recipient of each message is taken. Every send here addresses one
        // recipient per message, so the list reads as the order of the addresses.
        for (const QJsonObject &m : messages)
            out << m.value(QStringLiteral("rcpt_tos")).toArray().at(0).toString();
        return out;
    }
    static QByteArray attachment(const QJsonObject &message)
    {
        // This is the file the server saved for the first attachment. An unreadable file gives
        // empty bytes, so a missing attachment fails the comparison instead of aborting the test.
        QFile f(message.value(QStringLiteral("attachments")).toArray().at(0).toObject().value(QStringLiteral("file")).toString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Recreated by startServer and reset at the end of a case or in TearDown. A test that never
    // starts one leaves it null, and addOrder then falls back to port 25.
    std::unique_ptr<brex::test::SmtpServer> m_server;
    QString m_folder;
    // Counts the servers started in one test so that each gets its own folder, named posta1,
    // posta2 and so on.
    int m_servers = 0;
};

// --- the SMTP route -----------------------------------------------------------------------------------------

TEST_F(SendTest, TheOrderGoesToTheThreeAddressesAndIsMarked)
{
    ASSERT_TRUE(startServer());
    // telefono1 and telefono2 add two further addresses to the agent's.
    addOrder(0, {{QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")},
                 {QStringLiteral("telefono2"), QStringLiteral("copia@brex.test")}});
    Trxord *w = createAndSend();

    const QList<QJsonObject> got = received();
    // One message goes to each address: the agent first, then telefono1, then telefono2.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(recipients(got), (QStringList{QStringLiteral("agente@brex.test"), QStringLiteral("cedi@brex.test"),
                                            QStringLiteral("copia@brex.test")}));
    for (const QJsonObject &m : got) {
        EXPECT_EQ(m.value(QStringLiteral("login")).toString(), kUser);
        EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), kUser);
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), kSubject);
        EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), kBody);
    }
    // The agent and telefono2 get the PDF, while telefono1 gets the order file.
    EXPECT_EQ(attachment(got.at(0)), fileBytes(kPdf));
    EXPECT_EQ(attachment(got.at(1)), fileBytes(kOrderFile));
    EXPECT_EQ(attachment(got.at(2)), fileBytes(kPdf));
    // The saved PDF is turned into text by an external program to show that it is the print of
    // order 12.
    const QString pdfFile =
        got.at(0).value(QStringLiteral("attachments")).toArray().at(0).toObject().value(QStringLiteral("file")).toString();
    EXPECT_TRUE(brex::test::runProgram(QStringLiteral("pdftotext"), {pdfFile, QStringLiteral("-")})
                    .simplified().contains(QStringLiteral("Numero Ordine 12")));

    expectMarked();
    // The line of the article no longer there is flagged all the same (counted above) and adds no article.
    EXPECT_EQ(queryValue(QStringLiteral("SELECT count(*) AS n FROM articolo"), QStringLiteral("n")).toInt(), 1);
    const QStringList lines = statusLines(w);
    // The last three status lines name the further addresses first and the agent last. Their
    // uneven spacing is part of the expected text.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("L'ordine  è  stato inviato al seguente indirizzo cedi@brex.test"),
                           QStringLiteral("L'ordine è stato inviato al seguente indirizzo copia@brex.test"),
                           QStringLiteral("L'ordine è stato inviato al seguente indirizzo  agente@brex.test")}));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, QStringLiteral("L'ORDINE E' STATO INVIATO CON SUCCESSO"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
    // Once the send succeeds the trxord window closes, and settle lets that close take effect.
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
}

TEST_F(SendTest, AFirstMessageRefusedMarksNothingAndSendsNoOther)
{
    // Each case makes the first message, the agent's, fail: either through a login the server
    // rejects or through the agent address being refused.
    struct Case {
        const char *name;
        QString password;
        QStringList refused;
    };
    const Case cases[] = {
        {"wrong password", QStringLiteral("sbagliata"), {}},
        {"recipient refused", kPassword, {QStringLiteral("agente@brex.test")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per case gives a new folder, so received() sees only this case's messages.
        ASSERT_TRUE(startServer(c.refused));
        clearOrders();
        addOrder(0, {{QStringLiteral("passm"), c.password},
                     {QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")}});
        Trxord *w = createAndSend();

        // Nothing arrives at all, so after the agent's message fails the one to telefono1 is not
        // tried.
        EXPECT_TRUE(received().isEmpty());
        const QStringList lines = statusLines(w);
        ASSERT_GE(lines.size(), 2);
        EXPECT_FALSE(lines.at(lines.size() - 2).isEmpty()); // the sender's reason
        EXPECT_EQ(lines.last(), kNotSent);
        ASSERT_EQ(messages().records().size(), 1);
        // The box text is not kNotSent: it has more dots and no blank after them.
        EXPECT_EQ(messages().records().at(0).text, QStringLiteral("ATTENZIONE......L'ORDINE NON E' STATO INVIATO "));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        expectNothingMarked();
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
        // The server and the transmission state are reset so that the next case starts from
        // scratch.
        m_server.reset();
        mod().trasm = Trasm();
    }
}

TEST_F(SendTest, ARefusedFurtherAddressKeepsTheOrderMarkedAndIsNamed)
{
    // Only the first further address is refused.
    ASSERT_TRUE(startServer({QStringLiteral("cedi@brex.test")}));
    addOrder(0, {{QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")},
                 {QStringLiteral("telefono2"), QStringLiteral("copia@brex.test")}});
    Trxord *w = createAndSend();

    // The agent and telefono2 still get their messages, so a refused later address does not stop
    // the ones after it.
    EXPECT_EQ(recipients(received()), (QStringList{QStringLiteral("agente@brex.test"), QStringLiteral("copia@brex.test")}));
    // The order counts as transmitted because the agent's message went out.
    expectMarked();
    const QStringList lines = statusLines(w);
    // kNotSent appears among the status lines, compared without its trailing blank.
    EXPECT_TRUE(lines.contains(kNotSent.trimmed()));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text,
              QStringLiteral("ATTENZIONE: l'ordine è stato inviato a agente@brex.test ma non a: cedi@brex.test"));
    // The warning names the agent as reached and the refused address, with an exclamation icon in
    // place of the information icon of a full success.
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Exclamation);
}

TEST_F(SendTest, WithoutFurtherAddressesOneMessageGoesAndAMissingHeaderStillFlagsTheLines)
{
    ASSERT_TRUE(startServer());
    addOrder(0);
    // Even with the header row deleted, a send marks the lines and the article, as the checks
    // below show.
    brex::test::execRaw(kDb, QStringLiteral("DELETE FROM testa;"));
    createAndSend();
    // With no telefono fields only the agent's message goes out.
    EXPECT_EQ(recipients(received()), QStringList{QStringLiteral("agente@brex.test")});
    EXPECT_EQ(linesSent(), 2);
    EXPECT_EQ(article(QStringLiteral("quantiuo")).toDouble(), 3);
}

TEST_F(SendTest, TheSenderIsSetUpFromTheStoreRecord)
{
    // Pairs a store smtp value with the port the sender should use. Both 0 and null give 25, and
    // any other value is kept.
    struct Case {
        QVariant smtp;
        int port;
    };
    for (const Case &c : {Case{0, 25}, Case{QVariant(), 25}, Case{587, 587}}) {
        SCOPED_TRACE(c.port);
        clearOrders();
        addOrder(0, {{QStringLiteral("smtp"), c.smtp}, {QStringLiteral("server"), QStringLiteral("posta.brex.test")}});
        QList<SmtpSettings> used;
        // Stands in for the real send: it records the settings and returns 0 without contacting
        // any server.
        setOrderMailSend([&](const SmtpSettings &s, const QString &, const QString &, const QString &, const QString &,
                             const QString &, QString *) {
            used << s;
            return 0;
        });
        createAndSend();
        // There is one call because the order has no further addresses.
        ASSERT_EQ(used.size(), 1);
        EXPECT_EQ(used.at(0).server, QStringLiteral("posta.brex.test"));
        EXPECT_EQ(used.at(0).port, c.port);
        EXPECT_EQ(used.at(0).user, kUser);
        EXPECT_EQ(used.at(0).password, kPassword);
        // The sender always logs in, and it never starts with implicit TLS.
        EXPECT_TRUE(used.at(0).authenticate);
        EXPECT_FALSE(used.at(0).implicitTls);
        // The window is reset so that the next case's creaFile starts without the previous trxord.
        platform::windows().reset();
    }
}

// --- the batch route ----------------------------------------------------------------------------------------

TEST_F(SendTest, TheBatchCarriesTheCommandLineButNeverThePassword)
{
    // smtp and user are store values. port and userPiece are what the batch should carry. exitCode
    // is what the recorded launch reports.
    struct Case {
        const char *name;
        QVariant smtp, user;
        QString port, userPiece;
        int exitCode;
    };
    // On this route a store port of 0 becomes 465, not the 25 of the SMTP route. A missing user
    // leaves an empty value after -user.
    const Case cases[] = {
        {"port 0, user", 0, QStringLiteral("utente1"), QStringLiteral("465"), QStringLiteral("utente1"), 0},
        {"port 587, no user", 587, QVariant(), QStringLiteral("587"), QString(), 0},
        {"mail not sent", 25, QVariant(), QStringLiteral("25"), QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearOrders();
        launches().clear();
        // A nonzero exit code stands for mail that was not sent.
        launches().setExitCode(c.exitCode);
        // cash 1 picks the batch route. The store name contains double quotes.
        addOrder(1, {{QStringLiteral("smtp"), c.smtp},
                     {QStringLiteral("user"), c.user},
                     {QStringLiteral("server"), QStringLiteral("posta.brex.test")},
                     {QStringLiteral("dsccliente"), QStringLiteral("MARKET \"ROSSI\"")},
                     {QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")}});
        Trxord *w = createAndSend();

        // These are three CRLF lines. -pass is always an empty quoted value, because the password
        // travels only in the launch environment checked below.
        const QByteArray expected =
            "cd..\r\ncd\\brex\r\nmailsend.exe -to cedi@brex.test -from negozio@brex.test -attach "
            "\"c:\\brex\\O240315.012\" -ssl -port "
            + c.port.toLatin1() + " -auth-login -smtp posta.brex.test -sub \"" + kSubject.toLatin1() + "\" -user "
            + c.userPiece.toLatin1() + " -pass \"\" -log \"c:\\brex\\log.txt\"\r\n";
        EXPECT_EQ(fileBytes(QLatin1String(kInvioBat)), expected);
        // porsmt keeps the port written into the batch.
        EXPECT_EQ(mod().parneg.porsmt, c.port.toInt());
        // Each double quote in the store name becomes a blank. The quoted word therefore gets two
        // blanks before it, plus a trailing blank that trimmedRight drops.
        EXPECT_EQ(mod().parneg.dsccli.trimmedRight(), QStringLiteral("MARKET  ROSSI"));

        // The batch is launched once, with the launch waited for and no arguments. The password
        // sits in the environment variable named by kMailPasswordEnvironment.
        ASSERT_EQ(launches().starts().size(), 1);
        const platform::LaunchRecord &run = launches().starts().at(0);
        EXPECT_TRUE(run.waited);
        EXPECT_EQ(run.program, QLatin1String(kInvioBat));
        EXPECT_TRUE(run.args.isEmpty());
        EXPECT_EQ(run.env.value(QLatin1String(platform::kMailPasswordEnvironment)), kPassword);
        EXPECT_FALSE(fileBytes(QLatin1String(kInvioBat)).contains(kPassword.toLatin1()));

        // Only exit code 0 marks the order and ends with the "all sent" line. Any other code
        // leaves everything unmarked and ends with kNotSent.
        if (c.exitCode == 0) {
            expectMarked();
            EXPECT_EQ(statusLines(w).last(),
                      QStringLiteral("§§§§§§§   TUTTI GLI ORDINI SONO STATI INVIATI     §§§§§§§"));
        } else {
            expectNothingMarked();
            EXPECT_EQ(statusLines(w).last(), kNotSent);
        }
        for (const QString &line : statusLines(w))
            EXPECT_FALSE(line.contains(kPassword));
        // The batch route shows no message box, and its window stays open on success as well as on
        // failure, unlike the SMTP route.
        EXPECT_TRUE(messages().records().isEmpty());
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord")));
        platform::windows().reset();
        mod().parneg.porsmt = 0;
    }
}

TEST_F(SendTest, ValuesThatWouldBreakTheBatchAreRefused)
{
    struct Case {
        const char *name;
        QString field;
        QVariant value;
    };
    // Each case gives one store field a value that would split the batch command or leave it
    // without a recipient. The expected refusal names that field.
    const Case cases[] = {
        {"recipient with a blank", QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test -to altro@x.it")},
        {"server with a line break", QStringLiteral("server"), QStringLiteral("posta.brex.test\r\ndel *.*")},
        {"no recipient", QStringLiteral("telefono1"), QVariant()},
        {"user with a quote", QStringLiteral("user"), QStringLiteral("ut\"ente")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearOrders();
        // The batch file is removed first so that the exists check below shows no new batch was
        // written.
        platform::removeFile(QLatin1String(kInvioBat));
        launches().clear();
        messages().clear();
        // The case's value follows a valid telefono1, and the telefono1 cases change it.
        brex::test::Fields f{{QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")}};
        f.append({c.field, c.value});
        addOrder(1, f);
        createAndSend();
        // One critical box names the field without the password. No batch is written, nothing is
        // launched and nothing is marked.
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_TRUE(messages().records().at(0).text.contains(c.field));
        EXPECT_FALSE(messages().records().at(0).text.contains(kPassword));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        EXPECT_FALSE(platform::exists(QLatin1String(kInvioBat)));
        EXPECT_TRUE(launches().starts().isEmpty());
        expectNothingMarked();
        platform::windows().reset();
        mod().trasm = Trasm();
    }
}

TEST_F(SendTest, TheBatchRunnerMailsTheOrderFileAndOnlyThenIsItMarked)
{
    // With the launcher set to nullptr the batch is not recorded, as it is above, but run by
    // brexbat against the test server.
    configureBrexbat();
    platform::setLauncher(nullptr);
    // The wrong password comes first, then the right one, each with its own server and folder.
    for (bool rightPassword : {false, true}) {
        SCOPED_TRACE(rightPassword);
        ASSERT_TRUE(startServer());
        clearOrders();
        addOrder(1, {{QStringLiteral("user"), kUser},
                     {QStringLiteral("passm"), rightPassword ? kPassword : QStringLiteral("sbagliata")},
                     {QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")}});
        Trxord *w = createAndSend();

        // The mail log must contain neither password, whichever one was used.
        const QString log = QString::fromLatin1(fileBytes(QLatin1String(kMailLog)));
        EXPECT_FALSE(log.contains(kPassword));
        EXPECT_FALSE(log.contains(QStringLiteral("sbagliata")));
        if (rightPassword) {
            const QList<QJsonObject> got = received();
            ASSERT_EQ(got.size(), 1);
            EXPECT_EQ(recipients(got), QStringList{QStringLiteral("cedi@brex.test")});
            EXPECT_EQ(got.at(0).value(QStringLiteral("login")).toString(), kUser);
            EXPECT_EQ(attachment(got.at(0)), fileBytes(kOrderFile));
            expectMarked();
        } else {
            EXPECT_TRUE(received().isEmpty());
            // A failed login shows up both in the log text and as kNotSent in the last status
            // line.
            EXPECT_TRUE(log.contains(QStringLiteral("non inviato")));
            expectNothingMarked();
            EXPECT_EQ(statusLines(w).last(), kNotSent);
        }
        platform::windows().reset();
        m_server.reset();
        // The log is removed so that the next case reads only its own run.
        platform::removeFile(QLatin1String(kMailLog));
    }
}

TEST_F(SendTest, WithTlsRequiredAServerWithoutItGetsNoLoginOnEitherRouteAndTheOrderStaysUnmarked)
{
    // With TLS required by the setting, a server that does not offer TLS must get no login on
    // either route.
    platform::setSetting(QStringLiteral("smtp/tls"), QStringLiteral("required"));
    configureBrexbat();
    platform::setLauncher(nullptr);
    const QString refusal = QStringLiteral(
        "Invio della posta non riuscito, il server di posta non offre la connessione protetta (TLS) richiesta dalle "
        "impostazioni: utente e password non sono stati inviati");
    for (const int route : {0, 1}) { // 0: the SMTP sender, 1: the batch run by brexbat
        SCOPED_TRACE(route);
        ASSERT_TRUE(startServer());
        clearOrders();
        messages().clear();
        addOrder(route, {{QStringLiteral("user"), kUser}, {QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")}});
        Trxord *w = createAndSend();

        EXPECT_TRUE(received().isEmpty());
        // The server saw no login at all. On failure the logins it did see are printed.
        EXPECT_TRUE(m_server->logins().isEmpty()) << m_server->logins().join(u' ').toStdString();
        expectNothingMarked();
        const QStringList lines = statusLines(w);
        EXPECT_EQ(lines.last(), kNotSent);
        // The SMTP sender reports the refusal in the status lines, and the batch reports it in the
        // mail log.
        if (route == 0)
            EXPECT_TRUE(lines.contains(refusal)) << lines.join(u'|').toStdString();
        else
            EXPECT_TRUE(QString::fromLatin1(fileBytes(QLatin1String(kMailLog))).contains(refusal));
        platform::windows().reset();
        m_server.reset();
        mod().trasm = Trasm();
    }
}

TEST(InvioBatLines, AControlCharacterInAnyValueGivesNoBatchLines)
{
    // A valid set of values yields three batch lines, the same three CRLF lines as the batch
    // above, and no problem text.
    const InvioBat good{QStringLiteral("cedi@brex.test"), QStringLiteral("negozio@brex.test"), QStringLiteral("c:\\brex\\O240315.012"),
                        QStringLiteral("465"), QStringLiteral("posta.brex.test"), QStringLiteral("Ordine + 240315.012"), QString()};
    QString problem;
    EXPECT_EQ(invioBatLines(good, &problem).size(), 3);
    EXPECT_TRUE(problem.isEmpty());
    struct Case {
        const char *what;
        // A pointer to member, so that each case replaces one field of a copy of good.
        QString InvioBat::*field;
        QString value;
        QString problem;
    };
    const QString attachment = QStringLiteral("Invio non eseguito: il nome del file dell'ordine contiene un a capo o un carattere di controllo.");
    const QString subject = QStringLiteral("Invio non eseguito: l'oggetto del messaggio contiene un a capo o un carattere di controllo.");
    // CR LF, a lone LF, a lone CR and character 0x1A are all refused. A bad attachment, subject or
    // port has its own text. A sender address gets the postam text about blanks, quotes and
    // characters that are not allowed.
    const Case cases[] = {
        {"attachment with CR LF", &InvioBat::attachment, QStringLiteral("c:\\brex\\O1\r\ndel c:\\brex\\dati.mdb"), attachment},
        {"attachment with LF", &InvioBat::attachment, QStringLiteral("c:\\brex\\O1\ndel c:\\brex\\dati.mdb"), attachment},
        {"attachment with a lone CR", &InvioBat::attachment, QStringLiteral("c:\\brex\\O1\rdel c:\\brex\\dati.mdb"), attachment},
        {"attachment with another control character", &InvioBat::attachment, QStringLiteral("c:\\brex\\O1\x1a"), attachment},
        {"subject with CR LF", &InvioBat::subject, QStringLiteral("Ordine\r\ndel *.*"), subject},
        {"subject with a lone CR", &InvioBat::subject, QStringLiteral("Ordine\rdel *.*"), subject},
        {"port with LF", &InvioBat::port, QStringLiteral("465\ndel *.*"),
         QStringLiteral("Invio non eseguito: la porta del server di posta contiene un a capo o un carattere di controllo.")},
        {"sender with LF", &InvioBat::sender, QStringLiteral("a@b.it\ndel"),
         QStringLiteral("Invio non eseguito: il campo postam dei dati del negozio contiene spazi, virgolette o caratteri non ammessi.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InvioBat b = good;
        // Only the case's field differs from the valid set.
        b.*c.field = c.value;
        QString why;
        // invioBatLines returns no lines and reports the problem, and invioBatProblem gives the
        // same text on its own.
        EXPECT_TRUE(invioBatLines(b, &why).isEmpty());
        EXPECT_EQ(why, c.problem);
        EXPECT_EQ(invioBatProblem(b), c.problem);
    }
}

// --- the existing-PDF sender trxord2 ------------------------------------------------------------------------

class Trxord2Test : public SendTest {
protected:
    // Order 12 handed over in mode 2; the send goes to the test server whatever port the window asks for.
    void addMode2Order(const brex::test::Fields &more = {})
    {
        // The order is handed over in mode 2. ordatt sets the number, year and date the window
        // shows.
        addOrder(2, more);
        mod().parneg.modmail = 2;
        mod().ordatt.numatt = 12;
        mod().ordatt.annatt = 2024;
        mod().ordatt.datatt = QDate(2024, 3, 14);
        // Records the settings, then sends for real to the test server's port, because the window
        // itself asks for port 25. The lambda captures this, which is why TearDown clears it
        // before the server goes.
        setOrderMailSend([this](const SmtpSettings &s, const QString &from, const QString &to, const QString &subject,
                                const QString &body, const QString &attachment, QString *error) {
            used << s;
            SmtpSettings here = s;
            here.port = m_server->port();
            return smtpSend(here, from, to, subject, body, attachment, error);
        });
    }
    QWidget *openSender()
    {
        QWidget *w = platform::windows().open(QStringLiteral("trxord2"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void invia(QWidget *w) { button(w, QStringLiteral("Command3"))->click(); }
    // The server saves each message as n.eml in its folder, and the first message is 1.
    QByteArray rawMessage(int n) const
    {
        QFile f(m_folder + QStringLiteral("/%1.eml").arg(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void expectOnlyHeaderMarked()
    {
        // Mode 2 marks the header only: no line is flagged and the article keeps no last-order
        // date.
        EXPECT_EQ(header(), QStringLiteral("T"));
        EXPECT_EQ(linesSent(), 0);
        EXPECT_FALSE(article(QStringLiteral("datauo")).isValid());
    }

    QList<SmtpSettings> used;
};

TEST_F(Trxord2Test, TheWindowShowsTheOrderAndThePdfToSend)
{
    addMode2Order();
    QWidget *w = openSender();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento ordine "));
    EXPECT_EQ(text(w, QStringLiteral("numerw")), QStringLiteral("12"));
    EXPECT_EQ(text(w, QStringLiteral("annow")), QStringLiteral("2024"));
    EXPECT_EQ(text(w, QStringLiteral("dataw")), QStringLiteral("14/03/2024"));
    // datcow shows the date of the run, while dataw shows the order date set in ordatt.
    EXPECT_EQ(text(w, QStringLiteral("datcow")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(text(w, QStringLiteral("nomefile")), kPdf);
    EXPECT_EQ(statusLines(w), QStringList{QStringLiteral("Programma pronto per eseguire le operazioni desiderate")});
    // The window has neither a close button nor a maximize button.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);

    // No PDF: the message, nothing sent.
    invia(w);
    // No PDF exists yet, so a critical box names the missing file and the send is not attempted.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text,
              QStringLiteral("File PDF C:\\brex\\ORDINE.PDF non esiste e non si può inviare al CEDI !!!"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_TRUE(used.isEmpty());

    // Command2 closes the window and sets modges back to 0.
    mod().ordatt.modges = 1;
    button(w, QStringLiteral("Command2"))->click();
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord2")));
    EXPECT_EQ(mod().ordatt.modges, 0);
}

TEST_F(Trxord2Test, ThePortIs25AndTheLoginTheSenders)
{
    // Whatever the store's smtp field holds, this window asks for port 25.
    for (const QVariant &smtp : {QVariant(0), QVariant(), QVariant(587)}) {
        clearOrders();
        used.clear();
        addMode2Order({{QStringLiteral("smtp"), smtp}});
        // Replaces the override set by addMode2Order, so nothing is sent.
        setOrderMailSend([this](const SmtpSettings &s, const QString &, const QString &, const QString &,
                                const QString &, const QString &, QString *) {
            used << s;
            return 0;
        });
        // A PDF has to exist for the send to go ahead.
        putFile(kPdf, "%PDF-1.4");
        invia(openSender());
        ASSERT_EQ(used.size(), 1);
        EXPECT_EQ(used.at(0).port, 25);
        // The server comes from the store record, unchanged.
        EXPECT_EQ(used.at(0).server, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(used.at(0).user, kUser);
        EXPECT_EQ(used.at(0).password, kPassword);
        EXPECT_TRUE(used.at(0).authenticate);
        EXPECT_FALSE(used.at(0).implicitTls);
        platform::windows().reset();
    }
}

TEST_F(Trxord2Test, ThePdfGoesToTheAgentAndOnlyTheHeaderIsMarked)
{
    ASSERT_TRUE(startServer());
    addMode2Order();
    putFile(kPdf, "%PDF-1.4 ordine 12");
    QWidget *w = openSender();
    invia(w);

    const QList<QJsonObject> got = received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(recipients(got), QStringList{QStringLiteral("agente@brex.test")});
    EXPECT_EQ(got.at(0).value(QStringLiteral("login")).toString(), kUser);
    // The attachment keeps the PDF's file name.
    EXPECT_EQ(got.at(0).value(QStringLiteral("attachments")).toArray().at(0).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("ORDINE.PDF"));
    EXPECT_EQ(attachment(got.at(0)), QByteArray("%PDF-1.4 ordine 12"));
    // The store name keeps its 35 characters in the subject and the body.
    const QByteArray name = QByteArray("MARKET ROSSI").leftJustified(35, ' ');
    // The raw first message shows the subject: the order number, two blanks, then the name padded
    // to 35 characters.
    EXPECT_TRUE(rawMessage(1).contains("Subject: Ordine nr. 12  " + name + "\r\n")) << rawMessage(1).toStdString();
    EXPECT_EQ(got.at(0).value(QStringLiteral("body")).toString().trimmed(), kBody);
    expectOnlyHeaderMarked();
    EXPECT_EQ(statusLines(w).last(), QStringLiteral("L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO agente@brex.test"));
    EXPECT_TRUE(messages().records().isEmpty());
    // The button stays enabled and the window stays open, so the same order can be sent again.
    EXPECT_TRUE(button(w, QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxord2")));

    // A second press sends again.
    invia(w);
    EXPECT_EQ(received().size(), 2);
}

TEST_F(Trxord2Test, EachAddressGetsItsOwnLines)
{
    struct Case {
        const char *name;
        QStringList refused;
        QStringList recipients;
        QStringList tail;
        bool marked;
    };
    // The mode-2 lines use this upper-case text, except the first further address, which gets the
    // mixed-case one.
    const QString to = QStringLiteral("L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO ");
    // tail is the expected last status lines. marked says whether the header ends up "T".
    const Case cases[] = {
        {"all accepted", {},
         {QStringLiteral("agente@brex.test"), QStringLiteral("cedi@brex.test"), QStringLiteral("copia@brex.test")},
         {QStringLiteral("L'ordine  è  stato inviato al seguente indirizzo cedi@brex.test"),
          to + QStringLiteral("copia@brex.test"), to + QStringLiteral("agente@brex.test")},
         true},
        {"further address refused", {QStringLiteral("cedi@brex.test")},
         {QStringLiteral("agente@brex.test"), QStringLiteral("copia@brex.test")},
         {QStringLiteral("ATTENZIONE.... L'ORDINE NON E' STATO INVIATO"), to + QStringLiteral("copia@brex.test"),
          to + QStringLiteral("agente@brex.test")},
         true},
        {"agent refused", {QStringLiteral("agente@brex.test")}, {}, {kNotSent}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearOrders();
        ASSERT_TRUE(startServer(c.refused));
        addMode2Order({{QStringLiteral("telefono1"), QStringLiteral("cedi@brex.test")},
                       {QStringLiteral("telefono2"), QStringLiteral("copia@brex.test")}});
        putFile(kPdf, "%PDF-1.4");
        QWidget *w = openSender();
        invia(w);
        EXPECT_EQ(recipients(received()), c.recipients);
        const QStringList lines = statusLines(w);
        EXPECT_EQ(lines.mid(lines.size() - c.tail.size()), c.tail);
        if (c.marked)
            expectOnlyHeaderMarked();
        else
            expectNothingMarked();
        platform::windows().reset();
        m_server.reset();
    }
}

TEST_F(Trxord2Test, TheMailedPdfIsTheOneJustPrintedForThisOrder)
{
    ASSERT_TRUE(startServer());
    addMode2Order();
    // With flgcedi set, creaFile opens the trxord2 window itself, which find picks up below.
    mod().parneg.flgcedi = 1;
    addLine({.bns = 3, .article = 5, .packages = 1});
    // A PDF left by another order must never go out as this one.
    putFile(kPdf, "%PDF-1.4 ordine 7");
    creaFile();
    settle();
    QWidget *w = platform::windows().find(QStringLiteral("trxord2"));
    ASSERT_NE(w, nullptr);
    invia(w);

    const QList<QJsonObject> got = received();
    ASSERT_EQ(got.size(), 1);
    const QString file =
        got.at(0).value(QStringLiteral("attachments")).toArray().at(0).toObject().value(QStringLiteral("file")).toString();
    // The mailed text names order 12 and the store, so the file sent is the one printed now and
    // not the old one.
    const QString text = brex::test::runProgram(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Numero Ordine 12")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente : MARKET ROSSI")));
    // The header is marked after the mode-2 send.
    EXPECT_EQ(header(), QStringLiteral("T"));
}

} // namespace
} // namespace brex::transmission::test
