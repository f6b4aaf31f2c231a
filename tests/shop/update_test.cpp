// The program update: the archive fetched from a real FTP server on 127.0.0.1, the batch written and started,
// and the batch run by the real brexbat.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "shop/agg_software.h"
#include "core/db/database.h"
#include "core/platform/ftp.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "shop/software_update.h"
#include "core/state/modulo1.h"
#include "store_fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"

namespace brex::shop {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::windows;

// Login the test FTP server accepts; configureMaker writes the user and a password into the
// program's maker-server settings.
const QString kUser = QStringLiteral("vaku@produttore.it");
const QString kPassword = QStringLiteral("Pw-aggiorna_9");

// Exact bytes expected in aggiorna.bat for drive C: and folder \Brex\: five CRLF-terminated lines,
// with the rar path and the archive path both built from the drive and folder.
const QByteArray kBatch = "@ECHO ATTENDERE LA CHIUSURA DI VAKU E PREMERE UN TASTO PER CONTINUARE\r\n"
                          "PAUSE\r\n"
                          "C:\\programmi\\winrar\\rar e -o+ C:\\Brex\\brex.rar\r\n"
                          "@ECHO programma aggiornato. Premere un tasto per terminare\r\n"
                          "PAUSE\r\n";

// Returns an empty array when the file cannot be opened; SetUp turns that into a failure.
QByteArray fileBytes(const QString &hostPath)
{
    QFile f(hostPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpdateTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The main window that the update reopens needs its database and store record.
        installDatabaseOn(QStringLiteral("C"));
        writeStoreRecord(typicalStore());
        // perfil.disco and perfil.cartel give the install folder the update writes into, here
        // C:\Brex\.
        mod().perfil.disco = QStringLiteral("C:");
        mod().perfil.cartel = QStringLiteral("\\Brex\\");

        // The server's home is a temporary folder; start reports its failure text through error.
        m_server = std::make_unique<test::FtpServer>(tempPath(QStringLiteral("ftphome")), kUser, kPassword);
        QString error;
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
        // Points the maker-server setting at this server's port with the right password; failure
        // cases overwrite it.
        configureMaker(m_server->port(), kPassword);
        // An empty read means the fixture archive is missing, and the download checks would then
        // compare against nothing.
        m_archive = fileBytes(QStringLiteral(BREX_FIXTURES_DIR "/archive/brex.rar"));
        ASSERT_FALSE(m_archive.isEmpty());
    }

    void TearDown() override
    {
        // Windows are closed before the server stops and the connection cache is cleared, then the
        // base fixture cleans up.
        windows().reset();
        m_server.reset();
        db::resetConnectionCache();
        StoreTest::TearDown();
    }

    static void configureMaker(int port, const QString &password)
    {
        test::configureMakerServer(port, kUser, password);
    }

    void serverFile(const QString &relative, const QByteArray &bytes) const
    {
        test::writeServerFile(*m_server, relative, bytes);
    }

    // Puts the fixture archive at web/download/brex.rar under the server home, where the update
    // fetches it.
    void publishUpdate() const { serverFile(QStringLiteral("web/download/brex.rar"), m_archive); }

    // Opens the update window as the main window's button does (the main window then closes) and presses
    // "&Scarica" with the given answer to the question.
    void runUpdate(MsgAnswer answer)
    {
        // Opened through the window registry under the name agg_software, so isOpen can check it
        // later.
        auto *w = windows().open<AggSoftware>(QStringLiteral("agg_software"));
        ASSERT_NE(w, nullptr);
        // The queued answer is consumed by the confirmation question that Scarica asks.
        messages().pushAnswer(answer);
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        // Lets queued events run, so the closing and reopening of windows is visible to the
        // checks.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<test::FtpServer> m_server;
    QByteArray m_archive;
};

TEST_F(UpdateTest, TheBatchHoldsItsFiveLinesForTheDriveAndFolder)
{
    // Joining with CRLF and adding one final CRLF must rebuild kBatch byte for byte, so the lines
    // carry no terminators of their own.
    EXPECT_EQ(updateBatchLines(QStringLiteral("C:"), QStringLiteral("\\Brex\\")).join(QStringLiteral("\r\n")).toLatin1()
                  + "\r\n",
              kBatch);
    EXPECT_EQ(updateBatchLines(QStringLiteral("D:"), QStringLiteral("\\Vaku\\")).at(2),
              QStringLiteral("D:\\programmi\\winrar\\rar e -o+ D:\\Vaku\\brex.rar"));
}

TEST_F(UpdateTest, DownloadsTheArchiveWritesAndStartsTheBatchAndLeavesTheMainWindowClosed)
{
    publishUpdate();
    runUpdate(MsgAnswer::Yes);

    // The archive lands in the install folder from perfil, C:\Brex\, which the host sees as
    // c/Brex.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/brex.rar")), m_archive);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/aggiorna.bat")), kBatch);

    // Exactly one start: the batch, without arguments, maximized with focus.
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("C:\\Brex\\aggiorna.bat"));
    EXPECT_TRUE(launches().starts().at(0).args.isEmpty());
    EXPECT_EQ(launches().starts().at(0).style, platform::WindowStyle::MaximizedFocus);

    // On success only the confirmation is shown, and its default button is No.
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &question = messages().records().at(0);
    EXPECT_EQ(question.text, QStringLiteral("Sei sicuro di voler procedere?"));
    EXPECT_EQ(question.title, QStringLiteral("Aggiornamento software"));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::No);

    // After a successful run neither the update window nor the main window is open.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("agg_software")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Main")));
}

TEST_F(UpdateTest, ASecondUpdateReplacesTheArchiveAndTheBatch)
{
    // Older files with the same names are overwritten.
    writeHostFile(QStringLiteral("c/Brex/brex.rar"), "vecchio archivio");
    writeHostFile(QStringLiteral("c/Brex/aggiorna.bat"), "vecchio batch\r\n");
    publishUpdate();
    runUpdate(MsgAnswer::Yes);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/brex.rar")), m_archive);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/aggiorna.bat")), kBatch);
}

TEST_F(UpdateTest, EveryFailureShowsItsMessageStartsNothingAndReopensTheMainWindow)
{
    // A port where nothing listens any more.
    int closedPort = 0;
    {
        // Started and destroyed inside the block, so its port is known but nothing listens there
        // afterwards.
        test::FtpServer gone(tempPath(QStringLiteral("gone")), kUser, kPassword);
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text; // empty: the FTP layer's own error text, whatever it says
    };
    // Both login failures, wrong password and closed port, show this same text.
    const QString cannotConnect = QStringLiteral("Impossibile connettersi al server 127.0.0.1. Riprovare più tardi0");
    // Each case changes one thing from the working setup: a wrong password, a closed port, no
    // download directory because nothing is published, or a directory without brex.rar.
    const Case cases[] = {
        {"password sbagliata",
         [&] {
             publishUpdate();
             configureMaker(m_server->port(), QStringLiteral("errata"));
         },
         cannotConnect},
        {"connessione rifiutata",
         [&] {
             publishUpdate();
             configureMaker(closedPort, kPassword);
         },
         cannotConnect},
        {"cartella mancante", [] {}, QStringLiteral("La Directory 'download' non esiste sul server ")},
        {"archivio mancante", [&] { serverFile(QStringLiteral("web/download/altro.txt"), "x"); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the working settings first, since the previous case may have changed them.
        configureMaker(m_server->port(), kPassword);
        c.arrange();
        messages().clear();
        launches().clear();

        runUpdate(MsgAnswer::Yes);

        // Two messages: the confirmation at index 0, then the error at index 1.
        ASSERT_EQ(messages().records().size(), 2);
        const platform::MessageRecord &shown = messages().records().at(1);
        if (c.text.isEmpty()) {
            EXPECT_FALSE(shown.text.isEmpty());
        } else {
            EXPECT_EQ(shown.text, c.text);
        }
        EXPECT_EQ(shown.icon, MsgIcon::None);
        EXPECT_TRUE(shown.title.isEmpty());
        // The error text must not contain the configured password.
        EXPECT_FALSE(shown.text.contains(kPassword));

        EXPECT_TRUE(launches().starts().isEmpty());
        // No batch is written on any failure.
        EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/aggiorna.bat"))));
        EXPECT_FALSE(windows().isOpen(QStringLiteral("agg_software")));
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Main")));
        // Closes the reopened main window and empties the server home, so the next case starts
        // with no windows and no published files.
        windows().reset();
        QDir(m_server->home()).removeRecursively();
        QDir().mkpath(m_server->home());
    }
}

TEST_F(UpdateTest, NoAnnullaAndAMissingServerSettingReopenTheMainWindowWithoutDownloading)
{
    publishUpdate();
    struct Case {
        const char *name;
        std::function<void(AggSoftware *)> act;
        int messages;
    };
    // messages is the number of boxes expected: No shows only the question, Annulla shows none,
    // and a missing host setting shows the question and then an error that names the setting key.
    const Case cases[] = {
        {"No",
         [this](AggSoftware *w) {
             messages().pushAnswer(MsgAnswer::No);
             w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
         },
         1},
        {"Annulla", [](AggSoftware *w) { w->findChild<QPushButton *>(QStringLiteral("Command2"))->click(); }, 0},
        {"server non configurato",
         [this](AggSoftware *w) {
             // The setting is removed after the window opened, so the test shows it is read when
             // Scarica is pressed.
             platform::removeSetting(QStringLiteral("ftp_maker/host"));
             messages().pushAnswer(MsgAnswer::Yes);
             w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        auto *w = windows().open<AggSoftware>(QStringLiteral("agg_software"));
        ASSERT_NE(w, nullptr);
        c.act(w);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages().records().size(), c.messages);
        if (c.messages == 2) {
            EXPECT_TRUE(messages().records().at(1).text.contains(QStringLiteral("ftp_maker/host")));
        }
        // Every case ends with no archive in the install folder, nothing started and the main
        // window reopened.
        EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/brex.rar"))));
        EXPECT_TRUE(launches().starts().isEmpty());
        EXPECT_FALSE(windows().isOpen(QStringLiteral("agg_software")));
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Main")));
        windows().reset();
    }
}

TEST_F(UpdateTest, TheWindowShowsItsTextsAndKeepsAttendereHiddenUntilTheDownload)
{
    auto *w = windows().open<AggSoftware>(QStringLiteral("agg_software"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aggiornamento Software"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Questo programma procederà al download e all' aggiornamento del software Vaku"));
    // The Attendere label is hidden before any download starts.
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("Label2"))->isVisible());
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("&Scarica"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("&Annulla"));
}

TEST_F(UpdateTest, TheRealBatchRunnerExtractsTheArchiveIntoTheInstallFolder)
{
    publishUpdate();
    runUpdate(MsgAnswer::Yes);
    // ASSERT, because the batch run below needs exactly this file.
    ASSERT_EQ(readHostFile(QStringLiteral("c/Brex/aggiorna.bat")), kBatch);
    // What the launcher starts for a batch: brexbat on the batch, in the install folder.
    writeHostFile(QStringLiteral("c/Brex/leggimi.txt"), "versione precedente\r\n");

    // Runs the real brexbat binary from the build tree on the written batch, with the install
    // folder as its working directory.
    QProcess brexbat;
    brexbat.setWorkingDirectory(hostPath(QStringLiteral("c/Brex")));
    brexbat.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat"),
                  {hostPath(QStringLiteral("c/Brex/aggiorna.bat"))});
    // Thirty-second limit; a timeout fails the test instead of hanging it.
    ASSERT_TRUE(brexbat.waitForFinished(30000));
    // On a non-zero exit, brexbat's standard error is printed to show why the batch failed.
    EXPECT_EQ(brexbat.exitCode(), 0) << brexbat.readAllStandardError().toStdString();

    // "e -o+": every member straight into the folder, the stored folders dropped, existing files replaced.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/leggimi.txt")), QByteArray("Aggiornamento di prova\r\n"));
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/brex.ini")), QByteArray("[brex]\r\nversione=5.0.1\r\n"));
    // brex.ini is stored under a programmi folder in the archive, yet it must appear directly in
    // c/Brex, with no programmi folder created.
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/programmi/brex.ini"))));
}

} // namespace
} // namespace brex::shop
