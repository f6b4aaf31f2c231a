// The price-list update window against real FTP servers on 127.0.0.1 and a copy of the shipped database.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/platform/archive.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "pricelist/TrxLic.h"
#include "pricelist/TrxLis.h"
#include "pricelist/pricelist_download.h"
#include "pricelist/pricelist_import.h"
#include "support/fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"
#include "support/test_database.h"

namespace brex::pricelist::test {
namespace {

using platform::windows;

// The database the window imports into, read back by `articles()`.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
// The logins the two local servers accept; tests register a different password to make a login
// fail.
const QString kMakerUser = QStringLiteral("listini@produttore.it");
const QString kMakerPassword = QStringLiteral("Listino-2024!");
const QString kFallbackUser = QStringLiteral("riserva");
const QString kFallbackPassword = QStringLiteral("Riserva-123");

// A price list of `count` articles from `first`, in the maker's columns.
QByteArray priceList(int first, int count)
{
    QByteArray bytes = "LISTINO BREX\r\n";
    for (int i = 0; i < count; ++i) {
        QString l = QString::number(first + i).rightJustified(9, u' ') + QStringLiteral("ARTICOLO %1").arg(first + i).leftJustified(30)
            + QStringLiteral("PZ  622") + QStringLiteral("0012000") + QStringLiteral("80000000%1").arg(first + i, 5, 10, QLatin1Char('0'))
            + QStringLiteral("BEVANDE").leftJustified(20);
        l = l.leftJustified(153) + QStringLiteral("01/03/2024") + QStringLiteral("31/03/2024");
        // Each line is encoded to Windows-1252 and ends in CR LF, the last line included.
        bytes += toWin1252(l) + "\r\n";
    }
    return bytes;
}

class TrxLisTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installShopOnMainDatabase();
        // The store code and list code the window passes to download and import; list "01" selects
        // the "liBrex" files in RAR and manual runs.
        mod().parneg.codpdv = 4567;
        mod().parneg.lisatt = QStringLiteral("01");
        // Both servers are started before they are registered, because the registration reads each
        // server's port.
        m_maker = startServer(QStringLiteral("maker"), kMakerUser, kMakerPassword);
        m_fallback = startServer(QStringLiteral("fallback"), kFallbackUser, kFallbackPassword);
        brex::test::configureMakerServer(m_maker->port(), kMakerUser, kMakerPassword);
        brex::test::configureFtpProfile(QStringLiteral("fallback"), m_fallback->port(), kFallbackUser,
                                        kFallbackPassword);
    }
    void TearDown() override
    {
        // Windows are closed first, then the servers are stopped and the connection cache is
        // reset, before the base teardown.
        windows().reset();
        m_maker.reset();
        m_fallback.reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    std::unique_ptr<brex::test::FtpServer> startServer(const QString &name, const QString &user, const QString &password)
    {
        // Each server serves its own temporary folder. A start failure is reported with its error,
        // but the server is still returned.
        auto server = std::make_unique<brex::test::FtpServer>(tempPath(name), user, password);
        QString error;
        EXPECT_TRUE(server->start(&error)) << error.toStdString();
        return server;
    }

    // A RAR archive (made by tests/support/make_rar.py) holding the given members.
    QByteArray rar(const QList<QPair<QString, QByteArray>> &members)
    {
        // The script gets the output path, then one "name@source" pair per member. The member name
        // may carry a folder, as "altro\liBrex.txt" does.
        QStringList args{QStringLiteral(BREX_SOURCE_DIR "/tests/support/make_rar.py"), tempPath(QStringLiteral("out.rar"))};
        int n = 0;
        for (const auto &[name, bytes] : members) {
            const QString source = tempPath(QStringLiteral("member%1").arg(++n));
            QFile f(source);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            args << name + u'@' + source;
        }
        // `execute` waits for the script to end; a non-zero exit fails the test before the archive
        // is read.
        EXPECT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), args), 0);
        QFile out(tempPath(QStringLiteral("out.rar")));
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        return out.readAll();
    }

    TrxLis *open()
    {
        // The window is opened through the registry under "TrxLis". Its status texts collect in
        // `m_statuses`, through a connection that lives only as long as the window.
        auto *w = windows().open<TrxLis>(QStringLiteral("TrxLis"));
        EXPECT_NE(w, nullptr);
        QObject::connect(w, &TrxLis::statusShown, w, [this](const QString &t) { m_statuses << t; });
        return w;
    }
    static QLabel *label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    static QCheckBox *box(QWidget *w, const char *name) { return w->findChild<QCheckBox *>(QLatin1String(name)); }

    static int articles() { return db::openSource(kDb, QStringLiteral("SELECT codart FROM articolo")).rowCount(); }

    // Only the exit button is usable once a run ended.
    static void expectFinished(TrxLis *w)
    {
        EXPECT_TRUE(button(w, "Command1")->isEnabled());
        EXPECT_FALSE(button(w, "Cmd_ric")->isEnabled());
        EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
        EXPECT_FALSE(w->running());
    }

    QStringList m_statuses;

    std::unique_ptr<brex::test::FtpServer> m_maker;
    std::unique_ptr<brex::test::FtpServer> m_fallback;
};

TEST_F(TrxLisTest, OpensReadyWithOnlyThePriceListTicked)
{
    // Opening the window must reset `numtic` from 5 to 0.
    mod().numtic = 5;
    TrxLis *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Aggiornamento Listini");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(box(w, "lis")->isChecked());
    for (const char *name : {"pro", "doc"}) {
        EXPECT_FALSE(box(w, name)->isChecked()) << name;
        EXPECT_FALSE(box(w, name)->isEnabled()) << name;
    }
    for (const char *name : {"Label3", "label7", "label6", "Label5", "Label7b", "Label6b", "Label5b", "Label1"})
        EXPECT_FALSE(label(w, name)->isVisible()) << name;
    EXPECT_EQ(label(w, "Label4")->text(), u"Cliccare su OK per eseguire l'aggiornamento.");
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    EXPECT_EQ(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->maximum(), 20100);
    EXPECT_FALSE(button(w, "Command2")->isVisible());
    EXPECT_EQ(button(w, "Command2")->toolTip(), u"Aggiorna il listino dopo che si è scaricato manualmente il listino");
    EXPECT_EQ(button(w, "Cmd_ric")->accessibleName(), u"OK");
    EXPECT_TRUE(button(w, "Cmd_ric")->isEnabled());
    EXPECT_EQ(mod().numtic, 0);

    // `processEvents` lets the close triggered by Esc take effect before the registry is asked.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("TrxLis")));
}

TEST_F(TrxLisTest, TextModeRunDownloadsAndImports)
{
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/brex/lisbrex.txt"), priceList(1000, 3));
    TrxLis *w = open();
    button(w, "Cmd_ric")->click();

    // One click gives the download statuses and then the import statuses in one list, so the
    // window runs the import straight after a successful download.
    EXPECT_EQ(m_statuses,
              (QStringList{QString::fromUtf8(kStatusConnecting), QString::fromUtf8(kStatusConnected),
                           QString::fromUtf8(kStatusDownloadingList), QString::fromUtf8(kStatusListDownloaded),
                           QString::fromUtf8(kStatusReceived), QString::fromUtf8(kStatusChecking),
                           QString::fromUtf8(kStatusUpdatingArticles), QString::fromUtf8(kStatusUpdatingList),
                           QString::fromUtf8(kStatusPromotions), QString::fromUtf8(kStatusCleaning),
                           QString::fromUtf8(kStatusDone)}));
    EXPECT_EQ(articles(), 3);
    // A successful download sets `esiftp` to 1; the failed runs below leave it 0.
    EXPECT_EQ(mod().esiftp, 1);
    EXPECT_FALSE(button(w, "Cmd_ric")->isVisible());
    EXPECT_FALSE(label(w, "Label4")->isVisible());
    expectFinished(w);
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(TrxLisTest, FallbackServerAndRefusals)
{
    // The maker refuses the login, the fallback has the list in its login folder.
    brex::test::configureMakerServer(m_maker->port(), kMakerUser, QStringLiteral("sbagliata"));
    // The maker holds five articles and the fallback two, so the article count shows which
    // server's list was imported.
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/brex/lisbrex.txt"), priceList(1000, 5));
    brex::test::writeServerFile(*m_fallback, QStringLiteral("lisbrex.txt"), priceList(2000, 2));
    TrxLis *w = open();
    button(w, "Cmd_ric")->click();
    EXPECT_EQ(articles(), 2);
    EXPECT_EQ(db::openSource(kDb, QStringLiteral("SELECT codart FROM articolo WHERE codart = 2000")).rowCount(), 1);
    expectFinished(w);
    w->close();

    // Both refuse: nothing downloaded, nothing imported.
    brex::test::configureFtpProfile(QStringLiteral("fallback"), m_fallback->port(), kFallbackUser, QStringLiteral("no"));
    // The file downloaded by the first run is removed, so no earlier list can be imported when
    // both logins fail.
    QFile::remove(hostPath(QStringLiteral("c/Brex/lisbrex.txt")));
    m_statuses.clear();
    w = open();
    button(w, "Cmd_ric")->click();
    // The statuses stop at the connect failure, and the OK button stays visible for another
    // attempt.
    EXPECT_EQ(m_statuses, (QStringList{QString::fromUtf8(kStatusConnecting), QString::fromUtf8(kStatusConnectFailed)}));
    EXPECT_EQ(mod().esiftp, 0);
    EXPECT_TRUE(button(w, "Cmd_ric")->isVisible());
    expectFinished(w);
    w->close();

    // The maker answers but has no list: its error in a message, no import.
    brex::test::configureMakerServer(m_maker->port(), kMakerUser, kMakerPassword);
    QFile::remove(m_maker->home() + QStringLiteral("/web/brex/lisbrex.txt"));
    m_statuses.clear();
    w = open();
    button(w, "Cmd_ric")->click();
    // With the maker's file removed, the statuses end at downloading and the server's error is
    // shown as one message.
    EXPECT_EQ(m_statuses.last(), QString::fromUtf8(kStatusDownloadingList));
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_FALSE(messages().texts()[0].isEmpty());
    EXPECT_EQ(mod().esiftp, 0);
    // The two articles from the first run are still there.
    EXPECT_EQ(articles(), 2);
    expectFinished(w);
}

TEST_F(TrxLisTest, BatchModeAndLowerCaseR)
{
    // modftp 1: the list already on disk is imported and no server is asked (the maker's port leads nowhere).
    brex::test::configureMakerServer(1, kMakerUser, kMakerPassword);
    writeHostFile(QStringLiteral("c/Brex/lisbrex.txt"), priceList(3000, 4));
    mod().parneg.modftp = 1;
    TrxLis *w = open();
    button(w, "Cmd_ric")->click();
    // The first status is checking, with no connecting before it: the file on disk is imported
    // without contacting a server.
    EXPECT_EQ(m_statuses.first(), QString::fromUtf8(kStatusChecking));
    EXPECT_EQ(articles(), 4);
    w->close();

    // tipsca "r": text mode all the same.
    brex::test::configureMakerServer(m_maker->port(), kMakerUser, kMakerPassword);
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/brex/lisbrex.txt"), priceList(4000, 1));
    mod().parneg.modftp = 0;
    // A lower-case "r" is still text mode, so the plain list file is downloaded rather than an
    // archive.
    mod().parneg.tipsca = QStringLiteral("r");
    m_statuses.clear();
    w = open();
    button(w, "Cmd_ric")->click();
    EXPECT_TRUE(m_statuses.contains(QString::fromUtf8(kStatusListDownloaded)));
    EXPECT_EQ(db::openSource(kDb, QStringLiteral("SELECT codart FROM articolo WHERE codart = 4000")).rowCount(), 1);
}

TEST_F(TrxLisTest, RarModeExtractsOnlyTheExpectedList)
{
    mod().parneg.tipsca = QStringLiteral("R");
    const QByteArray dbBefore = readHostFile(QStringLiteral("c/Brex/dati.mdb"));
    // The archive also holds a `dati.mdb` and a copy of the list in a subfolder; neither may be
    // extracted.
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/liBrex.rar"),
                                rar({{QStringLiteral("liBrex.txt"), priceList(5000, 2)},
                                     {QStringLiteral("dati.mdb"), "non un database"},
                                     {QStringLiteral("altro\\liBrex.txt"), priceList(9000, 9)}}));
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/ageliBrex.rar"),
                                rar({{QStringLiteral("ageliBrex.txt"), priceList(6000, 3)}}));
    struct Case {
        const char *lisatt;
        int first;
        int count;
        const char *file;
    } cases[] = {{"01", 5000, 2, "liBrex.txt"}, {"33", 6000, 3, "ageliBrex.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lisatt);
        mod().parneg.lisatt = QLatin1String(c.lisatt);
        TrxLis *w = open();
        button(w, "Cmd_ric")->click();
        EXPECT_EQ(db::openSource(kDb, QStringLiteral("SELECT codart FROM articolo WHERE codart >= %1 AND codart < %2")
                                          .arg(c.first)
                                          .arg(c.first + 1000))
                      .rowCount(),
                  c.count);
        EXPECT_EQ(m_statuses.last(), QString::fromUtf8(kStatusDone));
        EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/") + QLatin1String(c.file))));
        expectFinished(w);
        w->close();
        m_statuses.clear();
    }
    // Nothing but the expected lists reached the install folder; the database is still one.
    EXPECT_EQ(db::openSource(kDb, QStringLiteral("SELECT codart FROM articolo WHERE codart >= 9000")).rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/altro"))));
    // The installed database does not begin with the fake member's text, and `dbBefore` shows it
    // was not empty to start with.
    EXPECT_NE(readHostFile(QStringLiteral("c/Brex/dati.mdb")).left(15), QByteArray("non un database"));
    EXPECT_NE(dbBefore.size(), 0);
    // No ".estrazione" entry is left in the install folder.
    EXPECT_TRUE(QDir(hostPath(QStringLiteral("c/Brex"))).entryList({QStringLiteral(".estrazione*")}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // An archive without its list: a message naming it, no import.
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/liBrex.rar"), rar({{QStringLiteral("leggimi.txt"), "x"}}));
    mod().parneg.lisatt = QStringLiteral("01");
    const int before = articles();
    TrxLis *w = open();
    button(w, "Cmd_ric")->click();
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(u"liBrex.rar")) << messages().texts()[0].toStdString();
    EXPECT_EQ(articles(), before);
    expectFinished(w);
    w->close();

    // An archive whose list would not fit the disk: its reason is shown, nothing is extracted, no import.
    brex::test::writeServerFile(*m_maker, QStringLiteral("web/liBrex.rar"), rar({{QStringLiteral("liBrex.txt"), priceList(7000, 2)}}));
    // Every path now reports 1024 bytes free for the rest of this test, too little for the list,
    // so extraction is refused.
    platform::setFreeDiskSpaceForTests([](const QString &) { return qint64(1024); });
    messages().clear();
    w = open();
    button(w, "Cmd_ric")->click();
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(u"L'archivio liBrex.rar non si può estrarre: Spazio insufficiente sul disco"))
        << messages().texts()[0].toStdString();
    EXPECT_EQ(articles(), before);
    // No hidden entry is left in the install folder after the refused extraction.
    EXPECT_TRUE(QDir(hostPath(QStringLiteral("c/Brex"))).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    expectFinished(w);
}

TEST_F(TrxLisTest, RarModeRemovesTheOldListsEvenWhenTheServerRefuses)
{
    mod().parneg.tipsca = QStringLiteral("R");
    brex::test::configureMakerServer(m_maker->port(), kMakerUser, QStringLiteral("sbagliata"));
    // The three earlier list files must be gone after the run even though the login fails.
    for (const char *name : {"liBrex.txt", "abiproBrex.txt", "promoBrex.txt"})
        writeHostFile(QStringLiteral("c/Brex/") + QLatin1String(name), "vecchio\r\n");
    TrxLis *w = open();
    button(w, "Cmd_ric")->click();
    for (const char *name : {"liBrex.txt", "abiproBrex.txt", "promoBrex.txt"})
        EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/") + QLatin1String(name)))) << name;
    EXPECT_EQ(m_statuses.last(), QString::fromUtf8(kStatusConnectFailed));
    expectFinished(w);
}

TEST_F(TrxLisTest, ManualImportThroughTheHiddenButton)
{
    brex::test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 77}, {"fl3art", "OK"}});
    writeHostFile(QStringLiteral("c/Brex/liBrex.txt"), priceList(7000, 2));
    TrxLis *w = open();
    // Command2 is hidden, but a programmatic click still runs the manual import of `liBrex.txt`.
    button(w, "Command2")->click();
    EXPECT_EQ(m_statuses.mid(m_statuses.size() - 3),
              (QStringList{QString::fromUtf8(kStatusCleaning), QString::fromUtf8(kStatusCleaned),
                           QString::fromUtf8(kStatusDone)}));
    // Article 77, absent from the file, is swept, leaving only the file's two articles.
    EXPECT_EQ(articles(), 2); // 77 swept
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/liBrex.txt"))));
    EXPECT_FALSE(button(w, "Cmd_ric")->isVisible());
    expectFinished(w);
}

TEST_F(TrxLisTest, ConnectionChoiceOpensTheUpdateWindow)
{
    // Command2 opens the update window without starting anything. Cmd_ric starts the batch
    // maximized and then opens it. Command1 and Esc close the dialog and open nothing.
    struct Case {
        const char *button;
        bool opens;
        int starts;
    } cases[] = {{"Command2", true, 0}, {"Cmd_ric", true, 1}, {"Command1", false, 0}, {nullptr, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Esc");
        windows().reset();
        launches().clear();
        auto *dialog = windows().open<TrxLic>(QStringLiteral("TrxLic"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Aggiornamento Listini");
        EXPECT_FALSE(label(dialog, "Label3")->isVisible());
        if (c.button)
            button(dialog, c.button)->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(windows().isOpen(QStringLiteral("TrxLic")));
        EXPECT_EQ(windows().isOpen(QStringLiteral("TrxLis")), c.opens);
        ASSERT_EQ(launches().starts().size(), c.starts);
        if (c.starts) {
            EXPECT_EQ(launches().starts()[0].program, u"c:\\programmi\\vaku\\trx_lis.bat");
            EXPECT_EQ(launches().starts()[0].style, platform::WindowStyle::MaximizedFocus);
        }
        if (c.opens) {
            // The update window opened from the dialog is ready, with its OK button enabled.
            EXPECT_TRUE(windows().find<TrxLis>(QStringLiteral("TrxLis"))->findChild<QPushButton *>(QStringLiteral("Cmd_ric"))->isEnabled());
        }
    }
    // A missing batch is said, and the update window opens all the same.
    windows().reset();
    // The batch is recorded as missing, so starting it yields one message; the update window still
    // opens.
    launches().setMissing(QStringLiteral("c:\\programmi\\vaku\\trx_lis.bat"));
    windows().open<TrxLic>(QStringLiteral("TrxLic"))->findChild<QPushButton *>(QStringLiteral("Cmd_ric"))->click();
    EXPECT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("TrxLis")));
}

} // namespace
} // namespace brex::pricelist::test
