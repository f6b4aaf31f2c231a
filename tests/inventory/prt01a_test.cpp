// The printer window prt01a: the inventory of the month typed, by description, then the window closes.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/values/dates.h"
#include "inventory/inventory_print.h"
#include "inventory/prt01a.h"
#include "inventory_fixture.h"
#include "support/watching_printer.h"

namespace brex::inventory {
namespace {

using namespace invtest;
using platform::windows;

// The clock is fixed at 10:00 on 15 March 2024. That is why the window opens on year 2024 and
// month 3, and why printMonth defaults the year to "2024".
class Prt01aTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The fixed time is undone before the base TearDown, in the reverse order of SetUp.
        Clock::reset();
        InventoryFixture::TearDown();
    }

    // One inventory line as the tests vary it. articolo is a QVariant so that a row can carry a
    // null article code, which prints blank.
    struct Row {
        QVariant articolo;
        QString desc;
        double qty;
        double price;
        double amount;
        int iva;
    };
    static void add(int anno, int mese, int ns, const Row &r)
    {
        // Every row gets the same EAN, imballo 1 and unit PZ, with Colli equal to the quantity.
        // The shared EAN is how the row texts are found later.
        test::addRow(kInv, QStringLiteral("inventario"),
                     {{"anno", anno}, {"mese", mese}, {"ns", ns}, {"articolo", r.articolo}, {"ean", "8001234567890"},
                      {"descrizione", r.desc}, {"quantita", r.qty}, {"imballo", 1}, {"Colli", r.qty},
                      {"unitam", "PZ"}, {"prezzo", r.price}, {"totrig", r.amount}, {"iva", r.iva}});
    }
    // Opens the window, types the month (and year) and presses "Stampa"; the window must be gone afterwards.
    // Prints the month; the window closes after a print, and stays when the listing did not print.
    void printMonth(const QString &mese, const QString &anno = QStringLiteral("2024"), bool printed = true)
    {
        // ASSERT_NE inside this helper returns only from printMonth, not from the calling test.
        auto *w = windows().open<Prt01a>(QStringLiteral("prt01a"));
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit *>(QStringLiteral("Annow"))->setText(anno);
        w->findChild<QLineEdit *>(QStringLiteral("mesew"))->setText(mese);
        // The click prints at once, so on the next line the window is either gone (printed) or
        // still registered (the print failed).
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(windows().find(QStringLiteral("prt01a")) == nullptr, printed);
    }
    // Reads the first recorded document. Pages count from 1.
    QStringList lines(int page) const { return m_rec->printedLines(0, page); }
    // The row laid out column by column: code right in 5, description right in 30, then as the grid's listing.
    static QString expectedRow(const QString &code, const QString &desc, const QString &qty, const QString &price,
                               const QString &amount, const QString &iva)
    {
        // rightJustified with truncate set pads on the left and cuts overlong text: "77" becomes "
        // 77" and "123456" becomes "12345". The description fills 30 columns the same way, and
        // rowTail adds the EAN and the number columns.
        return code.rightJustified(5, u' ', true) + spc(1) + desc.rightJustified(30, u' ', true) +
               rowTail(QStringLiteral("8001234567890"), qty, price, amount, iva);
    }
};

// Opening alone, with no click, sets year and month from the clock and stores them in
// mod().ordatt, while nothing is printed.
TEST_F(Prt01aTest, OpensOnTheCurrentMonthAndHandsItOver)
{
    auto *w = windows().open<Prt01a>(QStringLiteral("prt01a"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampanti"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("Annow"))->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("mesew"))->text(), QStringLiteral("3"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Stampa"));
    // isVisibleTo is used because the window is never shown here.
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("Label1"))->isVisibleTo(w));
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.messel, 3);
    EXPECT_EQ(m_rec->documentCount(), 0);
}

TEST_F(Prt01aTest, ListsTheMonthByDescriptionWithArticleCodesPricesAsStoredAndOneQuantityTotal)
{
    // Line numbers run against the description order: the listing follows the descriptions.
    add(2024, 3, 1, {123456, "ZUCCHERO", 2, 2.5, 5, 10});
    // A price and amount of 0 still make a printed row, and its quantity of 3 enters the Colli
    // total.
    add(2024, 3, 2, {77, "AAA Articolo non Trovato !!!!", 3, 0, 0, 0});
    add(2024, 3, 3, {88, "BISCOTTI", 1, 2500, 7500, 22});
    add(2024, 3, 4, {QVariant(), "ACQUA", 0, 0.2, 0, 4});
    // Rows of another month and another year must be left out of the listing.
    add(2024, 4, 5, {99, "ALTRO MESE", 1, 1, 1, 4});
    add(2023, 3, 6, {98, "ALTRO ANNO", 1, 1, 1, 4});
    printMonth(QStringLiteral("3"));
    ASSERT_EQ(m_rec->documentCount(), 1);
    ASSERT_EQ(m_rec->pageCount(0), 1);
    const QStringList page = lines(1);
    // Rows sort by description. Colli is 2+3+1+0 = 6 and Imponibile is 5+0+7500+0 = 7505. Iva is
    // 5×10% + 7500×22% = 1650,50. The grand total 9155,5 prints without a thousands separator or
    // fixed decimals.
    const QStringList expected = {
        title(),
        recordCustomer(),
        spc(7),
        spc(16) + "Inventario     mese  3  Anno  2024" + spc(18) + "Pag. 1",
        QLatin1String(kInventoryColumnHeading),
        expectedRow("77", "AAA Articolo non Trovato !!!!", "3", "0,000", "0,00", "0"),
        // A Null article code prints blank, a quantity of 0 leaves its columns blank.
        expectedRow("", "ACQUA", "", "0,200", "0,00", "4"),
        // Prices and amounts as stored.
        expectedRow("88", "BISCOTTI", "1", "2.500,000", "7.500,00", "22"),
        // A six-digit code keeps its first five digits.
        expectedRow("12345", "ZUCCHERO", "2", "2,500", "5,00", "10"),
        // Every row counts, the one without article too.
        spc(3) + "Totale Colli = " + QStringLiteral("6").leftJustified(11),
        "   Totale Imponibile = 7.505,00   Totale Iva = 1.650,50   Totale generale = 9155,5",
    };
    EXPECT_EQ(page, expected);
    // Index 5 is the first row, so a row line is 118 characters wide.
    EXPECT_EQ(page.at(5).size(), 118);
    // All recorded texts use Courier New. Rows, found by the shared EAN, are size 8 and regular,
    // and totals are size 10 bold.
    for (const platform::RecordedText &t : m_rec->texts()) {
        EXPECT_EQ(t.font.name, QStringLiteral("courier new"));
        if (t.text.contains(QStringLiteral("8001234567890"))) {
            EXPECT_EQ(t.font.size, 8);
            EXPECT_FALSE(t.font.bold || t.font.italic);
        }
        if (t.text.contains(QStringLiteral("Totale"))) {
            EXPECT_EQ(t.font.size, 10);
            EXPECT_TRUE(t.font.bold);
        }
    }
    // The typed year and month stay in mod().ordatt after printing, and no message is raised.
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.messel, 3);
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Prt01aTest, AMonthWithoutRowsPrintsHeadingRuleAndTotalsOnly)
{
    // A March 2024 row exists, so an empty listing comes from the filter and not from an empty
    // table.
    add(2024, 3, 1, {1, "A", 1, 1, 1, 4});
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("13"), QStringLiteral("2024")},  // no such month
        {QStringLiteral("3"), QStringLiteral("1999")},   // a year without inventory
        {QStringLiteral("marzo"), QStringLiteral("2024")}, // no number: month 0
    };
    for (const auto &[mese, anno] : cases) {
        SCOPED_TRACE(mese.toStdString() + "/" + anno.toStdString());
        // Cleared per case so that each print is document 0 again. A fresh window opens because
        // the previous one closed.
        m_rec->clear();
        printMonth(mese, anno);
        const QStringList page = lines(1);
        // Three heading lines, the page heading, the column heading and two totals lines.
        ASSERT_EQ(page.size(), 7);
        EXPECT_EQ(page.at(4), QLatin1String(kInventoryColumnHeading));
        // A zero Colli total prints as 11 blanks.
        EXPECT_EQ(page.at(5), spc(3) + "Totale Colli = " + spc(11));
        EXPECT_EQ(page.at(6), "   Totale Imponibile = 0,00   Totale Iva = 0,00   Totale generale = 0");
        // The heading's two rules and the rule over the totals.
        EXPECT_EQ(m_rec->lines().size(), 3);
    }
}

TEST_F(Prt01aTest, SixtyFiveRowsFillAPageAndEveryPageRepeatsTheHeading)
{
    // Rows 1 to 65 go to May, and row 66 ("RIGA 066") goes to June.
    for (int i = 1; i <= 66; ++i)
        add(2024, i <= 65 ? 5 : 6, i, {i, QStringLiteral("RIGA %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1, 1, 22});
    // June gets 65 more rows, RIGA 001 to 065, so "RIGA 066" sorts last of its 66.
    for (int i = 1; i <= 65; ++i)
        add(2024, 6, 100 + i, {i, QStringLiteral("RIGA %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1, 1, 22});
    const QRegularExpression row(QStringLiteral("^ +\\d+ +RIGA"));

    // 65 rows fill page 1 exactly, so page 2 holds only the heading and the totals.
    printMonth(QStringLiteral("5")); // 65 rows
    ASSERT_EQ(m_rec->pageCount(0), 2);
    EXPECT_EQ(lines(1).filter(row).size(), 65);
    // Page 1 ends with an empty line and a rule under its rows.
    EXPECT_EQ(m_rec->lines().size(), 3 + 2 + 1);
    QStringList second = lines(2);
    // Guards the at(5) reads below.
    ASSERT_GE(second.size(), 6);
    EXPECT_EQ(second.at(0), title());
    EXPECT_EQ(second.at(1), recordCustomer());
    EXPECT_EQ(second.at(3), spc(16) + "Inventario     mese  5  Anno  2024" + spc(18) + "Pag. 2");
    EXPECT_TRUE(second.filter(row).isEmpty());
    EXPECT_EQ(second.at(4), QLatin1String(kInventoryColumnHeading));
    EXPECT_EQ(second.at(5), spc(3) + "Totale Colli = " + QStringLiteral("65").leftJustified(11));

    m_rec->clear();
    printMonth(QStringLiteral("6")); // 66 rows: the last one alone on page 2, in regular weight
    ASSERT_EQ(m_rec->pageCount(0), 2);
    second = lines(2);
    ASSERT_EQ(second.filter(row).size(), 1);
    // Code "   66", one space, then "RIGA 066" left-padded to 30 characters.
    EXPECT_TRUE(second.filter(row).at(0).startsWith(QStringLiteral("   66      ")));
    for (const platform::RecordedText &t : m_rec->texts()) {
        if (t.page == 2 && row.match(t.text).hasMatch()) {
            EXPECT_FALSE(t.font.bold);
        }
    }
    // 66 rows of amount 1 at 22%: 66 × 0,22 = 14,52, and 66 + 14,52 = 80,52.
    EXPECT_EQ(second.last(), "   Totale Imponibile = 66,00   Totale Iva = 14,52   Totale generale = 80,52");
}

TEST_F(Prt01aTest, WhilePrintingTheLabelShowsAndStampaIsDisabled)
{
    add(2024, 3, 1, {1, "A", 1, 1, 1, 4});
    auto *w = windows().open<Prt01a>(QStringLiteral("prt01a"));
    ASSERT_NE(w, nullptr);
    // Shown so that isVisible() in the callback reflects the label itself.
    w->show();
    auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *stampa = w->findChild<QPushButton *>(QStringLiteral("Command1"));
    bool labelShown = false;
    bool stampaEnabled = true;
    // The flags start opposite to the expected values, so a callback that never runs fails the
    // test.
    auto printer = std::make_unique<test::WatchingPrinter>([&] {
        labelShown = label->isVisible();
        stampaEnabled = stampa->isEnabled();
    });
    // The pointer is kept before the move, since begun() and ended() are read after
    // setCurrentPrinter takes ownership.
    test::WatchingPrinter *watching = printer.get();
    platform::setCurrentPrinter(std::move(printer));
    stampa->click();
    EXPECT_EQ(watching->begun(), 1);
    EXPECT_EQ(watching->ended(), 1);
    EXPECT_TRUE(labelShown);
    EXPECT_FALSE(stampaEnabled);
    EXPECT_EQ(windows().find(QStringLiteral("prt01a")), nullptr);
}

TEST_F(Prt01aTest, APrinterThatRefusesTheDocumentIsReportedAndTheWindowStaysToPrintAgain)
{
    add(2024, 3, 1, {1, "A", 1, 1, 1, 4});
    platform::PrinterError refused;
    refused.text = QStringLiteral("La stampante non risponde");
    refused.number = 1;
    // Every document fails from here on, and this error's text must reach the user as a critical
    // message.
    m_rec->failDocuments(refused);
    printMonth(QStringLiteral("3"), QStringLiteral("2024"), false);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, QStringLiteral("La stampante non risponde"));
    EXPECT_EQ(messages().records().at(0).icon, platform::MsgIcon::Critical);
    auto *w = windows().find(QStringLiteral("prt01a"));
    ASSERT_NE(w, nullptr);
    // After the failure, the label is hidden and Stampa is enabled again for a retry.
    EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("Label1"))->isVisibleTo(w));
    EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());

    // Once the printer prints again, the same window prints the month and closes.
    m_rec->failDocuments({});
    printMonth(QStringLiteral("3"));
    EXPECT_EQ(m_rec->documentCount(), 1);
    // Still one message, because the successful retry adds none.
    EXPECT_EQ(messages().records().size(), 1);
}

} // namespace
} // namespace brex::inventory
