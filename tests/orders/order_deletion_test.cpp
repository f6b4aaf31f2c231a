/*
 * Drives the order deletion window through its named widgets and checks the database afterwards to
 * see what the range deletion removed. The fixture seeds headers in testa and lines in movimenti,
 * and numbers and lineOrders read them back in sorted order, so each test compares whole lists
 * rather than counts. deleteRange fills the year box and both number boxes, then clicks Command2.
 * A refused range is expected to give one Information message with an Ok button and to leave the
 * data untouched. An accepted range is expected to give no message, hide the inputs and show
 * Label4. Further tests call deleteOrderRange and markAllLinesSent directly and click Command1.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "orders/order_deletion.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::MsgIcon;

// Each helper opens a new DataSource on kDb for every read, so each check sees the database as it
// stands at that moment.
class OrderDeletionTest : public OrdersTest {
protected:
    // Orders 2 to 6 of 2024 and 3 to 5 of 2023, each with two lines.
    void addOrders()
    {
        // Order 4 is already transmitted: the range takes it all the same.
        for (int n = 2; n <= 6; ++n)
            addOrder(2024, n, n == 4 ? QStringLiteral("T") : QStringLiteral("I"));
        // The 2023 numbers 3 to 5 overlap the 2024 ones, so a deletion that ignored the year would
        // show up in numbers(2023).
        for (int n = 3; n <= 5; ++n)
            addOrder(2023, n);
    }
    // Each order gets one header and two lines with bns 1 and 2. That is why lineOrders lists
    // every remaining number twice, and why ten lines stand for the five 2024 orders.
    void addOrder(int year, int number, const QString &state = QStringLiteral("I"))
    {
        addHeader(year, number, state);
        addLine(year, number, {1, 100, "CT", 1.0, 2});
        addLine(year, number, {2, 200, "PZ", 2.0, 3});
    }
    static QList<int> numbers(int year)
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        // The year is formatted into the SQL as an integer, and ORDER BY numero makes the result
        // comparable with a literal list such as {2, 3, 4, 5, 6}.
        src.setRecordSource(QStringLiteral("SELECT * FROM testa WHERE anno = %1 ORDER BY numero").arg(year));
        src.refresh();
        QList<int> out;
        // The loop visits every row once; an empty result gives an empty list.
        for (src.moveFirst(); !src.eof(); src.moveNext())
            out << src.field(QStringLiteral("numero")).toInt();
        return out;
    }
    static QList<int> lineOrders(int year)
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        // Rows are sorted by bnumer and then bns, so an order with two lines yields its number
        // twice in a row: orders 2 and 6 give {2, 2, 6, 6}.
        src.setRecordSource(QStringLiteral("SELECT * FROM movimenti WHERE bannoc = %1 ORDER BY bnumer, bns").arg(year));
        src.refresh();
        QList<int> out;
        for (src.moveFirst(); !src.eof(); src.moveNext())
            out << src.field(QStringLiteral("bnumer")).toInt();
        return out;
    }

    QWidget *openWindow()
    {
        // EXPECT_NE is used here because gtest ASSERT macros need a void function; callers repeat
        // the check with ASSERT_NE before using the pointer.
        QWidget *w = platform::windows().open(QStringLiteral("ord04"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QLatin1String(name));
    }
    // The texts are set directly rather than typed, and the tests read the database straight after
    // the click, with no settle in between.
    void deleteRange(QWidget *w, const QString &year, const QString &first, const QString &last)
    {
        box(w, "annow")->setText(year);
        box(w, "num1w")->setText(first);
        box(w, "num2w")->setText(last);
        button(w, "Command2")->click();
    }
};

// Both numbers start at 0, a range that the refusal cases show is refused with the first-number
// message, so clicking Command2 right after opening deletes nothing.
TEST_F(OrderDeletionTest, OpensOnTheCurrentYearWithARangeOfZeroToZero)
{
    QWidget *w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cancella Ordini");
    EXPECT_EQ(box(w, "annow")->text(), "2024");
    EXPECT_EQ(box(w, "num1w")->text(), "0");
    EXPECT_EQ(box(w, "num2w")->text(), "0");
    EXPECT_FALSE(w->findChild<QLabel *>("Label4")->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>("Label1")->buddy(), box(w, "annow"));
}

// One refused input, together with the exact text its single message must carry.
struct Refusal {
    const char *year;
    const char *first;
    const char *last;
    const char *message;
};

TEST_F(OrderDeletionTest, RangesThatAreRefusedDeleteNothing)
{
    // With 0 and 0 only the first-number message appears, so the first number is checked before
    // the last. Any text that is not a plain non-negative integer gets the not-a-number message of
    // its own box; this includes empty text, a sign, a comma, an asterisk and trailing words. 10
    // to 9 is refused because the two are compared as numbers.
    const Refusal cases[] = {
        {"2024", "10", "9", kFirstAboveLastText},
        {"2024", "0", "5", kFirstNumberZeroText},
        {"2024", "3", "0", kLastNumberZeroText},
        {"2024", "0", "0", kFirstNumberZeroText},
        {"2024", "3 or 1=1", "5", kFirstNotNumberText},
        {"2024", "3", "5 or 1=1", kLastNotNumberText},
        {"2024 or 1=1", "3", "5", kYearNotNumberText},
        {"2024", "", "5", kFirstNotNumberText},
        {"2024", "3", "", kLastNotNumberText},
        {"", "3", "5", kYearNotNumberText},
        {"2024", "-3", "5", kFirstNotNumberText},
        {"2024", "3,5", "5", kFirstNotNumberText},
        {"2024", "3", "5*", kLastNotNumberText},
    };
    // The orders are seeded once, outside the loop, because no refused case may change them.
    addOrders();
    for (const Refusal &c : cases) {
        SCOPED_TRACE(std::string(c.year) + " / " + c.first + " / " + c.last);
        // The messages are cleared for each case, so the single-message assertion counts only this
        // attempt.
        messages().clear();
        QWidget *w = openWindow();
        ASSERT_NE(w, nullptr);
        deleteRange(w, QString::fromUtf8(c.year), QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
        EXPECT_EQ(messages().records().at(0).buttons, platform::MsgButtons::Ok);
        // All five 2024 orders must remain, including order 4 in state T, along with their ten
        // lines.
        EXPECT_EQ(numbers(2024), (QList<int>{2, 3, 4, 5, 6}));
        EXPECT_EQ(lineOrders(2024).size(), 10);
        EXPECT_EQ(numbers(2023), (QList<int>{3, 4, 5}));
        // A refusal leaves the form as it was, with Command2 still there for another try.
        EXPECT_FALSE(w->findChild<QLabel *>("Label4")->isVisible());
        EXPECT_TRUE(button(w, "Command2")->isVisible());
        w->close();
        settle();
    }
}

// left2024 holds the 2024 numbers expected to survive; order 7 is appended to it later.
struct Range {
    const char *first;
    const char *last;
    QList<int> left2024;
};

TEST_F(OrderDeletionTest, ARangeOfOneYearGoesWithItsLinesAndTheOtherYearsStay)
{
    // The " 2 " case shows that surrounding spaces are accepted, unlike a sign or a comma. Its
    // range of 2 to 6 removes every seeded 2024 order, including order 4 in state T.
    const Range cases[] = {
        {"3", "5", {2, 6}},
        {"9", "10", {2, 3, 4, 5, 6}}, // compared as numbers: a valid range, holding nothing
        {"4", "4", {2, 3, 5, 6}},
        {" 2 ", "6", {}},
    };
    for (const Range &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " - " + c.last);
        // Each case must start from freshly seeded data, so the connection cache is reset and the
        // main database installed again before reseeding.
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        addOrders();
        // Order 7 lies above every range, so it must survive every case.
        addOrder(2024, 7, QStringLiteral("T"));
        messages().clear();
        QWidget *w = openWindow();
        ASSERT_NE(w, nullptr);
        deleteRange(w, QStringLiteral("2024"), QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        EXPECT_TRUE(messages().records().isEmpty());

        // The expected lines are built from the surviving numbers, two per order: for the range 3
        // to 5, left is {2, 6, 7} and the lines are {2, 2, 6, 6, 7, 7}.
        QList<int> left = c.left2024;
        left << 7;
        EXPECT_EQ(numbers(2024), left);
        QList<int> lines;
        for (int n : left)
            lines << n << n;
        EXPECT_EQ(lineOrders(2024), lines);
        EXPECT_EQ(numbers(2023), (QList<int>{3, 4, 5}));
        EXPECT_EQ(lineOrders(2023).size(), 6);

        // Only the success label and the remaining buttons are left.
        EXPECT_TRUE(w->findChild<QLabel *>("Label4")->isVisible());
        for (const char *name : {"annow", "num1w", "num2w"})
            EXPECT_FALSE(box(w, name)->isVisible()) << name;
        for (const char *name : {"Label1", "Label2", "Label3"})
            EXPECT_FALSE(w->findChild<QLabel *>(QLatin1String(name))->isVisible()) << name;
        EXPECT_FALSE(button(w, "Command2")->isVisible());
        EXPECT_TRUE(button(w, "Command1")->isVisible());
        // After a deletion, mod().ordatt.annatt holds the typed year.
        EXPECT_EQ(mod().ordatt.annatt, 2024);
        w->close();
        settle();
    }
}

// The deletion leaves its line query in mod().sqlgri, split into select, where and order pieces.
// Joined together they must match exactly, including the double spaces after each bound.
TEST_F(OrderDeletionTest, TheDeletionLeavesTheLinesQueryInTheSharedPieces)
{
    addOrders();
    QWidget *w = openWindow();
    deleteRange(w, QStringLiteral("2023"), QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(mod().sqlgri.sqlsel + mod().sqlgri.sqlwhe + mod().sqlgri.sqlord,
              "SELECT * FROM movimenti WHERE bannoc = 2023 and bnumer >=3  and bnumer <=4  ORDER BY [bnumer]");
    // The range 3 to 4 leaves only order 5, so both bounds are inclusive.
    EXPECT_EQ(numbers(2023), (QList<int>{5}));
}

TEST_F(OrderDeletionTest, TheRangeWorkDeletesHeadersAndLinesAndCountsThem)
{
    addOrders();
    // A line left without its header is in the range too.
    addLine(2024, 8, {1, 100, "CT", 1.0, 1});
    const DeletionCounts counts = deleteOrderRange(kDb, 2024, 5, 8);
    EXPECT_EQ(counts.headers, 2);
    EXPECT_EQ(counts.lines, 5);
    EXPECT_EQ(numbers(2024), (QList<int>{2, 3, 4}));
    // A year with nothing in it yields zero counts.
    const DeletionCounts none = deleteOrderRange(kDb, 2025, 1, 99);
    EXPECT_EQ(none.headers, 0);
    EXPECT_EQ(none.lines, 0);
}

TEST_F(OrderDeletionTest, SistemaOrdiniMarksEveryLineSentAndHidesItsButton)
{
    addOrder(2024, 1);
    addOrder(2023, 9, QStringLiteral("T"));
    // One line starts with bflag3 = 0; after Command1, all four lines across both years are
    // expected to hold -1.
    brex::test::execRaw(kDb, QStringLiteral("UPDATE movimenti SET bflag3 = 0 WHERE bannoc = 2024 AND bns = 1"));
    QWidget *w = openWindow();
    button(w, "Command1")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_FALSE(button(w, "Command1")->isVisible());
    // The line count stays at four, so the click updates lines and deletes none.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 4);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti WHERE bflag3 = -1")), 4);
    // The headers keep their states.
    EXPECT_EQ(headerField(2024, 1, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2023, 9, "fl3ts").toString(), "T");
    // The deletion is still there.
    EXPECT_TRUE(button(w, "Command2")->isVisible());
}

// With movimenti empty, the click raises no message and markAllLinesSent reports 0.
TEST_F(OrderDeletionTest, SistemaOrdiniWithoutLinesOnlyHidesTheButton)
{
    QWidget *w = openWindow();
    button(w, "Command1")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_FALSE(button(w, "Command1")->isVisible());
    EXPECT_EQ(markAllLinesSent(kDb), 0);
}

} // namespace
} // namespace brex::orders::test
