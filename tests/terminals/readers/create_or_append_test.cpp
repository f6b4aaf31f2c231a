// The create-or-append readers: Datalogic WCE (a code found inside an EAN), CipherLab 8000 (comma fields, the
// article-code query, the store program's description of an EAN, quantities never 0, its "Aggiunge a Ordine")
// and CipherLab 8001 (only "R" lines, the exact EAN before the contains search); their printed lines in the
// printer's current font, their windows.

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "readers_fixture.h"
#include "support/test_database.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kWce = QStringLiteral("\\term\\movim.txt");
const QString kC8000 = QStringLiteral("\\cipherlab\\dati.txt");
const QString kC8001 = QStringLiteral("\\cipherlab\\8001\\prova.txt");

// A WCE line: the code from column 1, the quantity in columns 21-26.
QString wce(const QString &code, const QString &quantity)
{
    return fitLeft(code, 20) + quantity;
}

class CreateOrAppendReaders : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua(); // 123456, 6 a package at 2.50, EAN 8001234567897
        addArticleRow({{"codart", 12345}, {"desart", "PASTA"}, {"umart", "CT"}, {"imbart", 10}, {"przart", 1.5}, {"ivart", 4}});
        addEan(QStringLiteral("8000000123459"), 12345);
        addArticleRow({{"codart", 777}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 5}, {"ivart", 22}});
        addEan(QStringLiteral("8005555555557"), 777);
        addArticleRow({{"codart", 888}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 2}, {"przart", 1}, {"ivart", 4}});
        addEan(QStringLiteral("8015555555556"), 888);  // contains 5555555 too, stored after OLIO's
        addEan(QStringLiteral("0000080012345"), 888);
        addEan(QStringLiteral("8001234500000"), 888);
        addEan(QStringLiteral("8004444444448"), 4444); // an EAN whose article is missing
        // Whatever font the printer was left in prints the lists.
        leaveShopFont(9);
    }

    RunRequest runRequest(const QString &file) const
    {
        RunRequest r = request(file);
        r.disco = QStringLiteral("C:");
        return r;
    }
};

TEST_F(CreateOrAppendReaders, WceFindsItsCodeInsideAnEanAndPrintsWhatNoEanContains)
{
    writeReadings(kWce, {
                            wce(QStringLiteral("8001234567897"), QStringLiteral("     3")), // code: its first 12 digits
                            wce(QStringLiteral("5555555"), QStringLiteral("    12")),       // two EANs contain it: the first stored
                            wce(QStringLiteral("80055555"), QStringLiteral("1")),           // 12 characters, blanks included
                            wce(QStringLiteral("12'4567"), QStringLiteral("1")),            // characters of SQL and patterns
                            wce(QStringLiteral("5555*55"), QStringLiteral("1")),
                            wce(QStringLiteral("[555555"), QStringLiteral("1")),
                            wce(QStringLiteral("8000000123459"), QString()),               // blank quantity: a line of 0
                            wce(QStringLiteral("8000000123459"), QStringLiteral("   1.5")),
                            wce(QStringLiteral("8004444444448"), QStringLiteral("2")),      // an EAN without article
                            QString(),                                                      // nothing to look up
                        });
    const RunResult r = run(wceProfile(), runRequest(kWce));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    expectLines(1, {{123456, 3, "8001234567897", 18, 45},
                    {777, 12, "8005555555557", 12, 60},
                    {12345, 0, "8000000123459", 0, 0},
                    {12345, 1.5, "8000000123459", 15, 22.5}});
    EXPECT_EQ(printedTexts(12), (QStringList{kLead + "80055555    ", kLead + "12'4567", kLead + "5555*55",
                                             kLead + "[555555", kLead + "800444444444", kLead + "       "}));
    EXPECT_EQ(printer->documentCount(), 1);
    EXPECT_FALSE(readingsExist(kWce));
}

TEST_F(CreateOrAppendReaders, CipherLab8000ReadsCommaFieldsAndNamesTheStoreProgramsDescription)
{
    brex::test::installStoreDatabase();
    brex::test::addRow(QStringLiteral("C:\\merca\\dati.mdb"), QStringLiteral("codean"),
                       {{"eanare", "8009999999991"}, {"codare", 55}, {"desart", "OLIO EXTRA"}});
    mod().perfil.permer = QStringLiteral("C:\\merca\\dati.mdb");
    const QString storeFile = hostPath(QStringLiteral("c/merca/dati.mdb"));
    QFile before(storeFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray storeBytes = before.readAll();
    before.close();

    const QStringList lines = {
        QStringLiteral("8001234567897,3"),
        QStringLiteral("80012345,2"),             // zero-filled to 13: an EAN of the map
        QStringLiteral("12345,2"),                // no EAN contains it: PASTA's code, its first EAN
        QStringLiteral("8001234567897,"),         // an empty quantity is one package
        QStringLiteral("8001234567897,0"),
        QStringLiteral("8001234567897,abc"),
        QStringLiteral("8001234567897,-2"),       // negative stays negative
        QStringLiteral("8001234567897,4,99"),     // a third field is not read
        fitLeft(QStringLiteral("8001234567897"), 39) + QStringLiteral(",5"), // the comma at column 40
        QStringLiteral("ABC,1"),                  // letters: printed, no line
        QStringLiteral("8009999999991,1"),        // only the store program knows it
        QStringLiteral("8004444444448,1"),        // an EAN whose article is missing: the code alone
        QStringLiteral("12345678901234567890,1"), // more digits than a whole number holds: printed as read
        // Codes of 16 to 20 digits keep every digit read, whatever a floating-point value would round them to: a
        // carton label with its leading zeros, 17 digits, and 2^53 + 1.
        QStringLiteral("00380012345000000018,1"),
        QStringLiteral("12345678901234567,1"),
        QStringLiteral("9007199254740993,1"),
        QStringLiteral("no comma at all"),        // no reading
    };
    for (bool storeProgram : {true, false}) {
        SCOPED_TRACE(storeProgram);
        if (!storeProgram)
            QFile::remove(storeFile);
        printer->clear();
        printer->setFontName(kShopFont);
        writeReadings(kC8000, lines);
        const RunResult r = run(cipherLab8000Profile(), [&] {
            RunRequest rq = runRequest(kC8000);
            rq.storeDb = mod().perfil.permer;
            return rq;
        }());
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        if (storeProgram) {
            QFile after(storeFile);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), storeBytes);
        }
        expectLines(r.number, {{123456, 3, "8001234567897", 18, 45},
                               {888, 2, "0000080012345", 4, 4},
                               {12345, 2, "8000000123459", 20, 30},
                               {123456, 1, "8001234567897", 6, 15},
                               {123456, 1, "8001234567897", 6, 15},
                               {123456, 1, "8001234567897", 6, 15},
                               {123456, -2, "8001234567897", -12, -30},
                               {123456, 4, "8001234567897", 24, 60},
                               {123456, 1, "8001234567897", 6, 15}});
        EXPECT_EQ(printedTexts(12),
                  (QStringList{kLead + "0000000000000 ", kLead + "8009999999991 " + (storeProgram ? "OLIO EXTRA" : ""),
                               kLead + "8004444444448", kLead + "12345678901234567890 ",
                               kLead + "380012345000000018 ", kLead + "12345678901234567 ",
                               kLead + "9007199254740993 "}));
        EXPECT_EQ(r.readings, 16);
    }
    EXPECT_EQ(mod().perfil.permer, QStringLiteral("C:\\merca\\dati.mdb"));
}

TEST_F(CreateOrAppendReaders, CipherLab8000AddsToTheLastOrderAndPrintsTheWholeLineOfAnArticleMissing)
{
    addHeader(2024, 2);
    orders::test::Line l{.bns = 3, .article = 123456, .unit = "CT", .price = 9, .packages = 4, .size = 6,
                         .ean = QStringLiteral("8001234567897")};
    addLine(2024, 2, l);
    writeReadings(kC8000, {QStringLiteral("8001234567897,1"), QStringLiteral("80012345,2"),
                           QStringLiteral("8009999999991,2"), QStringLiteral("8009999999991,1"),
                           QStringLiteral("8004444444448,3")});
    RunRequest rq = runRequest(kC8000);
    rq.append = true;
    rq.firstFree = false;
    rq.target = 2;
    const RunResult r = run(cipherLab8000Profile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(2, 3, "quantita"), 5);
    EXPECT_EQ(lineNumber(2, 3, "Colli"), 30);
    EXPECT_EQ(lineNumber(2, 3, "totrig"), 75);
    EXPECT_EQ(lineNumber(2, 3, "prezzo"), 9);
    // An 8-character code completed with "00000".
    EXPECT_EQ(lineNumber(2, 4, "articoli"), 888);
    EXPECT_EQ(lineText(2, 4, "eanrig"), QStringLiteral("8001234500000"));
    // No EAN contains the code: a placeholder line for each reading, with a blank EAN.
    EXPECT_EQ(lineNumber(2, 5, "articoli"), 999999);
    EXPECT_EQ(lineText(2, 5, "eanrig"), QString(13, u' '));
    EXPECT_EQ(lineNumber(2, 6, "quantita"), 1);
    // An EAN whose article is missing: its placeholder carries the EAN.
    EXPECT_EQ(lineText(2, 7, "eanrig"), QStringLiteral("8004444444448"));
    EXPECT_EQ(lineNumber(2, 7, "Colli"), 0);
    EXPECT_EQ(lineCount(2024, 2), 5);
    EXPECT_EQ(printedTexts(9), (QStringList{" Articolo non Trovato " + fitLeft(QStringLiteral("8009999999991,2"), 40),
                                            " Articolo non Trovato " + fitLeft(QStringLiteral("8009999999991,1"), 40),
                                            " Articolo non Trovato " + fitLeft(QStringLiteral("8004444444448,3"), 40)}));
    EXPECT_FALSE(readingsExist(kC8000));
}

TEST_F(CreateOrAppendReaders, CipherLab8001ReadsItsRLinesAndTriesTheExactEanFirst)
{
    const auto r8001 = [](const QString &kind, const QString &code, const QString &quantity) {
        return kind + fitLeft(code, 15) + quantity;
    };
    // An EAN holding the first 12 digits of ACQUA's, stored before it: only the exact EAN may take ACQUA's
    // reading.
    brex::test::execRaw(kDb, QStringLiteral("DELETE FROM codean WHERE eanare = '8001234567897'"));
    addEan(QStringLiteral("x800123456789"), 777);
    addEan(QStringLiteral("8001234567897"), 123456);
    writeReadings(kC8001, {r8001("R", "8001234567897", "0005"),
                           r8001("r", "8001234567897", "0005"),   // skipped, but counted for the bar
                           r8001("X", "8001234567897", "0005"),
                           r8001("R", "80012345     ", "  12"),   // zero-filled: an exact EAN
                           r8001("R", "8000000123450", "   2"),   // a wrong check digit: reached by 12 digits
                           r8001("R", "8009999999990", "   1"),
                           r8001("R", "             ", "   1"),   // a blank code is not looked up
                           QString()});
    const RunResult r = run(cipherLab8001Profile(), runRequest(kC8001));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    expectLines(1, {{123456, 5, "8001234567897", 30, 75}, {888, 12, "0000080012345", 24, 24},
                    {12345, 2, "8000000123459", 20, 30}});
    EXPECT_EQ(printedTexts(12), (QStringList{kLead + "8009999999990", kLead + "0000000000000"}));
    // Eight lines, step 125, five readings.
    EXPECT_EQ(r.progress, 625);
    EXPECT_FALSE(readingsExist(kC8001));
}

// --- the windows -------------------------------------------------------------------------------------------

using CreateOrAppendWindows = CreateOrAppendReaders;

TEST_F(CreateOrAppendWindows, EachShowsItsTextsAndOnlyCipherLab8000CanAppend)
{
    writeReadings(kWce, {QString()});
    writeReadings(kC8000, {QString()});
    writeReadings(kC8001, {QString()});
    struct Case {
        const char *window;
        const char *caption;
        const char *title;
        bool append;
    };
    const Case cases[] = {
        {"trxwce", "Trasferimento Dati da DATALOGIC WCE", "Programma di acquisizione Dati da terminalino DATALOGIC WCE", false},
        {"trxc8000", "Trasferimento Dati da DATALOGIC WCE", "Programma di acquisizione Dati da terminalino CIPHERLAB 8000", true},
        {"trxc8001", "Trasferimento Dati da Cipherlab 8001 NELP", "Programma di acquisizione Dati da terminalino CIPHERLAB 8000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget *w = platform::windows().open(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QLatin1String(c.title));
        EXPECT_EQ(child<QPushButton>(w, "Annulla")->text(), QStringLiteral("Uscita"));
        EXPECT_EQ(child<QCheckBox>(w, "Check1")->isEnabled(), c.append);
        w->close();
        settle();
    }
}

TEST_F(CreateOrAppendWindows, TheCipherLab8000AppendOpensTheEditorOnTheLastOrder)
{
    addHeader(2024, 1);
    writeReadings(kC8000, {QStringLiteral("8001234567897,2")});
    QWidget *w = platform::windows().open(QStringLiteral("trxc8000"));
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "Check1")->click();
    EXPECT_TRUE(child<QPushButton>(w, "Command2")->isVisible());
    child<QPushButton>(w, "Command2")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(mod().ordatt.numatt, 1);
    EXPECT_EQ(lineNumber(1, 1, "quantita"), 2);
    EXPECT_FALSE(readingsExist(kC8000));
}

TEST_F(CreateOrAppendWindows, CipherLab8001WithoutItsFileKeepsOnlyUscita)
{
    QWidget *w = platform::windows().open(QStringLiteral("trxc8001"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("File Dati Terminalino non esiste ..."));
    for (const char *hidden : {"Command1", "Command2", "Check1", "Check2", "numulw", "numerow"})
        EXPECT_FALSE(child(w, hidden)->isVisible()) << hidden;
    EXPECT_TRUE(child(w, "Annulla")->isVisible());
}

} // namespace
} // namespace brex::readers::test
