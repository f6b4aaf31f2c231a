// The PDT3100 reader through the engine: the 40-character record, the lookups of a 13-digit code and of a short
// code through its first 12 or 11 digits, the two printed layouts of a reading not found, the order header and
// lines, the transaction with the readings file, and the numbering.

#include <QDir>

#include "core/values/ean.h"
#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kFile = QStringLiteral("\\PDT3100\\dati.txt");
const QString kAcqua = QStringLiteral("8001234567897");

// One record: 17 characters not read, the code in columns 18-30, the quantity in 31-36, 4 not read.
QString pdtLine(const QString &code, const QString &quantity)
{
    return QStringLiteral("RIGA DI TESTA 01 ") + fitLeft(code, 13) + fitLeft(quantity, 6) + QStringLiteral("ZZZZ");
}


const QString kLead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>");

class Pdt3100 : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua(QStringLiteral("ACQUA NATURALE"));
        addEan(QStringLiteral("8001234567880"), 123456);
        // An article with nothing but its code: its line gets blanks and zeros.
        addArticleRow({{"codart", 123}, {"imbart", 12}});
        addEan(QStringLiteral("8000000001231"), 123);
        addEan(QStringLiteral("8000000001248"), 123);
    }
};

TEST_F(Pdt3100, ReadingsBecomeLinesAndTheOthersArePrintedWithTheirLayout)
{
    writeReadings(kFile, {
                             pdtLine(kAcqua, QStringLiteral("000012")),                      // an EAN of the map
                             pdtLine(QStringLiteral("      1234567"), QStringLiteral("000001")), // first 12 digits: 123456
                             pdtLine(QStringLiteral("        12345"), QStringLiteral("000002")), // first 11 digits: 123
                             pdtLine(QStringLiteral("8009999999991"), QStringLiteral("000003")), // nowhere: layout A
                             pdtLine(QStringLiteral("            5"), QStringLiteral("000004")), // value 5: layout B
                             pdtLine(QString(), QStringLiteral("000005")),                    // blank: layout B
                             pdtLine(kAcqua, QStringLiteral(" 1.5  ")),                       // the same EAN again
                         });
    const RunResult r = run(pdt3100Profile(), request(kFile));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(r.notFound, 3);

    // The header.
    EXPECT_EQ(headerField(2024, 1, "dataor").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(headerField(2024, 1, "dsccliente").toString(), fitLeft(QStringLiteral("MARKET ROSSI"), 35));
    EXPECT_EQ(headerField(2024, 1, "cliente").toInt(), 1);
    EXPECT_EQ(headerField(2024, 1, "codlis").toString(), QStringLiteral("01"));
    EXPECT_EQ(headerField(2024, 1, "fl3ts").toString(), QStringLiteral("I"));

    // Every field of a line, then what differs in the others.
    EXPECT_EQ(lineField(2024, 1, 1, "bdator").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(lineField(2024, 1, 1, "articoli").toInt(), 123456);
    EXPECT_EQ(lineField(2024, 1, 1, "unitam").toString(), QStringLiteral("CT"));
    EXPECT_EQ(lineField(2024, 1, 1, "imballo").toDouble(), 6);
    EXPECT_EQ(lineField(2024, 1, 1, "prezzo").toDouble(), 2.5);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 12);
    EXPECT_EQ(lineField(2024, 1, 1, "Colli").toDouble(), 72);
    EXPECT_EQ(lineField(2024, 1, 1, "descrizione").toString(), fitLeft(QStringLiteral("ACQUA NATURALE"), 35));
    EXPECT_EQ(lineField(2024, 1, 1, "iva").toDouble(), 22);
    EXPECT_EQ(lineField(2024, 1, 1, "eanrig").toString(), kAcqua);
    EXPECT_EQ(lineField(2024, 1, 1, "totrig").toDouble(), 180);

    struct Expected {
        int bns;
        int article;
        const char *ean;
        double quantity;
        double amount;
    };
    const Expected lines[] = {
        {2, 123456, "8001234567897", 1, 15},  // the article's first EAN, not the code read
        {3, 123, "8000000001231", 2, 0},      // no price: amount 0
        {4, 123456, "8001234567897", 1.5, 22.5},
    };
    for (const Expected &e : lines) {
        SCOPED_TRACE(e.bns);
        EXPECT_EQ(lineField(2024, 1, e.bns, "articoli").toInt(), e.article);
        EXPECT_EQ(lineField(2024, 1, e.bns, "eanrig").toString(), QLatin1String(e.ean));
        EXPECT_EQ(lineField(2024, 1, e.bns, "quantita").toDouble(), e.quantity);
        EXPECT_EQ(lineField(2024, 1, e.bns, "totrig").toDouble(), e.amount);
    }
    EXPECT_EQ(lineField(2024, 1, 3, "descrizione").toString(), QString(35, u' '));
    EXPECT_EQ(lineField(2024, 1, 3, "unitam").toString(), QStringLiteral("  "));
    EXPECT_EQ(lineField(2024, 1, 3, "iva").toDouble(), 0);
    EXPECT_EQ(lineField(2024, 1, 3, "Colli").toDouble(), 24);

    // One document after the commit: layout A, then B twice.
    EXPECT_EQ(printer->documentCount(), 1);
    const QStringList expected = {
        "C12|" + kLead + "  000003|", "B24|" + bars13("800999999999") + "|E", "C12|000003|E",
        // (the bars of 5 filled with zeros show 0000000000000: the code as read is in the text font, a blank after
        // the quantity)
        "C12|" + kLead + "  000004|", "C12| " + kLead + "0000000000005|E", "B24|" + bars13("000000000000") + "|E",
        "C12|000004|E",
        // (a blank code draws no bars: its line is in the text font, and the empty bars only move down a line)
        "C12|" + kLead + "  000005|", "C12| " + kLead + QString(13, u' ') + "|E", "C12|000005|E",
    };
    EXPECT_EQ(printedRuns(), expected);
    EXPECT_FALSE(readingsExist(kFile));
}

TEST_F(Pdt3100, AnEmptyFileMakesAnEmptyOrderAndNoDocument)
{
    writeReadings(kFile, {});
    const RunResult r = run(pdt3100Profile(), request(kFile));
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_TRUE(headerExists(2024, 1));
    EXPECT_EQ(lineCount(2024, 1), 0);
    EXPECT_EQ(printer->documentCount(), 0);
    EXPECT_FALSE(readingsExist(kFile));
}

TEST_F(Pdt3100, TheNumberIsTakenWhenTheOrderIsWritten)
{
    // Another window took number 1 after this one proposed it.
    addHeader(2024, 1);
    writeReadings(kFile, {pdtLine(kAcqua, QStringLiteral("000001"))});
    const RunResult r = run(pdt3100Profile(), request(kFile));
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(lineCount(2024, 1), 0);
    EXPECT_EQ(lineCount(2024, 2), 1);
}

TEST_F(Pdt3100, WithoutPrimoLiberoTheLinesFollowTheProposedOrdersLastLine)
{
    addHeader(2024, 7);
    addLine(2024, 7, {.bns = 1, .article = 9, .unit = "CT", .price = 1, .packages = 1});
    addLine(2024, 7, {.bns = 4, .article = 9, .unit = "CT", .price = 1, .packages = 1});
    writeReadings(kFile, {pdtLine(kAcqua, QStringLiteral("000002")), pdtLine(kAcqua, QStringLiteral("000003"))});
    RunRequest rq = request(kFile);
    rq.firstFree = false;
    rq.numberText = QStringLiteral("7");
    const RunResult r = run(pdt3100Profile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 1);
    EXPECT_EQ(lineField(2024, 7, 5, "quantita").toDouble(), 2);
    EXPECT_EQ(lineField(2024, 7, 6, "quantita").toDouble(), 3);
    EXPECT_EQ(r.lastLine, 6);
}

TEST_F(Pdt3100, ADateOrNumberMissingWritesNothing)
{
    writeReadings(kFile, {pdtLine(kAcqua, QStringLiteral("000001"))});
    struct Case {
        const char *date;
        const char *number;
        RunResult::Status status;
    };
    const Case cases[] = {
        {"", "1", RunResult::Status::DateMissing},
        {"31/02/2024", "1", RunResult::Status::DateMissing},
        {"ieri", "1", RunResult::Status::DateMissing},
        {"15/03/2024", "0", RunResult::Status::NumberMissing},
        {"15/03/2024", "", RunResult::Status::NumberMissing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " / " + c.number);
        RunRequest rq = request(kFile);
        rq.dateText = QLatin1String(c.date);
        rq.numberText = QLatin1String(c.number);
        EXPECT_EQ(run(pdt3100Profile(), rq).status, c.status);
        EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
        EXPECT_EQ(queryCount("SELECT * FROM movimenti"), 0);
        EXPECT_TRUE(readingsExist(kFile));
    }
}

TEST_F(Pdt3100, AFailureAtTheEndLeavesNothingWrittenAndTheFileInPlace)
{
    writeReadings(kFile, {pdtLine(kAcqua, QStringLiteral("000001")), pdtLine(QStringLiteral("5"), QStringLiteral("1"))});
    // The record of the file set aside is refused: the whole order goes, the file comes back.
    brex::test::dropTable(kDb, QStringLiteral("importati"));
    const RunResult r = run(pdt3100Profile(), request(kFile));
    EXPECT_EQ(r.status, RunResult::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
    EXPECT_EQ(queryCount("SELECT * FROM movimenti"), 0);
    EXPECT_TRUE(readingsExist(kFile));
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/PDT3100"))).entryList(QDir::Files | QDir::Hidden), QStringList{"dati.txt"});
    EXPECT_EQ(printer->documentCount(), 0);

    // The file gone between the window's load and the run: the message, nothing written.
    QFile::remove(hostPath(QStringLiteral("c/PDT3100/dati.txt")));
    const RunResult gone = run(pdt3100Profile(), request(kFile));
    EXPECT_EQ(gone.status, RunResult::Status::Failed);
    EXPECT_TRUE(gone.error.startsWith(QStringLiteral("Attenzione !!! Il file dati del terminalino C:\\PDT3100\\dati.txt "
                                                     "non può essere letto"))) << gone.error.toStdString();
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 0);
}

TEST_F(Pdt3100, ALeftoverOfARunThatStoppedIsSettledWhenTheWindowOpens)
{
    // A run committed its order and the program stopped before the file was removed: the window removes it and
    // says the file is missing; a file whose run never committed comes back and is read.
    addHeader(2024, 1);
    const QString committed = QStringLiteral(".dati.txt.0123456789abcdef.in-acquisizione");
    brex::test::addRow(kDb, QStringLiteral("importati"), {{"nome", committed}});
    writeHostFile(QStringLiteral("c/PDT3100/") + committed, "gia' acquisito\r\n");
    EXPECT_EQ(platform::windows().open(QStringLiteral("trxpdt3100")), nullptr);
    EXPECT_EQ(messages().texts(), QStringList{"File Dati Terminalino non esiste ..."});
    EXPECT_TRUE(QDir(hostPath(QStringLiteral("c/PDT3100"))).entryList(QDir::Files | QDir::Hidden).isEmpty());

    writeHostFile(QStringLiteral("c/PDT3100/.dati.txt.fedcba9876543210.in-acquisizione"), "da rileggere\r\n");
    EXPECT_NE(platform::windows().open(QStringLiteral("trxpdt3100")), nullptr);
    EXPECT_TRUE(readingsExist(kFile));
}

TEST_F(Pdt3100, ALongFileIsReadWholeAndTheBarWrapsAtItsEnd)
{
    // Above the old 16-bit line counters: every line is read, the last one too.
    QStringList lines;
    for (int i = 1; i <= 40000; ++i)
        lines << pdtLine(i % 2 ? QStringLiteral("8009999999991") : kAcqua, i == 40000 ? "000007" : "000001");
    writeReadings(kFile, lines);
    const RunResult r = run(pdt3100Profile(), request(kFile));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.readings, 40000);
    EXPECT_EQ(r.lines, 20000);
    EXPECT_EQ(r.notFound, 20000);
    EXPECT_EQ(lineField(2024, 1, 20000, "quantita").toDouble(), 7);

    // Seven lines: the step is 2143 and the counter, past 15000 at the seventh, starts again from the step.
    std::vector<int> bar;
    writeReadings(kFile, QStringList(7, pdtLine(kAcqua, QStringLiteral("000001"))));
    runReader(pdt3100Profile(), request(kFile), platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    EXPECT_EQ(bar, (std::vector<int>{2143, 4286, 6429, 8572, 10715, 12858, 4286}));
}

} // namespace
} // namespace brex::readers::test
