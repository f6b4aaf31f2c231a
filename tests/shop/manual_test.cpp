// The manual download from a real FTP server on 127.0.0.1.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "shop/trxManuale.h"
#include "store_fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"

namespace brex::shop {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::windows;

// Credentials the fixture's FTP server accepts. configureMaker sends this same user with whatever
// password it is given, so any other password makes the program's login fail.
const QString kUser = QStringLiteral("vaku@produttore.it");
const QString kPassword = QStringLiteral("Pw-manuale_3");
// Bytes put on the server as the manual. The success test compares the saved host file against
// them byte for byte, so any change in transfer mode or truncation shows up.
const QByteArray kManual = "%PDF-1.4\n% manuale di prova\n%%EOF\n";
// Host-relative path where a successful download must land. readHostFile and hostPath resolve it,
// and the failure and "No" cases check that nothing appears there.
const QString kSaved = QStringLiteral("c/programmi/Vaku/Manuale_VAKU.pdf");

class ManualTest : public test::StoreTest {
protected:
    // The order is needed: the database and store record come before the server, and the maker
    // settings are written only after start() succeeds, because they need port(). A failed start
    // stops the test with the server's own error text.
    void SetUp() override
    {
        StoreTest::SetUp();
        installDatabaseOn(QStringLiteral("C"));
        writeStoreRecord(typicalStore());
        m_server = std::make_unique<test::FtpServer>(tempPath(QStringLiteral("ftphome")), kUser, kPassword);
        QString error;
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
        configureMaker(kPassword);
    }

    // Windows are reset before the server is destroyed, so no window still holds a transfer when
    // the server goes away. Cached database connections are dropped before the base teardown runs.
    void TearDown() override
    {
        windows().reset();
        m_server.reset();
        db::resetConnectionCache();
        StoreTest::TearDown();
    }

    void configureMaker(const QString &password) const
    {
        test::configureMakerServer(m_server->port(), kUser, password);
    }

    void serverFile(const QString &relative, const QByteArray &bytes) const
    {
        test::writeServerFile(*m_server, relative, bytes);
    }

    // Queues the answer to the confirmation question before clicking, because the question is
    // asked during the click. processEvents then runs any work the click posted, before the caller
    // checks files and messages. A failed ASSERT_NE returns only from press, not from the test.
    void press(const char *button, MsgAnswer answer = MsgAnswer::Yes)
    {
        auto *w = windows().open<TrxManuale>(QStringLiteral("trxManuale"));
        ASSERT_NE(w, nullptr);
        messages().pushAnswer(answer);
        w->findChild<QPushButton *>(QLatin1String(button))->click();
        QCoreApplication::processEvents();
    }

    // Held by pointer so TearDown can stop the server at a chosen point, ahead of the base
    // fixture's cleanup.
    std::unique_ptr<test::FtpServer> m_server;
};

TEST_F(ManualTest, SavesTheManualInTheVakuFolderAndSaysWhere)
{
    serverFile(QStringLiteral("web/download/manuali/Manuale_VAKU.pdf"), kManual);
    QPointer<QWidget> main = windows().open(QStringLiteral("Main"));
    ASSERT_TRUE(main);

    press("Command1");

    EXPECT_EQ(readHostFile(kSaved), kManual);
    // Exactly two records: the Yes/No confirmation, whose default is No, and the notice naming the
    // target folder.
    ASSERT_EQ(messages().records().size(), 2);
    const platform::MessageRecord &question = messages().records().at(0);
    EXPECT_EQ(question.text, QStringLiteral("Sei sicuro di voler procedere?"));
    EXPECT_EQ(question.title, QStringLiteral("Scarica Manuale"));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::No);
    const platform::MessageRecord &done = messages().records().at(1);
    EXPECT_EQ(done.text, QStringLiteral("File scaricato!\r\nATTENZIONE: Il Manuale è stato salvato sulla cartella: "
                                        "Risorse del computer (C:) > Programmi > Vaku"));
    EXPECT_EQ(done.icon, MsgIcon::Information);
    EXPECT_EQ(done.title, QStringLiteral("Avviso"));

    // The download window closes itself after success.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("trxManuale")));
    // The main window stays the one that was open.
    EXPECT_TRUE(main);
    EXPECT_EQ(windows().find(QStringLiteral("Main")), main.data());
}

TEST_F(ManualTest, EveryFailureShowsItsWarningAndBringsBackTheMainWindow)
{
    // arrange prepares the server or settings for one failure; text is the warning expected as the
    // second message.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text;
    };
    const Case cases[] = {
        {"password sbagliata",
         [this] {
             serverFile(QStringLiteral("web/download/manuali/Manuale_VAKU.pdf"), kManual);
             configureMaker(QStringLiteral("errata"));
         },
         QStringLiteral("Impossibile connettersi al server 127.0.0.1. Riprovare più tardi")},
        {"cartella mancante", [this] { serverFile(QStringLiteral("web/download/altro.pdf"), kManual); },
         QStringLiteral("La Directory 'manuali' non esiste sul server ")},
        {"manuale mancante", [this] { serverFile(QStringLiteral("web/download/manuali/altro.pdf"), kManual); },
         QStringLiteral("Impossibile effettuare il download del file. Riprovare più tardi")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server home is emptied and recreated, so a file left by an earlier case cannot
        // satisfy this one. The password is restored because the first case overrides it.
        QDir(m_server->home()).removeRecursively();
        QDir().mkpath(m_server->home());
        configureMaker(kPassword);
        c.arrange();
        // Cleared after arrange, so the records hold only this case's confirmation and warning.
        messages().clear();

        press("Command1");

        ASSERT_EQ(messages().records().size(), 2);
        EXPECT_EQ(messages().records().at(1).text, c.text);
        EXPECT_EQ(messages().records().at(1).icon, MsgIcon::Exclamation);
        EXPECT_EQ(messages().records().at(1).title, QStringLiteral("Attenzione"));
        EXPECT_FALSE(QFile::exists(hostPath(kSaved)));
        EXPECT_FALSE(windows().isOpen(QStringLiteral("trxManuale")));
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Main")));
        // Resets windows, so the next case starts without the main window that this failure
        // reopened.
        windows().reset();
    }
}

TEST_F(ManualTest, NoBringsTheOpenMainWindowForwardAndAnnullaOnlyCloses)
{
    serverFile(QStringLiteral("web/download/manuali/Manuale_VAKU.pdf"), kManual);
    QPointer<QWidget> main = windows().open(QStringLiteral("Main"));
    ASSERT_TRUE(main);

    // Answering No downloads nothing and closes the window, but the main window already open is
    // the same object as before, not a new one.
    press("Command1", MsgAnswer::No);
    EXPECT_FALSE(QFile::exists(hostPath(kSaved)));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("trxManuale")));
    EXPECT_EQ(windows().find(QStringLiteral("Main")), main.data());

    // With no main window open, Command2 must close the download window silently and must not open
    // a main window.
    windows().close(QStringLiteral("Main"));
    messages().clear();
    auto *w = windows().open<TrxManuale>(QStringLiteral("trxManuale"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scarica Manuale"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command1"))->toolTip(), QStringLiteral("Scarica Manuale"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command2"))->toolTip(), QStringLiteral("stop"));
    w->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_FALSE(windows().isOpen(QStringLiteral("trxManuale")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Main")));
}

} // namespace
} // namespace brex::shop
