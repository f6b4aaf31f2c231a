// The FTP client against a real FTP server on 127.0.0.1.

#include "core/platform/ftp.h"
#include "core/platform/settings.h"
#include "support/fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <memory>

namespace brex::platform {
namespace {

const QString kUser = QStringLiteral("brex");
const QString kPassword = QStringLiteral("Pw-di-prova_7");

// Every test starts with a server that offers machine listings (MLSD). A test that needs other
// behaviour calls startServer again, which replaces m_server on the same home folder, so files
// written beforehand stay where they are.
class FtpTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        startServer(true);
    }

    // A fresh server on the same home folder; without machine listings it answers MLSD as unknown.
    void startServer(bool machineListings, bool cutDownloads = false)
    {
        // The old server is destroyed before the new one is built, so two servers never share the
        // home folder at the same moment.
        m_server.reset();
        m_server = std::make_unique<test::FtpServer>(tempPath(QStringLiteral("ftphome")), kUser, kPassword);
        if (!machineListings)
            m_server->withoutMachineListings();
        // A cut download is only set up together with a refused EPSV, and
        // ADownloadCutHalfWayReportsTheCutAndKeepsTheOldFile depends on both happening in one
        // exchange.
        if (cutDownloads) {
            // An older server: the refused EPSV comes in the same exchange as the cut.
            m_server->withoutExtendedPassive();
            m_server->cutDownloadsHalfWay();
        }
        QString error;
        // ASSERT_TRUE inside a void helper returns only from the helper. The failure is recorded,
        // but the calling test keeps running.
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
    }

    void TearDown() override
    {
        // The server is stopped before the base fixture's own teardown runs.
        m_server.reset();
        BrexTest::TearDown();
    }

    // configure targets whatever port the current server got. The password parameter lets a test
    // log in with a wrong one.
    void configure(Ftp &ftp, const QString &password = kPassword) const
    {
        ftp.setHostname(QStringLiteral("127.0.0.1"));
        ftp.setPort(m_server->port());
        ftp.setUsername(kUser);
        ftp.setPassword(password);
    }

    // A file on the server, below its home folder.
    void serverFile(const QString &relative, const QByteArray &bytes) const
    {
        test::writeServerFile(*m_server, relative, bytes);
    }

    // A missing file reads as an empty array, so it cannot be told apart from an empty file;
    // serverHas answers that question.
    QByteArray serverBytes(const QString &relative) const
    {
        QFile f(m_server->home() + QLatin1Char('/') + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool serverHas(const QString &relative) const { return QFile::exists(m_server->home() + QLatin1Char('/') + relative); }

    std::unique_ptr<test::FtpServer> m_server;
};

// Each case uses a fresh Ftp, and connect returns 1 or 0. On failure, the error text must carry
// the server's 530 reply and never the password that was tried.
TEST_F(FtpTest, ConnectLogsInAndAWrongPasswordFailsThere)
{
    struct Case {
        QString password;
        int result;
    };
    for (const Case &c : {Case{kPassword, 1}, Case{QStringLiteral("sbagliata"), 0}}) {
        SCOPED_TRACE(c.password.toStdString());
        Ftp ftp;
        configure(ftp, c.password);
        EXPECT_EQ(ftp.connect(), c.result);
        EXPECT_EQ(ftp.isConnected(), c.result == 1);
        if (c.result == 0) {
            EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("Accesso negato"))) << ftp.lastErrorText().toStdString();
            EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("530"))) << ftp.lastErrorText().toStdString();
            EXPECT_FALSE(ftp.lastErrorText().contains(c.password));
            // Nothing works on a connection that never logged in.
            EXPECT_EQ(ftp.getFile(QStringLiteral("x.txt"), QStringLiteral("C:\\Brex\\x.txt")), 0);
            EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("Non connesso")));
        } else {
            // After a successful login, the error text is empty.
            EXPECT_TRUE(ftp.lastErrorText().isEmpty());
        }
    }
}

// Covers two failure routes: no host set at all, and a valid port on which nothing listens once
// the server is gone.
TEST_F(FtpTest, ConnectFailsWithoutServerOrWithNoOneListening)
{
    Ftp unset;
    EXPECT_EQ(unset.connect(), 0);
    EXPECT_EQ(unset.lastErrorText(), QStringLiteral("Server FTP non configurato"));

    // The port is read before the reset, because m_server is null afterwards.
    const int port = m_server->port();
    m_server.reset(); // the port is free now
    Ftp ftp;
    ftp.setHostname(QStringLiteral("127.0.0.1"));
    ftp.setPort(port);
    ftp.setUsername(kUser);
    ftp.setPassword(kPassword);
    EXPECT_EQ(ftp.connect(), 0);
    EXPECT_TRUE(ftp.lastErrorText().startsWith(QStringLiteral("Impossibile connettersi al server FTP")))
        << ftp.lastErrorText().toStdString();
}

// Relative names resolve against remoteDir, and a failed change keeps it. From
// web/download/manuali, "../.." steps back twice to web, and "/" returns to the home folder.
TEST_F(FtpTest, ChangeRemoteDirKeepsTheCurrentFolderWhenTheNewOneIsMissing)
{
    serverFile(QStringLiteral("web/download/brex.rar"), "archivio");
    serverFile(QStringLiteral("web/download/manuali/Manuale_VAKU.pdf"), "%PDF");
    serverFile(QStringLiteral("radice.txt"), "radice");
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);

    EXPECT_EQ(ftp.changeRemoteDir(QStringLiteral("web/download")), 1);
    EXPECT_EQ(ftp.remoteDir(), QStringLiteral("web/download"));
    EXPECT_EQ(ftp.changeRemoteDir(QStringLiteral("manca")), 0);
    EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("Cartella remota non disponibile")))
        << ftp.lastErrorText().toStdString();
    EXPECT_EQ(ftp.remoteDir(), QStringLiteral("web/download"));
    // The download from web/download works, which shows the failed change to "manca" left the
    // folder in place.
    EXPECT_EQ(ftp.getFile(QStringLiteral("brex.rar"), QStringLiteral("C:\\Brex\\brex.rar")), 1);

    EXPECT_EQ(ftp.changeRemoteDir(QStringLiteral("manuali")), 1);
    EXPECT_EQ(ftp.getFile(QStringLiteral("Manuale_VAKU.pdf"), QStringLiteral("c:\\programmi\\Vaku\\Manuale_VAKU.pdf")), 1);
    // The local Windows path c:\programmi\Vaku lands in c/programmi/Vaku under the drives root.
    // The download succeeds although nothing in that folder was written beforehand.
    EXPECT_EQ(readHostFile(QStringLiteral("c/programmi/Vaku/Manuale_VAKU.pdf")), QByteArray("%PDF"));

    EXPECT_EQ(ftp.changeRemoteDir(QStringLiteral("../..")), 1);
    EXPECT_EQ(ftp.remoteDir(), QStringLiteral("web"));
    EXPECT_EQ(ftp.changeRemoteDir(QStringLiteral("/")), 1);
    EXPECT_EQ(ftp.getFile(QStringLiteral("radice.txt"), QStringLiteral("C:\\Brex\\radice.txt")), 1);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/radice.txt")), QByteArray("radice"));
}

TEST_F(FtpTest, GetFileSavesTheExactBytesAndAFailureKeepsTheOldFile)
{
    // The length 24 is given explicitly so that the embedded zero byte is kept: "riga 1\r\n" (8) +
    // "riga 2\r\n" (8) + three raw bytes (3) + " fine" (5) = 24. The CR LF pairs, zero byte and
    // 0x1a are there so any text-mode or string-style handling would change the result.
    const QByteArray bytes("riga 1\r\nriga 2\r\n\x00\xff\x1a fine", 24);
    serverFile(QStringLiteral("lisbrex.txt"), bytes);
    writeHostFile(QStringLiteral("c/Brex/vecchio.txt"), "contenuto precedente");
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);

    // The local path is a Windows path, its case need not match the folder's.
    EXPECT_EQ(ftp.getFile(QStringLiteral("lisbrex.txt"), QStringLiteral("C:\\BREX\\lisbrex.txt")), 1);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/lisbrex.txt")), bytes);

    // A failed download aimed at an existing local file leaves that file's old contents, and the
    // error carries the server's 550.
    EXPECT_EQ(ftp.getFile(QStringLiteral("manca.txt"), QStringLiteral("C:\\Brex\\vecchio.txt")), 0);
    EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("550"))) << ftp.lastErrorText().toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/vecchio.txt")), QByteArray("contenuto precedente"));
    // Still connected after a failure.
    EXPECT_EQ(ftp.getFile(QStringLiteral("lisbrex.txt"), QStringLiteral("C:\\Brex\\copia.txt")), 1);
}

// The server sends 4000 bytes but cuts the transfer half way, so 2000 are missing, which is the
// number the message must report.
TEST_F(FtpTest, ADownloadCutHalfWayReportsTheCutAndKeepsTheOldFile)
{
    startServer(true, true);
    serverFile(QStringLiteral("lisbrex.txt"), QByteArray(4000, 'x'));
    writeHostFile(QStringLiteral("c/Brex/lisbrex.txt"), "listino precedente");
    Ftp ftp;
    configure(ftp);
    // This server refuses AUTH TLS before the login and EPSV before the download: neither refusal is what
    // the download reports.
    ASSERT_EQ(ftp.connect(), 1);
    EXPECT_EQ(ftp.getFile(QStringLiteral("lisbrex.txt"), QStringLiteral("C:\\Brex\\lisbrex.txt")), 0);
    const QString message = ftp.lastErrorText();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Trasferimento interrotto: il file è arrivato solo in parte: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("2000"))) << message.toStdString(); // the bytes missing
    // The earlier refusals of AUTH and EPSV must not end up as the reported error; the cut is what
    // gets reported.
    EXPECT_FALSE(message.contains(QStringLiteral("AUTH")) || message.contains(QStringLiteral("500")))
        << message.toStdString();
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/lisbrex.txt")), QByteArray("listino precedente"));
}

// No setting and "try" both load as Try. "required", in any case and padded with blanks, and
// "obbligatorio" load as Required. With Required, against this server without TLS, AUTH is sent
// but USER and PASS never are.
TEST_F(FtpTest, RequiredTlsSendsNoAccountToAServerWithoutIt)
{
    struct Case {
        const char *setting; // ftp_maker/tls; null = not set
        int result;
    } cases[] = {{nullptr, 1}, {"try", 1}, {"required", 0}, {" Required ", 0}, {"obbligatorio", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        test::configureFtpProfile(QStringLiteral("maker"), m_server->port(), kUser, kPassword);
        if (c.setting)
            setSetting(QStringLiteral("ftp_maker/tls"), QString::fromLatin1(c.setting));
        const FtpServerSettings maker = loadFtpServer(QStringLiteral("maker"));
        // c.result doubles as the expected mode: 1 means Try, 0 means Required.
        EXPECT_EQ(maker.tls, c.result == 1 ? FtpTls::Try : FtpTls::Required);

        // The server's command log spans every iteration, so only the commands after this count
        // belong to the current connection.
        const qsizetype before = m_server->receivedCommands().size();
        Ftp ftp;
        ftp.apply(maker);
        EXPECT_EQ(ftp.connect(), c.result);
        const QStringList sent = m_server->receivedCommands().mid(before);
        // AUTH is attempted in every case, Try included.
        EXPECT_TRUE(sent.contains(QStringLiteral("AUTH"))) << sent.join(u' ').toStdString();
        if (c.result == 1) {
            EXPECT_TRUE(sent.contains(QStringLiteral("PASS"))) << sent.join(u' ').toStdString();
            continue;
        }
        EXPECT_FALSE(sent.contains(QStringLiteral("USER")) || sent.contains(QStringLiteral("PASS")))
            << sent.join(u' ').toStdString();
        EXPECT_TRUE(ftp.lastErrorText().startsWith(
            QStringLiteral("Il server FTP non offre la connessione protetta (TLS) richiesta dalle impostazioni: "
                           "utente e password non sono stati inviati")))
            << ftp.lastErrorText().toStdString();
        EXPECT_FALSE(ftp.isConnected());
    }
}

// The server-side web/.keep only exists so that the web folder is there to change into.
TEST_F(FtpTest, PutFileStoresTheLocalFileUnderTheRemoteName)
{
    serverFile(QStringLiteral("web/.keep"), "");
    const QByteArray bytes("PK\x03\x04 cartella di lavoro", 25);
    writeHostFile(QStringLiteral("c/Brex/000123ordexc.xlsx"), bytes);
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    ASSERT_EQ(ftp.changeRemoteDir(QStringLiteral("web")), 1);

    EXPECT_EQ(ftp.putFile(QStringLiteral("C:\\Brex\\000123ordexc.xlsx"), QStringLiteral("000123ordexc.xlsx")), 1);
    EXPECT_EQ(serverBytes(QStringLiteral("web/000123ordexc.xlsx")), bytes);

    // When the local file cannot be read, putFile fails with the Windows path in its message and
    // nothing appears on the server.
    EXPECT_EQ(ftp.putFile(QStringLiteral("C:\\Brex\\manca.xlsx"), QStringLiteral("manca.xlsx")), 0);
    EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("Impossibile leggere il file C:\\Brex\\manca.xlsx")));
    EXPECT_FALSE(serverHas(QStringLiteral("web/manca.xlsx")));
}

// "123456*.*" follows Windows rules. It matches 123456a.zip, 123456B.ZIP and the dotless 123456,
// but not 654321.zip, so the count is 3. Each round restarts the server so that listing goes
// through MLSD and then through NLST.
TEST_F(FtpTest, MGetFilesFetchesTheMatchingFilesAndCountsThem)
{
    serverFile(QStringLiteral("123456a.zip"), "a");
    serverFile(QStringLiteral("123456B.ZIP"), "b");
    serverFile(QStringLiteral("123456"), "senza punto");
    serverFile(QStringLiteral("654321.zip"), "altro negozio");
    serverFile(QStringLiteral("123456cartella/dentro.txt"), "cartella");
    for (const bool machineListings : {true, false}) {
        SCOPED_TRACE(machineListings ? "MLSD" : "NLST");
        startServer(machineListings);
        // The local folder is emptied each round, so the second round's files can only come from
        // its own downloads.
        QDir(hostPath(QStringLiteral("c/Brex"))).removeRecursively();
        QDir().mkpath(hostPath(QStringLiteral("c/Brex")));
        Ftp ftp;
        configure(ftp);
        ASSERT_EQ(ftp.connect(), 1);

        // Without MLSD the folder is tried as a file too; its failure does not stop the others.
        EXPECT_EQ(ftp.mGetFiles(QStringLiteral("123456*.*"), QStringLiteral("C:\\Brex")), 3);
        // Only in the NLST round does the folder's failed download leave error text behind, while
        // the count stays 3.
        EXPECT_EQ(ftp.lastErrorText().isEmpty(), machineListings) << ftp.lastErrorText().toStdString();
        EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/123456a.zip")), QByteArray("a"));
        EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/123456B.ZIP")), QByteArray("b"));
        EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/123456")), QByteArray("senza punto"));
        EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/654321.zip"))));
        EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/123456cartella"))));

        // A trailing backslash on the local folder is accepted too. No match returns 0, with a
        // message naming the pattern.
        EXPECT_EQ(ftp.mGetFiles(QStringLiteral("999999*.*"), QStringLiteral("C:\\Brex\\")), 0);
        EXPECT_EQ(ftp.lastErrorText(), QStringLiteral("Nessun file corrisponde a 999999*.*"));
    }
}

// getDirCount counts files and folders of the current remote folder. getFilename takes indices 0
// to count-1 and returns an empty string outside that range. Names are compared as a set because
// their order is not fixed.
TEST_F(FtpTest, DirectoryEntriesAreCountedAndNamedFromZero)
{
    serverFile(QStringLiteral("000000000123202311180941.txt"), "");
    serverFile(QStringLiteral("000000000456202311181000.txt"), "");
    serverFile(QStringLiteral("sotto/file.txt"), "");
    for (const bool machineListings : {true, false}) {
        SCOPED_TRACE(machineListings ? "MLSD" : "NLST");
        startServer(machineListings);
        Ftp ftp;
        configure(ftp);
        ASSERT_EQ(ftp.connect(), 1);

        ASSERT_EQ(ftp.getDirCount(), 3);
        QSet<QString> names;
        for (int i = 0; i < 3; ++i)
            names << ftp.getFilename(i);
        EXPECT_EQ(names, (QSet<QString>{QStringLiteral("000000000123202311180941.txt"),
                                        QStringLiteral("000000000456202311181000.txt"), QStringLiteral("sotto")}));
        EXPECT_EQ(ftp.getFilename(3), QString());
        EXPECT_EQ(ftp.getFilename(-1), QString());

        // After a change of folder, count and names describe the new folder.
        ASSERT_EQ(ftp.changeRemoteDir(QStringLiteral("sotto")), 1);
        EXPECT_EQ(ftp.getDirCount(), 1);
        EXPECT_EQ(ftp.getFilename(0), QStringLiteral("file.txt"));
    }
}

TEST_F(FtpTest, DeleteRemoteFileRemovesItAndFailsForAMissingOne)
{
    serverFile(QStringLiteral("fatture/123456a.zip"), "a");
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    ASSERT_EQ(ftp.changeRemoteDir(QStringLiteral("fatture")), 1);

    // Deleting the same name a second time fails with the server's 550.
    EXPECT_EQ(ftp.deleteRemoteFile(QStringLiteral("123456a.zip")), 1);
    EXPECT_FALSE(serverHas(QStringLiteral("fatture/123456a.zip")));
    EXPECT_EQ(ftp.deleteRemoteFile(QStringLiteral("123456a.zip")), 0);
    EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("550"))) << ftp.lastErrorText().toStdString();
    // A name that would smuggle a second command to the server is refused before anything is sent.
    EXPECT_EQ(ftp.deleteRemoteFile(QStringLiteral("x\r\nDELE y")), 0);
    EXPECT_TRUE(ftp.lastErrorText().contains(QStringLiteral("Nome remoto non valido")));
}

// disconnect makes getFile fail, and a second connect on the same object makes it work again.
TEST_F(FtpTest, DisconnectEndsTheSessionAndConnectStartsAgain)
{
    serverFile(QStringLiteral("a.txt"), "a");
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    ftp.disconnect();
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_EQ(ftp.getFile(QStringLiteral("a.txt"), QStringLiteral("C:\\Brex\\a.txt")), 0);
    ASSERT_EQ(ftp.connect(), 1);
    EXPECT_EQ(ftp.getFile(QStringLiteral("a.txt"), QStringLiteral("C:\\Brex\\a.txt")), 1);
}

// Profiles are read from the keys ftp_<name>/host, port, user, password, folder and passive. Port
// defaults to 21 and passive to true. Here the group profile gets a user without one being set,
// and a profile with no keys at all reports as not configured.
TEST_F(FtpTest, ServerProfilesComeFromTheSettingsFile)
{
    setSetting(QStringLiteral("ftp_maker/host"), QStringLiteral("127.0.0.1"));
    // The port is stored as a number, and loadFtpServer returns it unchanged.
    setSetting(QStringLiteral("ftp_maker/port"), m_server->port());
    setSetting(QStringLiteral("ftp_maker/user"), kUser);
    setSetting(QStringLiteral("ftp_maker/password"), kPassword);
    setSetting(QStringLiteral("ftp_maker/folder"), QStringLiteral("web"));
    setSetting(QStringLiteral("ftp_group/host"), QStringLiteral("ordini.example"));
    setSetting(QStringLiteral("ftp_group/passive"), QStringLiteral("false"));

    const FtpServerSettings maker = loadFtpServer(QStringLiteral("maker"));
    EXPECT_EQ(maker.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(maker.port, m_server->port());
    EXPECT_EQ(maker.folder, QStringLiteral("web"));
    EXPECT_TRUE(maker.passive);
    const FtpServerSettings group = loadFtpServer(QStringLiteral("group"));
    EXPECT_EQ(group.user, QStringLiteral("ordini"));
    EXPECT_EQ(group.port, 21);
    EXPECT_FALSE(group.passive);
    EXPECT_FALSE(loadFtpServer(QStringLiteral("fallback")).isConfigured());
    EXPECT_TRUE(ftpProfiles().contains(QStringLiteral("group")));

    serverFile(QStringLiteral("web/liBrex.rar"), "rar");
    Ftp ftp;
    ftp.apply(maker);
    ASSERT_EQ(ftp.connect(), 1);
    ASSERT_EQ(ftp.changeRemoteDir(maker.folder), 1);
    EXPECT_EQ(ftp.getFile(QStringLiteral("liBrex.rar"), QStringLiteral("C:\\Brex\\liBrex.rar")), 1);
}

} // namespace
} // namespace brex::platform
