// The Telxon reader: its file named after the store code in the install folder, a line for every reading
// (placeholders for those not found, listed in the not-found file), internal codes by head and tail, prices of
// the promotion the order date falls in, the file kept; its window opened from the menu.

#include <QLineEdit>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kTelxon = QStringLiteral("\\Brex\\00123.DAT"); // store code 1234 in three characters

// Telxon runs use the install folder \Brex\. BISCOTTI 1234 carries its EAN in ea1art rather than
// in a codean row. VARIE 99999 has no EAN at all.
class TelxonReader : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        mod().perfil.cartel = QStringLiteral("\\Brex\\");
        addAcqua(); // 123456, 6 a package at 2.50, EAN 8001234567897
        addArticleRow({{"codart", 1234}, {"desart", "BISCOTTI"}, {"umart", "PZ"}, {"imbart", 4}, {"przart", 2},
                       {"ivart", 4}, {"ea1art", "8000000012343"}});
        addArticleRow({{"codart", 99999}, {"desart", "VARIE"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}, {"ivart", 22}});
    }
    // The not-found file is written into C:\Brex\, next to the terminal's file.
    RunRequest telxonRequest(const QString &date = QStringLiteral("15/03/2024")) const
    {
        RunRequest r = request(kTelxon);
        r.dateText = date;
        r.notFoundFolder = QStringLiteral("C:\\Brex\\");
        return r;
    }
    // A promotion row for one EAN, ACQUA's by default. Either date may be passed as a null
    // QVariant to leave it empty.
    void addPromotion(const QVariant &from, const QVariant &to, double price,
                      const QString &ean = QStringLiteral("8001234567897"))
    {
        brex::test::addRow(kDb, QStringLiteral("promozioni"), {{"eanarp", ean}, {"dalarp", from}, {"allarp", to}, {"przarp", price}});
    }
};

TEST_F(TelxonReader, TheFileIsNamedAfterTheStoreCodeAndAnUnsafeCodeNamesNone)
{
    // The name is "00", then the store code cut or blank-padded to three characters, then ".DAT".
    // For example, "1234" gives 00123.DAT and "7" gives "007  .DAT". An empty or blank code, or
    // one with a slash, backslash, colon or "..", gives no name.
    const std::pair<const char *, const char *> cases[] = {
        {"123", "00123.DAT"}, {"1234", "00123.DAT"}, {"7", "007  .DAT"},
        {"", ""},         {"  ", ""},         {"1/2", ""}, {"..", ""}, {"a:b", ""}, {"\\x", ""},
    };
    for (const auto &[codfat, name] : cases)
        EXPECT_EQ(telxonReadingsName(QString(), QLatin1String(codfat)), QLatin1String(name)) << codfat;
}

// Each record is 13 code characters and a 4-digit quantity. Every one, even the empty one, becomes
// a line.
TEST_F(TelxonReader, EveryReadingIsALineAndThoseNotFoundGoToTheNotFoundFile)
{
    writeReadings(kTelxon, {QStringLiteral("80012345678970002"),
                            QStringLiteral("80099999999910001"), // unknown, though article 99999 exists
                            QStringLiteral("00000000012340003"), // head 0, tail 1234: its own EAN on the line
                            QStringLiteral("00000000056780001"), // an internal code without article
                            QString()});
    // Article 99999 exists, but the unknown EAN 8009999999991 is not matched against it and
    // becomes a placeholder line.
    const RunResult r = run(telxonProfile(), telxonRequest());
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    ASSERT_EQ(lineCount(2024, 1), 5);
    const struct {
        int article;
        double quantity;
        const char *ean;
        double price;
    } expected[] = {{123456, 2, "8001234567897", 2.5},
                    {999999, 1, "8009999999991", 0},
                    {1234, 3, "8000000012343", 2},
                    {999999, 1, "0000000005678", 0},
                    {999999, 0, "             ", 0}};
    // Lines not found take article 999999 and price 0. A found line takes the article's own price:
    // 2.50 for ACQUA, 2 for BISCOTTI. No Telxon line gets a bdator date.
    for (int bns = 1; bns <= 5; ++bns) {
        SCOPED_TRACE(bns);
        const auto &e = expected[bns - 1];
        EXPECT_EQ(lineNumber(1, bns, "articoli"), e.article);
        EXPECT_EQ(lineNumber(1, bns, "quantita"), e.quantity);
        EXPECT_EQ(lineText(1, bns, "eanrig"), QLatin1String(e.ean));
        EXPECT_EQ(lineNumber(1, bns, "prezzo"), e.price);
        EXPECT_TRUE(lineField(2024, 1, bns, "bdator").isNull());
    }
    // The placeholder line carries the not-found text as its description and "00" as its unit.
    EXPECT_EQ(lineText(1, 2, "descrizione").trimmed(), QStringLiteral("Articolo non Trovato !!!!!!!"));
    EXPECT_EQ(lineText(1, 2, "unitam"), QStringLiteral("00"));
    EXPECT_TRUE(headerExists(2024, 1));
    // The not-found file is named ARTNOT followed by the run's time as yyyyMMddhhmm. It holds the
    // raw records with CR LF, and the empty record is padded to 17 blanks.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/ARTNOT202403151030.txt")),
              QByteArray("80099999999910001\r\n00000000056780001\r\n                 \r\n"));
    // Telxon prints nothing; its not-found readings go only to the file.
    EXPECT_EQ(printer->documentCount(), 0);
    // The terminal's own file stays.
    EXPECT_TRUE(readingsExist(kTelxon));

    // Everything found: no not-found file at all.
    writeReadings(kTelxon, {QStringLiteral("80012345678970001")});
    RunRequest rq = telxonRequest();
    // A minute later than the first run, so a not-found file of this run could not be mistaken for
    // the first one.
    rq.now = rq.now.addSecs(60);
    ASSERT_EQ(run(telxonProfile(), rq).status, RunResult::Status::Done);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/ARTNOT202403151031.txt"))));
}

TEST_F(TelxonReader, ThePromotionOfTheOrderDatePricesTheLine)
{
    writeReadings(kTelxon, {QStringLiteral("80012345678970001")});
    struct Case {
        const char *what;
        QVector<std::tuple<QVariant, QVariant, double>> rows;
        const char *date;
        double price;
    };
    const QDate march1(2024, 3, 1), march31(2024, 3, 31);
    // Both dates bound a promotion inclusively. A row with either date empty never applies. Of two
    // applying rows, the one added first gives the price. A price of 0 falls back to the article's
    // 2.50.
    const Case cases[] = {
        {"inside", {{march1, march31, 2.0}}, "15/03/2024", 2.0},
        {"first day", {{march1, march31, 2.0}}, "01/03/2024", 2.0},
        {"last day", {{march1, march31, 2.0}}, "31/03/2024", 2.0},
        {"across a month's end", {{QDate(2024, 2, 25), QDate(2024, 3, 5), 1.8}}, "01/03/2024", 1.8},
        {"outside", {{march1, march31, 2.0}}, "01/04/2024", 2.5},
        {"empty dates", {{QVariant(), march31, 2.0}, {march1, QVariant(), 2.1}}, "15/03/2024", 2.5},
        {"two applying rows", {{march1, march31, 2.2}, {march1, march31, 2.0}}, "15/03/2024", 2.2},
        {"a price of 0", {{march1, march31, 0.0}}, "15/03/2024", 2.5},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table so each case sees only its own rows.
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM promozioni"));
        for (const auto &[from, to, price] : c.rows)
            addPromotion(from, to, price);
        const RunResult r = run(telxonProfile(), telxonRequest(QLatin1String(c.date)));
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        // Each run makes a new order, numbered one after the last.
        EXPECT_EQ(r.number, ++number);
        EXPECT_EQ(lineNumber(r.number, 1, "prezzo"), c.price);
        // One reading of ACQUA is 6 pieces, so the total is six times the unit price: for example,
        // 6 × 2.0 = 12.
        EXPECT_DOUBLE_EQ(lineNumber(r.number, 1, "totrig"), 6 * c.price);
    }
}

TEST_F(TelxonReader, TheWindowOpensOnlyWithItsFileAndPrimoLiberoShowsTheNumberTheOrderTakes)
{
    // No file, or a store code that could name another folder: a message and no window.
    EXPECT_EQ(platform::windows().open(QStringLiteral("Trxtelex")), nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("File Dati Terminalino non esiste ..."));
    // A file does exist for the store code "..", yet the window still refuses, because that code
    // names no file.
    writeReadings(QStringLiteral("\\Brex\\00..DAT"), {QStringLiteral("80012345678970001")});
    brex::test::execRaw(kDb, QStringLiteral("UPDATE clienti SET codfat = '..'"));
    EXPECT_EQ(platform::windows().open(QStringLiteral("Trxtelex")), nullptr);
    // Restores the code 1234, so the file is 00123.DAT again.
    brex::test::execRaw(kDb, QStringLiteral("UPDATE clienti SET codfat = '1234'"));

    writeReadings(kTelxon, {QStringLiteral("80012345678970004")});
    messages().clear();
    QWidget *w = platform::windows().open(QStringLiteral("Trxtelex"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati da Telxon "));
    EXPECT_EQ(child<QPushButton>(w, "Command1")->text(), QStringLiteral("Crea Ordine"));
    EXPECT_FALSE(child<QPushButton>(w, "Command5")->isVisible());
    // The window proposes the first free number, 1 while no header exists.
    EXPECT_EQ(child<QLineEdit>(w, "numerow")->text(), QStringLiteral("1"));
    addHeader(2024, 1);
    // Command2 looks again for the first free number; with header 1 now present, it proposes 2.
    child<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(child<QLineEdit>(w, "numerow")->text(), QStringLiteral("2"));
    child<QPushButton>(w, "Command1")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    // Handing the order to the editor closes the reader window. The Telxon file stays, unlike the
    // other readers' files.
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("Trxtelex")));
    EXPECT_EQ(mod().ordatt.numatt, 2);
    EXPECT_EQ(lineNumber(2, 1, "quantita"), 4);
    EXPECT_TRUE(readingsExist(kTelxon));
}

} // namespace
} // namespace brex::readers::test
