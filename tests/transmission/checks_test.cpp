// The received-order check against a real FTP server on 127.0.0.1, and the waiting order files of the
// program drive's "\programmi\vaku\" folder.

#include "transmission/Trxvar.h"
#include "transmission/arc03.h"
#include "transmission/received_orders.h"

#include "core/platform/ftp.h"
#include "core/platform/settings.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"
#include "transmission_fixture.h"

#include <QListWidget>

namespace brex::transmission::test {
namespace {

using platform::MsgAnswer;
using platform::MsgIcon;

// The same credentials are given to the local server and to the "group" FTP profile, except where
// a test breaks them on purpose.
const QString kUser = QStringLiteral("ordini");
const QString kPassword = QStringLiteral("ordini-di-prova");

class TrxvarTest : public TransmissionTest {
protected:
    void TearDown() override
    {
        // Stops the server before the base fixture tears down the temp folders it serves.
        m_server.reset();
        TransmissionTest::TearDown();
    }
    bool startServer()
    {
        // The server's root is the temp folder "ordini". Files written through writeServerFile
        // land there.
        m_server = std::make_unique<brex::test::FtpServer>(tempPath(QStringLiteral("ordini")), kUser, kPassword);
        QString error;
        const bool ok = m_server->start(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    Trxvar *open()
    {
        auto *w = platform::windows().open<Trxvar>(QStringLiteral("Trxvar"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // An empty text gives an empty list rather than one empty line.
    static QStringList shown(Trxvar *w)
    {
        const QString text = child<QPlainTextEdit>(w, QStringLiteral("Text1"))->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // The entry names as the server lists them.
    QStringList serverOrder() const
    {
        // A separate session with the same "group" profile. connect() returning 1 is treated as
        // success, and the names are read in the server's own listing order.
        platform::Ftp ftp;
        ftp.apply(platform::loadFtpServer(QStringLiteral("group")));
        QStringList names;
        if (ftp.connect() == 1)
            for (int i = 0, n = ftp.getDirCount(); i < n; ++i)
                names << ftp.getFilename(i);
        ftp.disconnect();
        return names;
    }

    std::unique_ptr<brex::test::FtpServer> m_server;
};

// The first twelve characters of the name must equal the code zero-filled to twelve digits. The
// next eight then give the date and the four after them the time. A name that ends sooner leaves
// those parts empty instead of rejecting the entry.
TEST_F(TrxvarTest, AnEntryNameGivesALineOnlyForThisStore)
{
    struct Case {
        QString name, code, line;
    };
    const Case cases[] = {
        {QStringLiteral("000000000123202403150941.txt"), QStringLiteral("000123"),
         QStringLiteral("Ordine Codice Cliente 000123   <RICEVUTO> il 20240315  alle ore 0941")},
        {QStringLiteral("000000000124202403150941.txt"), QStringLiteral("000123"), QString()},
        {QStringLiteral("100000000123202403150941.txt"), QStringLiteral("000123"), QString()},
        {QStringLiteral("000000123"), QStringLiteral("000123"), QString()},
        {QStringLiteral("000000000123"), QStringLiteral("000123"),
         QStringLiteral("Ordine Codice Cliente 000123   <RICEVUTO> il   alle ore ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(receivedOrderLine(c.name, c.code), c.line) << c.name.toStdString();
}

TEST_F(TrxvarTest, TheStoresReceivedOrdersAreListedInTheServersOrder)
{
    ASSERT_TRUE(startServer());
    brex::test::configureFtpProfile(QStringLiteral("group"), m_server->port(), kUser, kPassword);
    // Store 123 matches the names that begin 000000000123.
    mod().parneg.codpdv = 123;
    QStringList names{QStringLiteral("000000000124202403150941"), QStringLiteral("100000000123202403150941"),
                      QStringLiteral("000000123202403150941"), QStringLiteral("000000000123"),
                      QStringLiteral("leggimi.txt")};
    // More than the fourteen lines the window once had room for.
    for (int day = 1; day <= 16; ++day)
        names << QStringLiteral("000000000123202403%1%2.ord").arg(day, 2, 10, QLatin1Char('0')).arg(800 + day);
    for (const QString &name : names)
        brex::test::writeServerFile(*m_server, name, "ordine");

    // The expected lines follow the server's listing rather than a sorted order. Seventeen match:
    // the sixteen .ord files and the bare 000000000123.
    QStringList expected;
    for (const QString &name : serverOrder())
        if (name.startsWith(QLatin1String("000000000123")))
            expected << QStringLiteral("Ordine Codice Cliente 000123   <RICEVUTO> il ") + name.mid(12, 8)
                            + QStringLiteral("  alle ore ") + name.mid(20, 4);
    ASSERT_EQ(expected.size(), 17);

    Trxvar *w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Controllo Ordini"));
    EXPECT_EQ(shown(w), expected);
    EXPECT_TRUE(messages().records().isEmpty());
    // The window keeps its FTP session open for as long as it is shown.
    EXPECT_TRUE(w->ftp().isConnected());

    // Closing ends the session, whichever way the window closes.
    w->close();
    EXPECT_FALSE(w->ftp().isConnected());
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("Trxvar")));
}

TEST_F(TrxvarTest, TheOrdersAreListedInTheFolderTheSettingsName)
{
    ASSERT_TRUE(startServer());
    mod().parneg.codpdv = 123;
    // One file sits at the login folder and one in the configured subfolder, so the list shows
    // which folder was read.
    brex::test::writeServerFile(*m_server, QStringLiteral("000000000123202403010800.ord"), "nella cartella di login");
    brex::test::writeServerFile(*m_server, QStringLiteral("gruppo/ordini/000000000123202403150941.ord"), "ordine");
    const QString inFolder = QStringLiteral("Ordine Codice Cliente 000123   <RICEVUTO> il 20240315  alle ore 0941");
    const QString atLogin = QStringLiteral("Ordine Codice Cliente 000123   <RICEVUTO> il 20240301  alle ore 0800");

    struct Case {
        QString folder;
        QStringList shown;
    } cases[] = {
        {QStringLiteral("gruppo/ordini"), {inFolder}},
        {QString(), {atLogin}}, // no folder: the login folder
        {QStringLiteral("gruppo/mancante"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        messages().clear();
        brex::test::configureFtpProfile(QStringLiteral("group"), m_server->port(), kUser, kPassword, c.folder);
        Trxvar *w = open();
        EXPECT_EQ(shown(w), c.shown);
        // A folder that does not exist fails the whole connection, even though the login folder
        // holds a matching file.
        if (c.shown.isEmpty()) {
            // A folder that cannot be entered is a failed connection: nothing from any other folder.
            EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("Collegamento non riuscito,riprovare .... ")});
            EXPECT_FALSE(w->ftp().isConnected());
        } else {
            EXPECT_TRUE(messages().records().isEmpty());
        }
        w->close();
        settle();
    }
}

TEST_F(TrxvarTest, AFailedConnectionSaysSoAndListsNothing)
{
    ASSERT_TRUE(startServer());
    const int port = m_server->port();
    // Three ways to fail: a refused login, a port with no server, and an empty host setting. Each
    // shows one critical message and an empty list.
    for (const QString &failure : {QStringLiteral("wrong password"), QStringLiteral("no server"), QStringLiteral("no host")}) {
        SCOPED_TRACE(failure.toStdString());
        messages().clear();
        brex::test::configureFtpProfile(QStringLiteral("group"), port, kUser,
                                        failure == QLatin1String("wrong password") ? QStringLiteral("sbagliata") : kPassword);
        if (failure == QLatin1String("no server"))
            m_server.reset();
        if (failure == QLatin1String("no host"))
            platform::setSetting(QStringLiteral("ftp_group/host"), QString());
        Trxvar *w = open();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QStringLiteral("Collegamento non riuscito,riprovare .... "));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        EXPECT_TRUE(shown(w).isEmpty());
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("Trxvar")));
        // After a failure the window stays open, and Command1 closes it.
        button(w, QStringLiteral("Command1"))->click();
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("Trxvar")));
    }
}

// BREX_DRIVE and disco both point at D:. The same four files sit on D: and C:, so the C: copies
// show that only the program drive is touched.
class Arc03Test : public TransmissionTest {
protected:
    void SetUp() override
    {
        TransmissionTest::SetUp();
        qputenv("BREX_DRIVE", "D");
        mod().perfil.disco = QStringLiteral("D:");
        // xord1 does not begin with "ord" and must never be listed or deleted.
        for (const char *name : {"ORD123.TXT", "ord5", "ordine.xls", "xord1"}) {
            putFile(QStringLiteral("D:\\programmi\\vaku\\") + QLatin1String(name));
            putFile(QStringLiteral("C:\\programmi\\vaku\\") + QLatin1String(name));
        }
    }
    Arc03 *open()
    {
        auto *w = platform::windows().open<Arc03>(QStringLiteral("arc03"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QStringList listed(Arc03 *w)
    {
        QStringList out;
        auto *list = child<QListWidget>(w, QStringLiteral("File1"));
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QStringList left(const QString &folder)
    {
        return platform::listFiles(folder, QStringLiteral("*"));
    }
    // The four names in the order platform::listFiles gives them back.
    const QStringList all{QStringLiteral("ORD123.TXT"), QStringLiteral("ord5"), QStringLiteral("ordine.xls"),
                          QStringLiteral("xord1")};
};

TEST_F(Arc03Test, TheWaitingFilesOfTheProgramDriveAreListedAndDeletedAfterYes)
{
    Arc03 *w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Controllo ordini"));
    // filord is the program drive's folder plus the "ord" prefix. ORD123.TXT is listed too, so the
    // prefix matches regardless of case.
    EXPECT_EQ(mod().perfil.filord, QStringLiteral("D:\\programmi\\vaku\\ord"));
    const QStringList waiting{QStringLiteral("ORD123.TXT"), QStringLiteral("ord5"), QStringLiteral("ordine.xls")};
    EXPECT_EQ(listed(w), waiting);

    // Answering No leaves every file on disk and every name in the list.
    messages().pushAnswer(MsgAnswer::No);
    button(w, QStringLiteral("Command1"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &question = messages().records().at(0);
    EXPECT_EQ(question.text, QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare gli ordini da trasmettere ?"));
    EXPECT_EQ(question.title, QStringLiteral("Cancellazione Ordine"));
    EXPECT_EQ(question.icon, MsgIcon::Critical);
    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::No);
    EXPECT_EQ(left(QStringLiteral("D:\\programmi\\vaku\\")), all);
    EXPECT_EQ(listed(w), waiting);

    messages().pushAnswer(MsgAnswer::Yes);
    button(w, QStringLiteral("Command1"))->click();
    // Yes deletes the listed files with no further message; only the question was recorded.
    EXPECT_EQ(messages().records().size(), 2);
    EXPECT_TRUE(listed(w).isEmpty());
    EXPECT_EQ(left(QStringLiteral("D:\\programmi\\vaku\\")), QStringList{QStringLiteral("xord1")});
    EXPECT_EQ(left(QStringLiteral("C:\\programmi\\vaku\\")), all);

    // Nothing left: the question, and nothing to delete.
    messages().pushAnswer(MsgAnswer::Yes);
    button(w, QStringLiteral("Command1"))->click();
    EXPECT_EQ(messages().records().size(), 3);
}

TEST_F(Arc03Test, AFileThatCannotBeDeletedIsNamedAndStaysListed)
{
    Arc03 *w = open();
    // Replaces the delete step so it fails only for ord5 and deletes every other file normally.
    w->setRemoveFile([](const QString &path) {
        return path.endsWith(QLatin1String("ord5")) ? false : platform::removeFile(path);
    });
    messages().pushAnswer(MsgAnswer::Yes);
    button(w, QStringLiteral("Command1"))->click();
    ASSERT_EQ(messages().records().size(), 2);
    // The failure names the full path, and the file that stays is still listed.
    EXPECT_EQ(messages().records().at(1).text, QStringLiteral("Impossibile cancellare il file D:\\programmi\\vaku\\ord5"));
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("ord5")});
    EXPECT_EQ(left(QStringLiteral("D:\\programmi\\vaku\\")), (QStringList{QStringLiteral("ord5"), QStringLiteral("xord1")}));
}

TEST_F(Arc03Test, AMissingFolderListsNothing)
{
    mod().perfil.disco = QStringLiteral("E:");
    Arc03 *w = open();
    EXPECT_TRUE(listed(w).isEmpty());
    button(w, QStringLiteral("Command2"))->click();
    settle();
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("arc03")));
}

} // namespace
} // namespace brex::transmission::test
