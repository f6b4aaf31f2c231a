// The terminal link: the transfer-program launcher Ord06 and the MemorX3 and Meteor article files.

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"
#include "terminals/link/Ord06.h"
#include "terminals/link/article_files.h"

namespace brex::link {
namespace {

using platform::MsgIcon;
using platform::WindowStyle;
using platform::windows;

// Every test adds its articles and EANs to this database; SetUp points the profile at it through
// perfil.perdat.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// Installs the main database and sets the profile fields the Ord06 windows read. titcfg is the
// title that Ord06a, Ord06b and Ord06c show, as the tests check.
class LinkTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installMainDatabase();
        Modulo1 &m = mod();
        m.perfil.disco = QStringLiteral("C:");
        m.perfil.perdat = kDb;
        m.perfil.batagt = QStringLiteral("C:\\Brex\\aggt.bat");
        m.titcfg = QStringLiteral("Configurazione del terminalino per la Gestione Ordini..");
    }
    // Closes whatever windows the test left open and drops cached connections, so the next test
    // starts with neither.
    void TearDown() override
    {
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // tipges defaults to "M", the only value the Meteor file takes: articles with "D" or
    // lower-case "m" are left out. pack defaults to 6.
    static void article(int code, const QString &desc, QVariant pack = 6, const char *tipges = "M")
    {
        test::addRow(kDb, QStringLiteral("articolo"),
                     {{"codart", code}, {"desart", desc}, {"imbart", pack}, {"tipges", tipges}, {"umart", "PZ"}});
    }
    // The article code is a QVariant so that a test can store a null code.
    static void ean(const char *code, QVariant article)
    {
        test::addRow(kDb, QStringLiteral("codean"), {{"eanare", code}, {"codare", article}});
    }
    // The file's lines, each with its CR LF, as bytes.
    static QByteArray crlf(const QStringList &lines)
    {
        // Lines are converted to Latin-1 bytes, each followed by CR LF.
        QByteArray b;
        for (const QString &l : lines)
            b += l.toLatin1() + "\r\n";
        return b;
    }
    // These look children up by object name. label dereferences its result, so the name must
    // exist.
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QString label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QLatin1String(name))->text(); }
};

// ---- Ord06 ----------------------------------------------------------------------------------------------------

TEST_F(LinkTest, OkStartsTheTransferProgramOfTheKeyOnTheProgramDrive)
{
    // One key and drive pair per case.
    struct Case {
        const char *key;
        const char *drive;
        const char *program; // empty: nothing starts
    };
    // Keys match exactly: "falcon" starts nothing, while "FALCON" does. The PDT3100 pair shows the
    // drive letter of the path following the program drive.
    const Case cases[] = {
        {"ECO486", "C", "C:\\programmi\\vaku\\aggo.bat"},
        {"MEMORX3", "C", "C:\\prova\\trasmettiricevi.exe"},
        {"PDT3100", "C", "C:\\pdt3100\\scarico.bat"},
        {"PDT3100", "D", "D:\\pdt3100\\scarico.bat"},
        {"HYPER", "C", "C:\\pdt3100\\scaricoHY.bat"},
        {"C8000", "C", "C:\\cipherlab\\ir_read.exe"},
        {"C8001", "C", "C:\\cipherlab\\8001\\ir_read.exe"},
        {"PDT630", "C", "C:\\programmi\\pdtdial\\pdtdial.exe"},
        {"FALCON", "D", "D:\\KRTerminal\\krterminal.exe"},
        {"PDT6100", "C", ""},
        {"EXCE", "C", ""},
        {"VESPARINO", "C", ""},
        {"falcon", "C", ""},
        {"", "C", ""},
    };
    // The loop changes the process environment. A null value means the variable was unset, which
    // is restored as unset rather than as an empty value.
    const QByteArray oldDrive = qgetenv("BREX_DRIVE");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on " + c.drive);
        qputenv("BREX_DRIVE", c.drive);
        // The profile drive is re-read after BREX_DRIVE changes, so the launched path follows it.
        mod().perfil.disco = platform::programDrive();
        mod().parneg.tipter = QLatin1String(c.key);
        // Cleared per case, so each case counts only its own start.
        launches().clear();
        auto *w = windows().open<Ord06>(QStringLiteral("Ord06"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricezione Ordine "));
        // The key is shown padded to 10 characters: "C8000" becomes "C8000" followed by five
        // spaces.
        EXPECT_EQ(box(w, "terminalew")->text(), QString(QLatin1String(c.key)).leftJustified(10));
        EXPECT_TRUE(box(w, "terminalew")->isReadOnly());
        button(w, "Command1")->click();
        if (*c.program) {
            ASSERT_EQ(launches().starts().size(), 1);
            EXPECT_EQ(launches().starts().at(0).program, QLatin1String(c.program));
            EXPECT_TRUE(launches().starts().at(0).args.isEmpty());
            EXPECT_EQ(launches().starts().at(0).style, WindowStyle::MaximizedFocus);
        } else {
            EXPECT_TRUE(launches().starts().isEmpty());
        }
        // OK hides after one press, whether or not a program started.
        EXPECT_FALSE(button(w, "Command1")->isVisibleTo(w));
        EXPECT_TRUE(messages().records().isEmpty());
        w->close();
    }
    if (oldDrive.isNull())
        qunsetenv("BREX_DRIVE");
    else
        qputenv("BREX_DRIVE", oldDrive);
}

TEST_F(LinkTest, EscDoesWhatOkDoesAndAMissingProgramIsReported)
{
    // setMissing makes the launch fail; the start is still recorded, and the failure comes out as
    // one critical message.
    mod().parneg.tipter = QStringLiteral("MEMORX3");
    launches().setMissing(QStringLiteral("C:\\prova\\trasmettiricevi.exe"));
    auto *w = windows().open<Ord06>(QStringLiteral("Ord06"));
    ASSERT_NE(w, nullptr);
    // The key click only reaches a window that is active, so the test waits for activation first.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_EQ(launches().starts().size(), 1);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, platform::programNotFoundText(QStringLiteral("C:\\prova\\trasmettiricevi.exe")));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_FALSE(button(w, "Command1")->isVisibleTo(w));
    // Esc again with OK gone starts nothing; "Esci" still closes the window.
    QTest::keyClick(w, Qt::Key_Escape);
    // The count stays at 1, so the hidden OK cannot be triggered again by Esc.
    EXPECT_EQ(launches().starts().size(), 1);
    button(w, "Command2")->click();
    EXPECT_EQ(windows().find(QStringLiteral("Ord06")), nullptr);
}

// ---- Ord06a: anag.csv -----------------------------------------------------------------------------------------

TEST_F(LinkTest, Memorx3FileHasOneLinePerEanOfAnExistingArticle)
{
    // Six EAN rows in all; Label4 later counts every one of them, while only three lines are
    // written.
    article(10, QStringLiteral("ACQUA NATURALE 1,5 LT"));
    ean("8001234567897", 10);
    ean("8001234567880", 10); // a second EAN of the same article: the file follows the EANs
    article(20, QStringLiteral("DESCRIZIONE MOLTO LUNGA OLTRE I TRENTA CARATTERI"));
    ean("0000080012343", 20); // an EAN-8 held with leading zeros
    ean("8000000000999", 99); // no such article: counted, not written
    ean("8000000000888", QVariant()); // no article code at all
    article(30, QString());
    ean("8000000000777", 30); // an article without description

    // In the file, the two EANs of article 10 come out in ascending EAN order (…880 before …897),
    // not in insertion order.
    QWidget *w = windows().open(QStringLiteral("Ord06a"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configurazione del terminalino per la Gestione Ordini.."));
    EXPECT_EQ(label(w, "Label2"),
              QStringLiteral("Questa procedura crea il file C:\\BREX\\ANAG.CSV per essere trasmesso al Terminalino Datalogic MemorX3"));
    auto *bar = w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    EXPECT_FALSE(bar->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("Label1"))->isVisibleTo(w));
    button(w, "Command1")->click();

    // Every line is 47 characters: 13 + 1 + 30 + 3 for a full EAN, and 8 + 1 + 30 + 8 for the
    // EAN-8. The padding follows the description, and the EAN-8 loses its leading zeros. The
    // article without a description gives no line.
    const QString acqua = QStringLiteral("ACQUA NATURALE 1,5 LT").leftJustified(30);
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/anag.csv")),
              crlf({QStringLiteral("8001234567880;") + acqua + "   ", QStringLiteral("8001234567897;") + acqua + "   ",
                    QStringLiteral("80012343;DESCRIZIONE MOLTO LUNGA OLTRE ") + QString(8, u' ')}));
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("Elaborazione terminata,il file c:\\brex\\anag.csv  è stato preparato")});
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
    EXPECT_EQ(label(w, "Label4"), QStringLiteral("6"));
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("Label1"))->isVisibleTo(w));
    EXPECT_FALSE(bar->isVisibleTo(w));
    EXPECT_FALSE(button(w, "Command1")->isVisibleTo(w));
}

TEST_F(LinkTest, Memorx3WithoutEanRowsSaysTheArchiveIsEmptyAndCanBeRunAgain)
{
    // A leftover file is replaced by an empty one rather than being left as it was.
    writeHostFile(QStringLiteral("c/Brex/anag.csv"), "vecchio\r\n");
    QWidget *w = windows().open(QStringLiteral("Ord06a"));
    ASSERT_NE(w, nullptr);
    // OK stays visible after an empty archive, so a second press runs the whole job again with the
    // same result.
    for (int press = 0; press < 2; ++press) {
        button(w, "Command1")->click();
        EXPECT_TRUE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/anag.csv"))));
        EXPECT_TRUE(readHostFile(QStringLiteral("c/Brex/anag.csv")).isEmpty());
        EXPECT_TRUE(button(w, "Command1")->isVisibleTo(w));
    }
    EXPECT_EQ(messages().texts(), (QStringList{QStringLiteral("Attenzione archivio vuoto"), QStringLiteral("Attenzione archivio vuoto")}));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
}

TEST_F(LinkTest, AnArticleFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    article(10, QStringLiteral("ACQUA"));
    ean("8001234567897", 10);
    // A folder where the file should be.
    writeHostFile(QStringLiteral("c/meteor/articoli.dat/x"), "x");
    // kMeteorFile is the c:\meteor\articoli.dat the error names; the directory already at that
    // path makes it impossible to open.
    const ArticleFileResult r = writeMeteorFile(kDb, QLatin1String(kMeteorFile));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Il file c:\\meteor\\articoli.dat non si può scrivere")))
        << r.error.toStdString();
    // The directory and its content are left as they were.
    EXPECT_EQ(readHostFile(QStringLiteral("c/meteor/articoli.dat/x")), QByteArray("x"));
}

// ---- Ord06b: articoli.dat -------------------------------------------------------------------------------------

TEST_F(LinkTest, MeteorFileHasARecordPerEanOfTheMArticlesInEanOrder)
{
    // Twelve EAN rows, of which nine are written: the "D" article, the "m" article and the EAN of
    // the missing article 999 are dropped.
    article(44, QStringLiteral("BISCOTTI FROLLINI 500G"), 6);
    ean("8001111111112", 44);
    ean("8001111111105", 44);
    article(7, QStringLiteral("A"), 1);
    ean("8002000000007", 7);
    article(12, QStringLiteral("B"), 24);
    ean("8002000000014", 12);
    article(123, QStringLiteral("C"), 120);
    ean("8002000000021", 123);
    article(1234, QStringLiteral("DESCRIZIONE CHE SUPERA I TRENTA CARATTERI"), 1200);
    ean("8002000000038", 1234);
    article(12345, QStringLiteral("E"), 2);
    ean("8002000000045", 12345);
    article(123456, QStringLiteral("F"), 3);
    ean("8002000000052", 123456);
    article(1234567, QStringLiteral("G"), 4);
    ean("8002000000069", 1234567);
    article(55, QStringLiteral("GESTIONE D"), 6, "D");
    ean("8003000000005", 55);
    article(56, QStringLiteral("MINUSCOLA"), 6, "m");
    ean("8003000000012", 56);
    ean("8003000000029", 999); // no such article
    // The batch named by perfil.batagt is started once the file is written, and only because it
    // exists.
    writeHostFile(QStringLiteral("c/Brex/aggt.bat"), "rem\r\n");

    auto *w = windows().open(QStringLiteral("Ord06b"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configurazione del terminalino per la Gestione Ordini.."));
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("lab5"))->isVisibleTo(w));
    EXPECT_FALSE(box(w, "Totaw")->isVisibleTo(w));
    button(w, "Command1")->click();

    // Each record is a 13-character EAN, a 30-character description (cut or padded), a 3-character
    // pack, five zeros and a 6-character code. The pack 1200 becomes "120" and the code 1234567
    // becomes "123456": the leading digits are kept.
    auto rec = [](const char *ean, const QString &desc, const char *pack, const char *code) {
        return QLatin1String(ean) + desc.leftJustified(30, u' ', true) + QLatin1String(pack) + "00000" + QLatin1String(code);
    };
    const QStringList expected = {
        rec("8001111111105", "BISCOTTI FROLLINI 500G", "006", "000044"),
        rec("8001111111112", "BISCOTTI FROLLINI 500G", "006", "000044"),
        rec("8002000000007", "A", "001", "000007"),
        rec("8002000000014", "B", "024", "000012"),
        rec("8002000000021", "C", "120", "000123"),
        rec("8002000000038", "DESCRIZIONE CHE SUPERA I TRENTA CARATTERI", "120", "001234"),
        rec("8002000000045", "E", "002", "012345"),
        rec("8002000000052", "F", "003", "123456"),
        rec("8002000000069", "G", "004", "123456"),
    };
    EXPECT_EQ(readHostFile(QStringLiteral("c/meteor/articoli.dat")), crlf(expected));
    EXPECT_EQ(expected.at(0).size(), 57);
    // Totaw and elabw both count the nine records written, not the twelve EAN rows.
    EXPECT_EQ(box(w, "Totaw")->text(), QStringLiteral("9"));
    EXPECT_EQ(box(w, "elabw")->text(), QStringLiteral("9"));
    EXPECT_EQ(label(w, "lab5"), QStringLiteral("Elaborazione terminata"));
    EXPECT_FALSE(button(w, "Command1")->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisibleTo(w));
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("C:\\Brex\\aggt.bat"));
    EXPECT_EQ(launches().starts().at(0).style, WindowStyle::MaximizedFocus);
    EXPECT_TRUE(messages().records().isEmpty());
}

// With no M article the file is still created, only empty, and the total reads 0.
TEST_F(LinkTest, MeteorWithoutMArticlesWritesAnEmptyFileAndNoBatchIsStartedWhenThereIsNone)
{
    article(55, QStringLiteral("GESTIONE D"), 6, "D");
    ean("8003000000005", 55);
    auto *w = windows().open(QStringLiteral("Ord06b"));
    ASSERT_NE(w, nullptr);
    button(w, "Command1")->click();
    EXPECT_TRUE(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/articoli.dat"))));
    EXPECT_TRUE(readHostFile(QStringLiteral("c/meteor/articoli.dat")).isEmpty());
    EXPECT_EQ(box(w, "Totaw")->text(), QStringLiteral("0"));
    EXPECT_EQ(label(w, "lab5"), QStringLiteral("Elaborazione terminata"));
    EXPECT_TRUE(launches().starts().isEmpty()); // aggt.bat does not exist
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(LinkTest, MeteorFileFromATextFileOfCodesAndDescriptions)
{
    // Column 1 unused, EAN in 2-14, 15-17 unused, description in 18-31, the rest unused.
    writeHostFile(QStringLiteral("c/meteor/codici.txt"),
                  "X   1234567890   PASTA DI SEMOLAXXXX\r\n"
                  "X8001234567897YYYBISCOTTI\r\n"
                  "X                CAFFE\r\n"
                  "X 12345 7      \r\n");
    // The text file's path is given directly here; Ord06c reads it from the settings.
    const ArticleFileResult r = writeMeteorFileFromText(QStringLiteral("C:\\meteor\\codici.txt"), QLatin1String(kMeteorFile));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The line with a blank EAN field counts too: four lines, four records.
    EXPECT_EQ(r.written, 4);
    // The fourteen zeros stand for the pack, the five zeros and the code, so these records are 57
    // characters as well.
    const QString tail = QStringLiteral("00000000000000");
    // Leading spaces of the EAN field become zeros ("   1234567890" becomes "0001234567890") and
    // inner spaces stay. An all-blank field stays 13 spaces, and a line too short for a
    // description gives 30 spaces.
    EXPECT_EQ(readHostFile(QStringLiteral("c/meteor/articoli.dat")),
              crlf({QStringLiteral("0001234567890") + QStringLiteral("PASTA DI SEMOL").leftJustified(30) + tail,
                    QStringLiteral("8001234567897") + QStringLiteral("BISCOTTI").leftJustified(30) + tail,
                    QString(13, u' ') + QStringLiteral("CAFFE").leftJustified(30) + tail,
                    QStringLiteral("012345 7     ") + QString(30, u' ') + tail}));
}

// ---- Ord06c: articoli.dat from a text file ---------------------------------------------------------------------

TEST_F(LinkTest, Ord06cWritesTheMeteorFileFromTheTextFileTheSettingsNameAndCloses)
{
    writeHostFile(QStringLiteral("c/meteor/codici.txt"), "X   1234567890   PASTA DI SEMOLAXXXX\r\n"
                                                         "X                CAFFE\r\n");
    writeHostFile(QStringLiteral("c/Brex/aggt.bat"), "rem\r\n");
    // Ord06c finds the codes file only through this setting key.
    platform::setSetting(QLatin1String(kMeteorCodesKey), QStringLiteral("C:\\meteor\\codici.txt"));

    QWidget *w = windows().open(QStringLiteral("Ord06c"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configurazione del terminalino per la Gestione Ordini.."));
    EXPECT_EQ(label(w, "Label3"), QStringLiteral("Attenzione !!!"));
    EXPECT_EQ(label(w, "Label2"),
              QStringLiteral("Questa procedura crea il file ARTICOLI.DAT per essere trasmesso al Terminalino METEOR."));
    EXPECT_EQ(label(w, "Label1"), QStringLiteral("Totale Articoli"));
    EXPECT_EQ(label(w, "Label4"), QStringLiteral("Elaborati"));
    EXPECT_NE(w->findChild<QLabel *>(QStringLiteral("Image1")), nullptr);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lab5")), nullptr);
    for (const char *hidden : {"Label1", "Label4", "Totaw", "elabw", "ProgressBar1"})
        EXPECT_FALSE(w->findChild<QWidget *>(QLatin1String(hidden))->isVisibleTo(w)) << hidden;
    // The range reaches 30002, the value the bar's seventh step reaches in the bar test below.
    EXPECT_EQ(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->maximum(), 30002);
    EXPECT_TRUE(button(w, "Command1")->isVisibleTo(w));
    EXPECT_EQ(button(w, "Command2")->text(), QStringLiteral("Esci"));

    button(w, "Command1")->click();
    const QString tail = QStringLiteral("00000000000000");
    EXPECT_EQ(readHostFile(QStringLiteral("c/meteor/articoli.dat")),
              crlf({QStringLiteral("0001234567890") + QStringLiteral("PASTA DI SEMOL").leftJustified(30) + tail,
                    QString(13, u' ') + QStringLiteral("CAFFE").leftJustified(30) + tail}));
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("C:\\Brex\\aggt.bat"));
    EXPECT_EQ(launches().starts().at(0).style, WindowStyle::MaximizedFocus);
    EXPECT_TRUE(messages().records().isEmpty());
    // The run closes the window.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Ord06c")));
}

// Two ways to fail: no setting and a file that cannot be read. Either way there is one message, no
// articoli.dat, no batch, and the window stays open.
TEST_F(LinkTest, Ord06cSaysWhatIsMissingAndStaysUntilEsci)
{
    struct Case {
        const char *what;
        QString key; // empty: no key
        QString message;
    } cases[] = {
        {"no key", QString(),
         QStringLiteral("Il file dei codici per il terminalino METEOR non è indicato: manca la chiave "
                        "files/meteor_codici nel file delle impostazioni.")},
        {"no file", QStringLiteral("C:\\meteor\\manca.txt"), QStringLiteral("Il file C:\\meteor\\manca.txt non si può leggere")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so exactly one message belongs to each case.
        messages().clear();
        if (c.key.isEmpty())
            platform::removeSetting(QLatin1String(kMeteorCodesKey));
        else
            platform::setSetting(QLatin1String(kMeteorCodesKey), c.key);
        QWidget *w = windows().open(QStringLiteral("Ord06c"));
        ASSERT_NE(w, nullptr);
        button(w, "Command1")->click();
        ASSERT_EQ(messages().texts().size(), 1);
        // The message is checked by its start, so further detail may follow it.
        EXPECT_TRUE(messages().texts().at(0).startsWith(c.message)) << messages().texts().at(0).toStdString();
        EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/articoli.dat"))));
        EXPECT_TRUE(launches().starts().isEmpty());
        EXPECT_TRUE(windows().isOpen(QStringLiteral("Ord06c")));
        // Esc presses "Esci".
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
        // Runs pending deferred deletions before the registry is asked whether the window is still
        // open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(windows().isOpen(QStringLiteral("Ord06c")));
    }
}

TEST_F(LinkTest, TheBarMovesByItsStepAndNeverLeavesItsRange)
{
    struct Case {
        int rows;
        ArticleFileBar::Wrap wrap;
        QList<int> values;
    };
    using W = ArticleFileBar::Wrap;
    // Each value comes from adding 30000 divided by the row count to the previous value. One row
    // therefore reaches 30000 in a single call, and no rows at all give 0.
    const Case cases[] = {
        {1, W::Above29500First, {30000}},
        // Each value is the whole number nearest to the last one plus 4285,7143: seven rows end at 30002.
        {7, W::Above29500First, {4286, 8572, 12858, 17144, 21430, 25716, 30002}},
        // The Meteor bar shows 0 once past 30000.
        {7, W::Above30000After, {4286, 8572, 12858, 17144, 21430, 25716, 0}},
        {0, W::Above29500First, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        // Each next() call advances by one row; the test asks exactly as many times as it expects
        // values.
        ArticleFileBar bar(c.rows, c.wrap);
        QList<int> values;
        for (qsizetype i = 0; i < c.values.size(); ++i)
            values << bar.next();
        EXPECT_EQ(values, c.values);
    }
}

} // namespace
} // namespace brex::link
