// The Falcon, PDT3100 HyperTerminal, Dolphin and PDT630 readers: each one's columns and quantities, the lines
// it takes as readings, what it lists for a reading not found (printed, or in PDT630's not-found file), and
// the order each one writes; their windows open with their own texts.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

using platform::MsgIcon;

// Each path is given in the target's backslash form; the fixture's writeReadings and readingsExist
// take it as it stands, and Dolphin's files sit under the install folder set in SetUp.
const QString kFalconFile = QStringLiteral("\\krterminal\\ordini.txt");
const QString kHyperFile = QStringLiteral("\\PDT3100\\dati.txt");
const QString kPdt630File = QStringLiteral("\\archivio.txt");
// The text printed before a not-found reading's quantity: each printed entry starts with a C12 run
// of this lead followed by the quantity as six digits, 3 giving 000003.
const QString kLead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>  ");

// Code in columns 1-13, the quantity field from column `column`.
QString codeAndQuantity(const QString &code, int column, const QString &quantity)
{
    // The code is fitted to column - 1 characters, so the quantity begins at that column: with 15,
    // the code takes 14 characters and the quantity starts at character 15.
    return fitLeft(code, column - 1) + quantity;
}

// Builds on ReadersTest with three articles and EANs that the readings below look up, so each test
// needs only to write a readings file and run a profile.
class NormalisingReaders : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        // The install folder: Dolphin's readings files are looked for here, and its tests pass
        // this value to findReadingsFile.
        mod().perfil.cartel = QStringLiteral("\\Brex\\");
        // Package of 10 at 1.50: a line of q packages stores Colli 10 × q and totrig 15 × q, which
        // the Falcon and window tests check.
        addArticleRow({{"codart", 12345}, {"desart", "PASTA"}, {"umart", "CT"}, {"imbart", 10}, {"przart", 1.5}, {"ivart", 4}});
        addEan(QStringLiteral("8000000123459"), 12345);
        addArticleRow({{"codart", 123456}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 5}, {"ivart", 22}});
        addEan(QStringLiteral("8001234567897"), 123456);
        // Article code 7, which the HyperTerminal capture reaches through the code "7 SALE".
        addArticleRow({{"codart", 7}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 2}, {"przart", 1}, {"ivart", 4}});
        addEan(QStringLiteral("8005555555557"), 888); // an EAN whose article is missing
    }

    // The order lines' quantities in line order.
    static QList<double> quantities(int number)
    {
        QList<double> q;
        // Order lines are numbered from 1 up to lineCount for year 2024, so the list follows the
        // readings' order.
        for (int bns = 1; bns <= lineCount(2024, number); ++bns)
            q << lineField(2024, number, bns, "quantita").toDouble();
        return q;
    }
};

TEST_F(NormalisingReaders, FalconReadsItsQuantityWhateverTheBlanksAroundItAndNeverCutsIt)
{
    struct Case {
        const char *field; // columns 15-22 and beyond
        double quantity;
    };
    // Each case is one line of the same file, so the order's lines come out in this order, one per
    // case.
    const Case cases[] = {
        {"      12", 12},
        {"12      ", 12},
        {"00000012", 12},
        {"   12   ", 12},
        {"12345", 12345},
        {"", 0},              // a line ending before column 15
        {"      1299999", 12}, // characters after column 25 never count
    };
    QStringList lines;
    for (const Case &c : cases)
        lines << codeAndQuantity(QStringLiteral("12345"), 15, QLatin1String(c.field));
    writeReadings(kFalconFile, lines);
    const RunResult r = run(falconProfile(), request(kFalconFile));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    QList<double> expected;
    for (const Case &c : cases)
        expected << c.quantity;
    // All seven readings of article 12345 become lines, including the one with an empty field,
    // stored with quantity 0.
    EXPECT_EQ(quantities(1), expected);
    // 12345 packages of 10 at 1.50: the amount on the quantity stored.
    EXPECT_EQ(lineField(2024, 1, 5, "Colli").toDouble(), 123450);
    EXPECT_EQ(lineField(2024, 1, 5, "totrig").toDouble(), 185175);
    // A completed run removes the readings file it read.
    EXPECT_FALSE(readingsExist(kFalconFile));
}

TEST_F(NormalisingReaders, FalconListsWhatItDoesNotFindOnlyWhenTheStoreWantsIt)
{
    // None of these four readings reaches an article, so no order line is written and each one is
    // a not-found entry.
    const QStringList lines = {
        codeAndQuantity(QStringLiteral("80055555"), 15, QStringLiteral("3")),      // "00000" after normalising
        codeAndQuantity(QStringLiteral("8009999999991"), 15, QStringLiteral("4")), // an EAN held nowhere
        codeAndQuantity(QStringLiteral("8005555555557"), 15, QStringLiteral("5")), // an EAN without article
        QString(),                                                                   // an empty line
    };
    for (qint16 stpnot : {0, 1}) {
        SCOPED_TRACE(stpnot);
        // Cleared on each pass so that the count below covers only this run's documents.
        printer->clear();
        // Written again on each pass, so that both runs read the same four lines.
        writeReadings(kFalconFile, lines);
        RunRequest rq = request(kFalconFile);
        rq.stpnot = stpnot;
        const RunResult r = run(falconProfile(), rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(lineCount(2024, r.number), 0);
        if (stpnot == 0) {
            EXPECT_EQ(printer->documentCount(), 0);
            continue;
        }
        // All four entries go to a single document, in the order of the readings.
        EXPECT_EQ(printer->documentCount(), 1);
        // Always EAN-13 bars, also for a code that would read as an EAN-8.
        EXPECT_EQ(printedRuns(), (QStringList{
                                     "C12|" + kLead + "000003|", "B24|" + bars13("000008005555") + "|E",
                                     "C12|" + kLead + "000004|", "B24|" + bars13("800999999999") + "|E",
                                     "C12|" + kLead + "000005|", "B24|" + bars13("800555555555") + "|E",
                                     // a blank code draws no bars: printed as text, it shows nothing
                                     "C12|" + kLead + "000000|", "C12| " + QString(13, u' ') + "|E",
                                 }));
    }
}

// A failed run must leave everything as it was: no header, the same window, and the readings file
// still there for a second try.
TEST_F(NormalisingReaders, TheEmptyDateOrNumberKeepsTheFalconWindowOpenWithNothingWritten)
{
    writeReadings(kFalconFile, {codeAndQuantity(QStringLiteral("12345"), 15, QStringLiteral("1"))});
    for (const auto &[date, number] : {std::pair{"", "1"}, std::pair{"15/03/2024", ""}}) {
        RunRequest rq = request(kFalconFile);
        rq.dateText = QLatin1String(date);
        rq.numberText = QLatin1String(number);
        // Each pair leaves one of the two fields empty; either one alone is enough to stop the
        // run.
        EXPECT_NE(run(falconProfile(), rq).status, RunResult::Status::Done);
    }
    QWidget *w = platform::windows().open(QStringLiteral("trxfalcon"));
    ASSERT_NE(w, nullptr);
    // The window's own date field is emptied before Command1, so the check runs through the window
    // as well as through run().
    w->findChild<QLineEdit *>(QStringLiteral("datorw"))->clear();
    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    // Exactly one message, the missing-date text; no other message may accompany it.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QLatin1String(kDateMissingText));
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("trxfalcon")));
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
    // The two failed run() calls and the window's attempt have not consumed the file.
    EXPECT_TRUE(readingsExist(kFalconFile));
}

TEST_F(NormalisingReaders, HyperTerminalTakesEveryLineOfTheCaptureAsAReading)
{
    auto capture = [](const QString &code, const QString &quantity) {
        // The capture record: 17 characters not read, the code in 13 characters, then the quantity
        // from character 31.
        return QString(17, u'.') + fitLeft(code, 13) + quantity;
    };
    writeReadings(kHyperFile, {
                                  capture(QStringLiteral("8001234567897"), QStringLiteral("000003")),
                                  capture(QStringLiteral("21234565"), QStringLiteral("2")),    // in-store code
                                  capture(QStringLiteral("7 SALE"), QStringLiteral("4")),      // article code 7
                                  capture(QStringLiteral("12345"), QStringLiteral("123456")), // six digits
                                  QString(),                                                   // a blank line
                                  QStringLiteral("CONNECTED "),                               // 10 characters
                              });
    RunRequest rq = request(kHyperFile);
    rq.stpnot = 0; // listed whatever the store says
    const RunResult r = run(pdt3100HyperProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    // Only four lines come out of six: the blank line and the 10-character "CONNECTED " have no
    // quantity field and become not-found entries instead.
    EXPECT_EQ(quantities(1), (QList<double>{3, 2, 4, 123456}));
    // The EAN and the in-store code both reach article 123456; the fourth reading's quantity
    // 123456 stays whole.
    const qint64 articles[] = {123456, 123456, 7, 12345};
    for (int bns = 1; bns <= 4; ++bns)
        EXPECT_EQ(lineField(2024, 1, bns, "articoli").toLongLong(), articles[bns - 1]) << bns;
    // The blank line and the short one have blank codes, printed as text.
    const QString blank = "C12| " + QString(13, u' ') + "|E";
    // Two entries, both with quantity 000000 and a run of 13 blanks in place of the code.
    EXPECT_EQ(printedRuns(), (QStringList{"C12|" + kLead + "000000|", blank, "C12|" + kLead + "000000|", blank}));
    EXPECT_FALSE(readingsExist(kHyperFile));
}

// Even with no reading found, the order header is written; it just has no lines.
TEST_F(NormalisingReaders, HyperTerminalWritesTheHeaderWhenNoLineIsFound)
{
    writeReadings(kHyperFile, {QStringLiteral("nothing at all")});
    const RunResult r = run(pdt3100HyperProfile(), request(kHyperFile));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_TRUE(headerExists(2024, 1));
    EXPECT_EQ(lineCount(2024, 1), 0);
}

TEST_F(NormalisingReaders, DolphinReadsTheFirstCoeFileOfTheInstallFolder)
{
    // Only the first by name is read and removed.
    writeReadings(QStringLiteral("\\Brex\\coe2.txt"), {QStringLiteral("2") + QStringLiteral("8001234567897")});
    // Written after coe2.txt, yet found first: the choice goes by name, not by the order of
    // writing.
    writeReadings(QStringLiteral("\\Brex\\coe1.txt"), {QStringLiteral("2") + QStringLiteral("8000000123459")});
    // The drive and the install folder are joined into the full path of the file that was found.
    const QString first = findReadingsFile(dolphinProfile(), QStringLiteral("C:"), mod().perfil.cartel);
    EXPECT_EQ(first, QStringLiteral("C:\\Brex\\coe1.txt"));
    RunResult r = run(dolphinProfile(), request(QStringLiteral("\\Brex\\coe1.txt")));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineField(2024, 1, 1, "articoli").toInt(), 12345);
    // Only the file that was read is removed; the next search then returns the remaining one.
    EXPECT_FALSE(readingsExist(QStringLiteral("\\Brex\\coe1.txt")));
    EXPECT_TRUE(readingsExist(QStringLiteral("\\Brex\\coe2.txt")));
    EXPECT_EQ(findReadingsFile(dolphinProfile(), QStringLiteral("C:"), mod().perfil.cartel),
              QStringLiteral("C:\\Brex\\coe2.txt"));

    // Any case, with or without extension; a folder never matches.
    QFile::remove(hostPath(QStringLiteral("c/Brex/coe2.txt")));
    // A folder named coe matches the pattern's name yet is never returned, leaving no file to
    // find.
    ASSERT_TRUE(QDir().mkpath(hostPath(QStringLiteral("c/Brex/coe"))));
    EXPECT_TRUE(findReadingsFile(dolphinProfile(), QStringLiteral("C:"), mod().perfil.cartel).isEmpty());
    // Upper case and no extension still match once it is a file.
    writeReadings(QStringLiteral("\\Brex\\COE7"), {QStringLiteral("2")});
    EXPECT_EQ(findReadingsFile(dolphinProfile(), QStringLiteral("C:"), mod().perfil.cartel),
              QStringLiteral("C:\\Brex\\COE7"));
}

TEST_F(NormalisingReaders, DolphinOrdersOneOfEachKindTwoLine)
{
    const QString ean = QStringLiteral("8001234567897");
    // Record types by first character: 1 and 9 open and close the file, and each 2 is a reading
    // followed by its code.
    writeReadings(QStringLiteral("\\Brex\\coe1.txt"), {
                                                          QStringLiteral("1HEADER 0001"),
                                                          QStringLiteral("2") + ean + QStringLiteral("   5"),
                                                          QStringLiteral("2") + ean,
                                                          QStringLiteral("2") + ean,
                                                          QStringLiteral("2"), // a reading without code
                                                          QStringLiteral("9END"),
                                                      });
    std::vector<int> bar;
    const RunResult r = runReader(dolphinProfile(), request(QStringLiteral("\\Brex\\coe1.txt")),
                                  platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    // The same EAN three times: three lines of one package each.
    EXPECT_EQ(quantities(1), (QList<double>{1, 1, 1}));
    EXPECT_EQ(lineField(2024, 1, 3, "eanrig").toString(), ean);
    // Six lines give a step of 167; four readings move the bar, which stops short of its end.
    EXPECT_EQ(bar, (std::vector<int>{167, 334, 501, 668}));
    // Only the reading without code is listed: one package, shown as 000001, and a blank code
    // printed as 13 blanks.
    EXPECT_EQ(printedRuns(), (QStringList{"C12|" + kLead + "000001|", "C12| " + QString(13, u' ') + "|E"}));
}

TEST_F(NormalisingReaders, Pdt630WritesWhatItDoesNotFindToItsOwnFile)
{
    const QStringList lines = {
        codeAndQuantity(QStringLiteral("12345"), 14, QStringLiteral("   3")),       // found
        codeAndQuantity(QStringLiteral("8009999999991"), 14, QStringLiteral("0")),  // no article code, 0: none
        codeAndQuantity(QStringLiteral("8009999999991"), 14, QStringLiteral("5")),  // no article code
        codeAndQuantity(QStringLiteral("8005555555557"), 14, QStringLiteral("0")),  // article code, no article
        codeAndQuantity(QStringLiteral("99999"), 14, QStringLiteral("2.5")),       // internal code, no article
    };
    // Each entry is code;quantity ending in CRLF, with a decimal comma; the internal code 99999 is
    // padded to 13 digits, while the zero-quantity reading with no article code is left out.
    const QByteArray expected = "8009999999991;5\r\n8005555555557;0\r\n0000000099999;2,5\r\n";
    struct Case {
        qint16 stpnot;
        QTime clock;         // the moment of the run: the file's name
        const char *name;
        QByteArray contents; // the file after the run
    };
    // The file's name carries the date, hour and minute but no seconds, so 10:30:59 and 10:30:01
    // share one file.
    const Case cases[] = {
        {1, QTime(10, 30, 59), "ARTNOT202403151030.txt", expected},
        // A second run in the same minute extends the file.
        {1, QTime(10, 30, 1), "ARTNOT202403151030.txt", expected + expected},
        // A store that does not list them still gets its (empty) file.
        {0, QTime(10, 31), "ARTNOT202403151031.txt", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeReadings(kPdt630File, lines);
        RunRequest rq = request(kPdt630File);
        rq.stpnot = c.stpnot;
        rq.now = QDateTime(QDate(2024, 3, 15), c.clock);
        const RunResult r = run(pdt630Profile(), rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_TRUE(r.fileError.isEmpty()) << r.fileError.toStdString();
        // The not-found file always goes in C:\pralo\, whatever the readings file's folder.
        EXPECT_EQ(r.notFoundPath, QStringLiteral("C:\\pralo\\") + QLatin1String(c.name));
        EXPECT_EQ(readHostFile(QStringLiteral("c/pralo/") + QLatin1String(c.name)), c.contents);
        // Of the five readings only the first, article 12345, becomes an order line.
        EXPECT_EQ(quantities(r.number), (QList<double>{3}));
        EXPECT_FALSE(readingsExist(kPdt630File));
    }
    // Nothing goes to the printer.
    EXPECT_EQ(printer->documentCount(), 0);
}

TEST_F(NormalisingReaders, EachWindowWritesItsOrderAndOpensTheEditorOnIt)
{
    const QString ean = QStringLiteral("8000000123459");
    struct Case {
        const char *window;
        const char *caption;
        const char *title;
        QString file;
        QString line; // one reading of 4 packages of the article 12345 (Dolphin: one package)
        double quantity;
    };
    const Case cases[] = {
        {"trxfalcon", "Trasferimento Dati da PSC", "Programma di acquisizione Dati da terminalino PSC", kFalconFile,
         codeAndQuantity(ean, 15, QStringLiteral("4")), 4},
        {"trxpdt3100HY", "Trasferimento Dati da PDT3100",
         "Programma di acquisizione Dati da terminalino SYMBOL  PDT3100  con Hyperterminal", kHyperFile,
         QString(17, u' ') + ean + QStringLiteral("000004"), 4},
        {"trxdolphin", "Trasferimento Dati da PDT3100", "Programma di acquisizione Dati da terminalino DOLPHIN",
         QStringLiteral("\\Brex\\coe.dat"), QStringLiteral("2") + ean, 1},
        {"trxpdt630", "Trasferimento Dati da PDT630",
         "Programma di acquisizione Dati da terminalino GENERAL CODE  PDT630", kPdt630File,
         codeAndQuantity(ean, 14, QStringLiteral("4")), 4},
    };
    // Counts the orders written so far; each window's run must take the next number, which numatt
    // also reports.
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        messages().clear();
        // Without its file the window says so and does not open.
        EXPECT_EQ(platform::windows().open(QLatin1String(c.window)), nullptr);
        ASSERT_EQ(messages().texts(), QStringList{QStringLiteral("File Dati Terminalino non esiste ...")});
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        messages().clear();

        writeReadings(c.file, {c.line});
        QWidget *w = platform::windows().open(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QLatin1String(c.title));
        // Command1 runs with the window's own date and number fields.
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        settle();
        EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
        ++number;
        // A completed run closes the reader's window and opens the ord02 editor on the new order.
        EXPECT_FALSE(platform::windows().isOpen(QLatin1String(c.window)));
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
        EXPECT_EQ(mod().ordatt.numatt, number);
        EXPECT_FALSE(readingsExist(c.file));

        EXPECT_EQ(headerField(2024, number, "dataor").toDate(), QDate(2024, 3, 15));
        EXPECT_EQ(headerField(2024, number, "cliente").toInt(), 1);
        EXPECT_EQ(headerField(2024, number, "codlis").toString(), QStringLiteral("01"));
        ASSERT_EQ(lineCount(2024, number), 1);
        EXPECT_EQ(lineField(2024, number, 1, "bdator").toDate(), QDate(2024, 3, 15));
        EXPECT_EQ(lineField(2024, number, 1, "articoli").toInt(), 12345);
        // The description is stored padded to 35 characters.
        EXPECT_EQ(lineField(2024, number, 1, "descrizione").toString(), fitLeft(QStringLiteral("PASTA"), 35));
        EXPECT_EQ(lineField(2024, number, 1, "unitam").toString(), QStringLiteral("CT"));
        EXPECT_EQ(lineField(2024, number, 1, "imballo").toDouble(), 10);
        EXPECT_EQ(lineField(2024, number, 1, "prezzo").toDouble(), 1.5);
        EXPECT_EQ(lineField(2024, number, 1, "iva").toInt(), 4);
        EXPECT_EQ(lineField(2024, number, 1, "eanrig").toString(), ean);
        EXPECT_EQ(lineField(2024, number, 1, "quantita").toDouble(), c.quantity);
        // With quantity 4: Colli 40 and totrig 60; Dolphin's single package gives 10 and 15.
        EXPECT_EQ(lineField(2024, number, 1, "Colli").toDouble(), 10 * c.quantity);
        EXPECT_EQ(lineField(2024, number, 1, "totrig").toDouble(), 15 * c.quantity);
        // Closed and settled so that the next case's isOpen check on ord02 reflects only its own
        // run.
        platform::windows().close(QStringLiteral("ord02"));
        settle();
    }
}

} // namespace
} // namespace brex::readers::test
