// The PDT-XXX reader: the reading found in a line by its first run of eight digits, the article type carried
// into each line, and the split of the order by article type into further orders, in one transaction.

#include <QLineEdit>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

// Readings file used by every PdtXxx test. runWith rewrites it before each run, and readingsExist
// then tells whether the run removed it (success) or left it in place (refusal or failure).
const QString kFile = QStringLiteral("\\pralo\\ordine.txt");

// Calls parseLocated directly, with no database: each case is one line of text and whether it
// yields one reading or none. The code is the 13 characters from the first run of eight digits and
// the quantity the 6 after them. The prefix is what stands before the run. In the fourth case the
// run 12345678 sits inside REF12345678, so the code becomes 12345678 8001 and the quantity 234567.
TEST(PdtXxxLine, TheReadingIsFoundByItsFirstRunOfEightDigits)
{
    // reading says whether parseLocated must add exactly one reading; prefix, code and quantity
    // are checked only when it does.
    struct Case {
        const char *line;
        bool reading;
        const char *prefix;
        const char *code;
        double quantity;
    };
    // NESSUN CODICE has 13 characters and no eight-digit run: the last 7, " CODICE" with its
    // leading blank, become the code and NESSUN the prefix. The 6-character ABCDEF gives nothing.
    const Case cases[] = {
        {"ABC;8001234567897000012", true, "ABC;", "8001234567897", 12},
        {"8001234567897000012", true, "", "8001234567897", 12},
        {"15/03/2024 8001234567897000012", true, "15/03/2024 ", "8001234567897", 12}, // runs of at most 4 digits
        {"REF12345678 8001234567897000012", true, "REF", "12345678 8001", 234567},   // eight digits in the prefix
        {"NESSUN CODICE", true, "NESSUN", " CODICE", 0},                             // no run: the last 7
        {"80012345", true, "", "80012345", 0},                                       // the line ends in the code
        {"ABCDEF", false, "", "", 0},                                                // too short to hold a code
        {"", false, "", "", 0},                                                      // the empty last line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh vector for each case, so the size check counts only what this line added.
        QVector<Reading> out;
        parseLocated(QLatin1String(c.line), pdtxxxProfile().layout, out);
        ASSERT_EQ(out.size(), c.reading ? 1 : 0);
        if (!c.reading)
            continue;
        EXPECT_EQ(out[0].prefix, QLatin1String(c.prefix));
        EXPECT_EQ(out[0].code, QLatin1String(c.code));
        EXPECT_EQ(out[0].quantity, c.quantity);
    }
}

class PdtXxx : public ReadersTest {
protected:
    // Five articles that differ only in tipart (1, 2, 3, a blank and NULL), each with one EAN,
    // pack 2, price 1.5 and VAT 10. The line amounts then follow one formula for every type, and
    // only the split differs.
    void SetUp() override
    {
        ReadersTest::SetUp();
        // One article per type: 1, 2, 3, blank and none.
        const struct {
            int code;
            const char *ean;
            QVariant type;
        } articles[] = {{101, "8000000001019", "1"}, {202, "8000000002023", "2"}, {303, "8000000003037", "3"},
                        {404, "8000000004041", " "}, {505, "8000000005055", QVariant()}};
        for (const auto &a : articles) {
            addArticleRow({{"codart", a.code}, {"desart", QStringLiteral("ARTICOLO %1").arg(a.code)}, {"umart", "PZ"},
                           {"imbart", 2}, {"przart", 1.5}, {"ivart", 10}, {"tipart", a.type}});
            addEan(QLatin1String(a.ean), a.code);
        }
    }
    // Each record is ORD; then the EAN then a 6-digit quantity, so the EAN is the first run of
    // eight digits. For example, line("8000000001019", "000003") parses to article 101 with
    // quantity 3.
    static QString line(const char *ean, const char *quantity) { return QStringLiteral("ORD;") + ean + quantity; }
    // Fixes the order date at 14/03/2024. firstFree is true and the number is 1 unless a test
    // passes others.
    RunResult runWith(const QStringList &lines, bool firstFree = true, const QString &number = QStringLiteral("1"))
    {
        writeReadings(kFile, lines);
        RunRequest rq = request(kFile);
        rq.dateText = QStringLiteral("14/03/2024");
        rq.firstFree = firstFree;
        rq.numberText = number;
        return run(pdtxxxProfile(), rq);
    }
};

TEST_F(PdtXxx, TheLinesOfTypes2And3MoveIntoOrdersOfTheirOwn)
{
    struct Moved {
        int number;
        int bns;
        int article;
        int type;
    };
    struct Case {
        const char *name;
        QStringList lines;
        const char *message;
        int orders;
        QVector<Moved> rows; // every line after the split
    };
    const QString t1 = line("8000000001019", "000003"), t2 = line("8000000002023", "000004"),
                  t3 = line("8000000003037", "000005"), blank = line("8000000004041", "000006"),
                  none = line("8000000005055", "000007");
    // In all type 2 the first order keeps its header with no lines, so two headers are counted
    // while every line sits in order 2.
    const Case cases[] = {
        {"other types only", {t1, blank, none}, "Sono stati creati Nr. 1 Ordini dal Nr.1 al Nr.1", 1,
         {{1, 1, 101, 1}, {1, 2, 404, 0}, {1, 3, 505, 0}}},
        {"types 1, 2 and 3", {t1, t2, t3, t2, t1}, "Sono stati creati Nr. 3 Ordini dal Nr.1 al Nr.3", 3,
         {{1, 1, 101, 1}, {1, 5, 101, 1}, {2, 1, 202, 2}, {2, 2, 202, 2}, {3, 1, 303, 3}}},
        {"types 1 and 3", {t3, t1}, "Sono stati creati Nr. 2 Ordini dal Nr.1 al Nr.2", 2,
         {{1, 2, 101, 1}, {2, 1, 303, 3}}},
        {"all type 2", {t2, t2}, "Sono stati creati Nr. 2 Ordini dal Nr.1 al Nr.2", 2, {{2, 1, 202, 2}, {2, 2, 202, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop, so both tables are emptied here. Each case then
        // numbers its orders from 1 and counts only its own rows.
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM testa; DELETE FROM movimenti;"));
        const RunResult r = runWith(c.lines);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(r.message, QLatin1String(c.message));
        // The result keeps the first order's number even when further orders are made.
        EXPECT_EQ(r.number, 1);
        EXPECT_EQ(queryCount("SELECT * FROM testa"), c.orders);
        for (int n = 1; n <= c.orders; ++n) {
            SCOPED_TRACE(n);
            // Every header, the first and the further ones, carries the same date, client and
            // list, fl1ts 1 and fl3ts I.
            EXPECT_EQ(headerField(2024, n, "dataor").toDate(), QDate(2024, 3, 14));
            EXPECT_EQ(headerField(2024, n, "fl1ts").toInt(), 1);
            EXPECT_EQ(headerField(2024, n, "fl3ts").toString(), QStringLiteral("I"));
            EXPECT_EQ(headerField(2024, n, "dsccliente").toString(), fitLeft(QStringLiteral("MARKET ROSSI"), 35));
            EXPECT_EQ(headerField(2024, n, "cliente").toInt(), 1);
            EXPECT_EQ(headerField(2024, n, "codlis").toString(), QStringLiteral("01"));
        }
        // The count equals the rows listed, so a moved line is not also left in the first order.
        EXPECT_EQ(queryCount("SELECT * FROM movimenti"), c.rows.size());
        for (const Moved &m : c.rows) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(m.number).arg(m.bns).toStdString());
            EXPECT_EQ(lineField(2024, m.number, m.bns, "articoli").toInt(), m.article);
            // bflag1 carries the article type as a number; the blank and NULL types both read back
            // as 0.
            EXPECT_EQ(lineField(2024, m.number, m.bns, "bflag1").toInt(), m.type);
            // Lines keep 15/03/2024 although the header takes the requested 14/03/2024.
            EXPECT_EQ(lineField(2024, m.number, m.bns, "bdator").toDate(), QDate(2024, 3, 15));
            const double packages = lineField(2024, m.number, m.bns, "quantita").toDouble();
            // Colli is the quantity times the pack of 2, and totrig is that times the price 1.5: a
            // type-2 line read with 000004 gives Colli 8 and totrig 12.
            EXPECT_EQ(lineField(2024, m.number, m.bns, "Colli").toDouble(), packages * 2);
            EXPECT_EQ(lineField(2024, m.number, m.bns, "totrig").toDouble(), packages * 2 * 1.5);
            // Only the first 12 characters of the EAN are compared: 800000000 followed by the
            // three-digit article code gives exactly those 12, e.g. 800000000101.
            EXPECT_EQ(lineField(2024, m.number, m.bns, "eanrig").toString().left(12),
                      QStringLiteral("800000000%1").arg(m.article).left(12));
        }
        // A successful run removes the file; the next case's runWith writes it anew.
        EXPECT_FALSE(readingsExist(kFile));
    }
}

// A known EAN read with quantity 000000 still makes a line, with quantity and amount 0. The
// unknown EAN and the line without an eight-digit run are printed, and the empty last line
// produces nothing.
TEST_F(PdtXxx, AKnownArticleReadWithQuantity0GivesALineOf0AndTheOthersArePrinted)
{
    const RunResult r = runWith({line("8000000001019", "000000"), QStringLiteral("X;8009999999991000005"),
                                 QStringLiteral("NESSUN CODICE"), QString()});
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_EQ(lineCount(2024, 1), 1);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 0);
    EXPECT_EQ(lineField(2024, 1, 1, "totrig").toDouble(), 0);
    // The lead ends in two blanks, then come the quantity and the prefix. So X;8009999999991000005
    // prints as 000005X;, and its bars come from the first 12 digits.
    const QString lead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>  ");
    EXPECT_EQ(printedRuns(), (QStringList{
                                 "C12|" + lead + "000005X;|", "B24|" + bars13("800999999999") + "|E",
                                 // no code: the line's last 7 characters, which draw no bars, printed as text
                                 "C12|" + lead + "000000NESSUN|", "C12| CODICE|E",
                             }));
}

// Order 7 exists with one line and is chosen with firstFree off. The type-1 reading is appended to
// it, and the type-2 reading needs a further order whose header write fails once fl1ts is dropped.
TEST_F(PdtXxx, AFailureDuringTheSplitLeavesTheDatabaseAsItWasAndTheFileInPlace)
{
    addHeader(2024, 7);
    addLine(2024, 7, {.bns = 1, .article = 101, .unit = "PZ", .price = 1, .packages = 1});
    // The further order's header cannot be written: the lines added to order 7 go too.
    brex::test::dropColumn(kDb, QStringLiteral("testa"), QStringLiteral("fl1ts"));
    const RunResult r = runWith({line("8000000001019", "000001"), line("8000000002023", "000002")}, false,
                                QStringLiteral("7"));
    EXPECT_EQ(r.status, RunResult::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    // Order 7 still has only its own line: the appended line is undone together with the failed
    // header, and the file stays for another attempt.
    EXPECT_EQ(queryCount("SELECT * FROM testa"), 1);
    EXPECT_EQ(lineCount(2024, 7), 1);
    EXPECT_EQ(queryCount("SELECT * FROM movimenti"), 1);
    EXPECT_TRUE(readingsExist(kFile));
}

// Each reading reports the bar's value to the callback: seven readings give multiples of 171 up to
// 1197.
TEST_F(PdtXxx, TheBarFollowsTheFractionalStep)
{
    std::vector<int> bar;
    writeReadings(kFile, QStringList(7, line("8000000001019", "000001")));
    runReader(pdtxxxProfile(), request(kFile), platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    EXPECT_EQ(bar, (std::vector<int>{171, 342, 513, 684, 855, 1026, 1197}));
    // Past the bar's end the bar shows 0.
    bar.clear();
    // With 1300 readings the 1200th report shows 1200 and the one after it shows 0.
    writeReadings(kFile, QStringList(1300, line("8000000001019", "000001")));
    runReader(pdtxxxProfile(), request(kFile), platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    EXPECT_EQ(bar.at(1199), 1200);
    EXPECT_EQ(bar.at(1200), 0);
}

// The window's own run: the type-2 line read first moves to order 2, yet the editor opens on order
// 1. One Information message with no title reports the two orders.
TEST_F(PdtXxx, TheWindowShowsTheMessageAndOpensTheEditorOnTheFirstOrder)
{
    writeReadings(kFile, {line("8000000002023", "000001"), line("8000000001019", "000001")});
    QWidget *w = platform::windows().open(QStringLiteral("trxpdtxxx"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati "));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("desclw"))->text(), QStringLiteral("KORAMEND"));
    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Sono stati creati Nr. 2 Ordini dal Nr.1 al Nr.2"));
    EXPECT_EQ(messages().records().first().icon, platform::MsgIcon::Information);
    EXPECT_TRUE(messages().records().first().title.isEmpty());
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(mod().ordatt.numatt, 1);
}

} // namespace
} // namespace brex::readers::test
