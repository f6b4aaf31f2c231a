// "Aggiunge a Ordine": readings added to the year's last order. An EAN already on the order sums into its line
// (amount on the article's present price, the line's own price kept), other readings become lines after the
// order's highest line number, a placeholder for an article not found; a transmitted order and a year without
// orders are refused with nothing written; the readings file and the profile's companions go afterwards.

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kEacq = QStringLiteral("\\meteor\\eacq.dat");
const QString kDati1 = QStringLiteral("\\meteor\\dati1.dat");
const QString kVaku = QStringLiteral("\\programmi\\vaku\\eacq1.dat");


class AppendReadings : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua(); // 123456, 6 a package at 2.50, EAN 8001234567897
        addArticleRow({{"codart", 777}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 5}, {"ivart", 22}});
        addEan(QStringLiteral("8005555555557"), 777);
        addArticleRow({{"codart", 7}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 2}, {"przart", 1}, {"ivart", 4}});
    }

    // The year's orders 1 and 3; order 3 has lines 1, 2 and 7, line 2 with ACQUA's EAN (2 packages of 6 at a
    // price of 9, no longer the article's).
    void lastOrderWithLines(const QString &state = QStringLiteral("I"))
    {
        addHeader(2024, 1);
        addHeader(2024, 3, state);
        orders::test::Line l{.bns = 1, .article = 12, .unit = "PZ", .price = 1, .packages = 1, .size = 1};
        addLine(2024, 3, l);
        l.bns = 2;
        l.article = 123456;
        l.price = 9;
        l.packages = 2;
        l.size = 6;
        l.ean = QStringLiteral("8001234567897");
        l.description = QStringLiteral("ACQUA");
        addLine(2024, 3, l);
        l = orders::test::Line{.bns = 7, .article = 13, .unit = "PZ", .price = 1, .packages = 1, .size = 1,
                               .ean = QStringLiteral("8000000000028")};
        addLine(2024, 3, l);
    }

    RunRequest appendRequest(const QString &file, qint32 target) const
    {
        RunRequest r = request(file);
        r.disco = QStringLiteral("C:");
        r.append = true;
        r.firstFree = false;
        r.numberText = QString::number(target + 1);
        r.target = target;
        return r;
    }
    // Every field of the header, to show it untouched.
    static QStringList header(int number)
    {
        QStringList fields;
        for (const char *f : {"anno", "numero", "dataor", "cliente", "dsccliente", "codsede", "codlis", "fl3ts", "fl1ts"})
            fields << headerField(2024, number, QLatin1String(f)).toString();
        return fields;
    }
};

TEST_F(AppendReadings, EacqSumsAnEanAlreadyThereAndAddsTheRestAfterTheHighestLine)
{
    lastOrderWithLines();
    const QStringList before = header(3);
    writeReadings(kEacq, {eacq(QStringLiteral("8001234567897"), QStringLiteral("3")),
                          eacq(QStringLiteral("8005555555557"), QStringLiteral("1")),
                          eacq(QStringLiteral("8009999999991"), QStringLiteral("4")),
                          eacq(QStringLiteral("8005555555557"), QStringLiteral("2")),
                          // A code beginning with 1 is an EAN here: no article-code attempt.
                          eacq(QStringLiteral("1234567"), QStringLiteral("1"))});
    writeReadings(kVaku, {QStringLiteral("x")});
    writeReadings(QStringLiteral("\\meteor\\eacq2.dat"), {QStringLiteral("x")});
    const RunResult r = run(meteorEacqProfile(), appendRequest(kEacq, 3));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.number, 3);

    // The line of the EAN: packages and pieces summed, the amount on the article's present price and pack.
    EXPECT_EQ(lineNumber(3, 2, "quantita"), 5);
    EXPECT_EQ(lineNumber(3, 2, "Colli"), 30);
    EXPECT_EQ(lineNumber(3, 2, "totrig"), 75);
    EXPECT_EQ(lineNumber(3, 2, "prezzo"), 9);
    // New lines after line 7: the EAN read twice makes one line.
    EXPECT_EQ(lineCount(2024, 3), 6);
    EXPECT_EQ(lineNumber(3, 8, "articoli"), 777);
    EXPECT_EQ(lineNumber(3, 8, "quantita"), 3);
    EXPECT_EQ(lineNumber(3, 8, "Colli"), 3);
    EXPECT_EQ(lineNumber(3, 8, "totrig"), 15);
    EXPECT_EQ(lineText(3, 8, "eanrig"), QStringLiteral("8005555555557"));
    EXPECT_TRUE(lineField(2024, 3, 8, "bdator").isNull());
    EXPECT_EQ(lineNumber(3, 9, "articoli"), 999999);
    EXPECT_EQ(lineText(3, 9, "descrizione").trimmed(), QStringLiteral("Articolo non Trovato !!!!!!!"));
    EXPECT_EQ(lineText(3, 9, "unitam"), QStringLiteral("00"));
    EXPECT_EQ(lineNumber(3, 9, "quantita"), 4);
    EXPECT_EQ(lineText(3, 9, "eanrig"), QStringLiteral("8009999999991"));
    EXPECT_EQ(lineText(3, 10, "eanrig"), QStringLiteral("0000001234567"));
    EXPECT_EQ(header(3), before);
    EXPECT_EQ(lineCount(2024, 1), 0);

    const QStringList printed = printedTexts();
    EXPECT_EQ(printed, (QStringList{"Articolo non trovato:  8009999999991", "Articolo non trovato:  0000001234567"}));
    EXPECT_EQ(printer->documentCount(), 1);
    // The file read goes, so the same readings cannot be added twice; so do the transfer program's files.
    EXPECT_FALSE(readingsExist(kEacq));
    EXPECT_FALSE(readingsExist(kVaku));
    EXPECT_TRUE(readingsExist(QStringLiteral("\\meteor\\eacq2.dat")));
}

TEST_F(AppendReadings, AnOrderWithoutLinesGetsLinesFromOne)
{
    addHeader(2024, 1);
    writeReadings(kEacq, {eacq(QStringLiteral("8001234567897"), QStringLiteral("1")),
                          eacq(QStringLiteral("8001234567897"), QStringLiteral("0"))});
    const RunResult r = run(meteorEacqProfile(), appendRequest(kEacq, 1));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineCount(2024, 1), 1);
    EXPECT_EQ(lineNumber(1, 1, "quantita"), 1);
    EXPECT_EQ(lineNumber(1, 1, "totrig"), 15);
}

TEST_F(AppendReadings, ATransmittedOrderAndAYearWithoutOrdersAreRefusedWithNothingWritten)
{
    lastOrderWithLines(QStringLiteral("T"));
    struct Case {
        qint32 target;
        RunResult::Status status;
    };
    const Case cases[] = {
        {3, RunResult::Status::OrderSent},
        {0, RunResult::Status::NoOrderToAddTo},
        {5, RunResult::Status::NoOrderToAddTo}, // an order deleted since the window proposed it
    };
    writeReadings(kEacq, {eacq(QStringLiteral("8001234567897"), QStringLiteral("3"))});
    writeReadings(kVaku, {QStringLiteral("x")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const RunResult r = run(meteorEacqProfile(), appendRequest(kEacq, c.target));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 3);
        EXPECT_EQ(lineNumber(3, 2, "quantita"), 2);
        EXPECT_TRUE(readingsExist(kEacq));
        EXPECT_TRUE(readingsExist(kVaku));
        EXPECT_EQ(printer->documentCount(), 0);
    }
}

TEST_F(AppendReadings, MeteorTakesTheArticleFromItsCodeFieldAndTheEanOnlyFromItsRows)
{
    lastOrderWithLines();
    // Most stores: article code 1-6, quantity 7-11; the EAN field is not read.
    writeReadings(kDati1, {QStringLiteral("12345600002") + QStringLiteral("8009999999991"),
                           QStringLiteral("00000700001"), QStringLiteral("00000700003"),
                           QStringLiteral("07777700005") + QStringLiteral("8005555555557")});
    RunResult r = run(meteorProfile(), appendRequest(kDati1, 3));
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(3, 2, "quantita"), 4);
    // An article without EAN rows: a new line for each reading, with a blank EAN.
    EXPECT_EQ(lineNumber(3, 8, "articoli"), 7);
    EXPECT_EQ(lineNumber(3, 8, "quantita"), 1);
    EXPECT_EQ(lineText(3, 8, "eanrig"), QString(13, u' '));
    EXPECT_EQ(lineNumber(3, 9, "articoli"), 7);
    EXPECT_EQ(lineNumber(3, 9, "quantita"), 3);
    // An article missing: the placeholder, whatever the EAN field says.
    EXPECT_EQ(lineNumber(3, 10, "articoli"), 999999);
    EXPECT_EQ(lineText(3, 10, "eanrig"), QString(13, u' '));
    EXPECT_EQ(lineText(3, 10, "desgru"), QString());
    EXPECT_EQ(printer->documentCount(), 0);
    EXPECT_FALSE(readingsExist(kDati1));

    // The article-file layout: article code 52-57, quantity 47-51.
    writeReadings(kDati1, {QStringLiteral("8009999999991") + QString(30, u' ') + QStringLiteral("006") +
                           QStringLiteral("00001") + QStringLiteral("123456")});
    RunRequest rq = appendRequest(kDati1, 3);
    rq.codpdv = kMeteorArticleLayoutStore;
    r = run(meteorProfile(), rq);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(lineNumber(3, 2, "quantita"), 5);
    EXPECT_EQ(lineCount(2024, 3), 6);
}

} // namespace
} // namespace brex::readers::test
