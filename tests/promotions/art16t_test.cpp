/*
 * Drives the art16t promotion list window end to end through the shared window registry. Tests
 * write promotion files with the fixture, open the window, then check the RecordGrid named flex1,
 * the date and customer boxes, the messages raised and the promatt fields of mod(). Grid cells are
 * read through cellText by 1-based row and column, while heading() and columnWidth() take
 * zero-based indexes. Visualizza (Command2) hands the picked promotion and dates to the art19
 * window, and Command6 closes art16t. Before opening a window again, tests call windows().reset(),
 * or close it and call settle().
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/record_grid.h"
#include "orders/orders_fixture.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using orders::test::cellText;
using orders::test::clickCell;
using orders::test::pressKey;
using orders::test::typeText;
using platform::MsgIcon;
using platform::windows;

class Art16tTest : public PromotionsTest {
protected:
    // EXPECT_NE rather than ASSERT lets this helper return null, so callers that go on using the
    // widget assert it themselves.
    QWidget *open()
    {
        QWidget *w = windows().open(QStringLiteral("art16t"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Each helper looks the child up again by object name, so nothing is cached between calls.
    static core::RecordGrid *grid(QWidget *w) { return child<core::RecordGrid>(w, "flex1"); }
    static QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
    // Rows run from 1 to rowCount() inclusive, so an empty grid gives an empty list.
    static QStringList column(QWidget *w, int gridColumn)
    {
        QStringList out;
        for (int r = 1; r <= grid(w)->rowCount(); ++r)
            out << cellText(grid(w), r, gridColumn);
        return out;
    }
    // Two promotions, listed by number whatever their order in the file.
    void writeTwoPromotions()
    {
        Promo a;
        a.number = 41;
        a.ean = kNoEanText;
        a.kind = QStringLiteral("V");
        a.start = QStringLiteral("01/05/24");
        a.end = QStringLiteral("20/05/24");
        Promo b;
        b.number = 30;
        b.ean = kNoEanText;
        // b is written twice after a, so the import meets 41 first and 30 last; the values promatt
        // keeps after import (30, 1 April 2024) come from that last line.
        writePromotions({a, b, b}, {});
    }
};

TEST_F(Art16tTest, OpeningImportsAndListsThePromotionsByNumber)
{
    addStoreRecord(QStringLiteral("001234"));
    Promo a;
    a.number = 41;
    a.ean = kNoEanText;
    Promo b = a;
    b.number = 30;
    // Written in 41, 30 order, so the sorted column below shows the grid orders by number, not by
    // file position.
    writePromotions({a, b}, {QStringLiteral("202400041001234N"), QStringLiteral("202400030001234N")});
    QWidget *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Articoli"));
    EXPECT_TRUE(messages().texts().isEmpty());
    ASSERT_TRUE(grid(w)->isVisible());
    EXPECT_FALSE(child<QProgressBar>(w, "ProgressBar1")->isVisible());
    QStringList headings;
    for (int c = 0; c < grid(w)->columnCount(); ++c)
        headings << grid(w)->heading(c);
    EXPECT_EQ(headings, (QStringList{"Anno", "Numero", "Sell_OutI", "Sell_outF", "Descrizione", "codutente",
                                     "dataor", "cliente", "tipo"}));
    // Column 2 here yields the Numero values and column 3 the Sell_OutI dates, matching headings 1
    // and 2 counted from zero.
    EXPECT_EQ(column(w, 2), (QStringList{"30", "41"}));
    EXPECT_EQ(column(w, 3), (QStringList{"01/04/2024", "01/04/2024"}));
    // The store code 001234 is shown without its leading zeros.
    EXPECT_EQ(box(w, "codcliw")->text(), QStringLiteral("1234"));
    EXPECT_TRUE(box(w, "codcliw")->isReadOnly());
    EXPECT_TRUE(child<QRadioButton>(w, "vira")->isChecked());
    EXPECT_EQ(child<QComboBox>(w, "DBCombo1")->currentText(), QStringLiteral("OFFERTE PROMOZIONALI"));
    // The combo shows its text while holding no items; the same text is in promatt.tipoff.
    EXPECT_EQ(child<QComboBox>(w, "DBCombo1")->count(), 0);
    EXPECT_EQ(mod().promatt.tipoff, QStringLiteral("OFFERTE PROMOZIONALI"));
    EXPECT_EQ(mod().promatt.fordes.str(), QString(45, u' '));
    // 6500 / 15 is 433 under integer division; index 4 counted from zero is the Descrizione
    // heading.
    EXPECT_EQ(grid(w)->columnWidth(4), 6500 / 15);
}

TEST_F(Art16tTest, WithoutFilesTheGridStaysHiddenAndVisualizzaStillOpensTheOfferWindow)
{
    // Set before opening, to show that neither the missing files nor Visualizza change them.
    mod().promatt.annpro = 2023;
    mod().promatt.numatt = 12;
    QWidget *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("ATTENZIONE !!! Le offerte non sono state "
                                                            "scaricate.Occorre prima scaricare le offerte dal sito")});
    EXPECT_FALSE(grid(w)->isVisible());
    EXPECT_TRUE(box(w, "codcliw")->text().isEmpty());
    child<QPushButton>(w, "Command2")->click();
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    EXPECT_EQ(mod().promatt.numatt, 12);
    EXPECT_EQ(mod().promatt.annpro, 2023);
    // Resets the registry before art16t is opened a second time.
    windows().reset();

    // An empty promotion file: no promotion listed.
    writePromotions({}, {});
    w = open();
    // Unlike the missing-file case, the grid is shown, just with no rows.
    EXPECT_TRUE(grid(w)->isVisible());
    EXPECT_EQ(grid(w)->rowCount(), 0);
}

TEST_F(Art16tTest, AClickOnARowPicksThePromotionAndItsDates)
{
    writeTwoPromotions();
    QWidget *w = open();
    ASSERT_EQ(grid(w)->rowCount(), 2);
    // A header click is not a row pick: numatt keeps 30 from the import and the date box stays
    // empty.
    grid(w)->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(mod().promatt.numatt, 30); // the last line imported
    EXPECT_TRUE(box(w, "data1w")->text().isEmpty());

    // Row 2 is promotion 41 after sorting; its two-digit-year dates come back with four-digit
    // years.
    clickCell(grid(w), 2, 3);
    EXPECT_EQ(mod().promatt.annpro, 2024);
    EXPECT_EQ(mod().promatt.numatt, 41);
    EXPECT_EQ(box(w, "data1w")->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(box(w, "data2w")->text(), QStringLiteral("20/05/2024"));
    clickCell(grid(w), 1, 1);
    EXPECT_EQ(mod().promatt.numatt, 30);
    EXPECT_EQ(box(w, "data1w")->text(), QStringLiteral("01/04/2024"));
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(Art16tTest, DateBoxesNormaliseFourDigitsAndVisualizzaChecksTheDates)
{
    writeTwoPromotions();
    QWidget *w = open();
    QLineEdit *start = box(w, "data1w");
    QLineEdit *end = box(w, "data2w");
    start->setFocus();
    start->clear();
    // Four digits are read as day then month and completed with a year, so 1501 becomes 15/01/2024
    // with no message.
    typeText(start, QStringLiteral("1501"));
    EXPECT_EQ(start->text(), QStringLiteral("15/01/2024"));
    EXPECT_TRUE(messages().texts().isEmpty());

    // Enter normalises a longer text too.
    end->setText(QStringLiteral("200124"));
    // Six digits only gain slashes and keep the two-digit year: 200124 becomes 20/01/24.
    pressKey(end, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(end->text(), QStringLiteral("20/01/24"));

    // Visualizza parses both boxes, so 15/01/2024 and 20/01/24 both become dates in 2024.
    child<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(mod().promatt.datsoi, QDate(2024, 1, 15));
    EXPECT_EQ(mod().promatt.datsof, QDate(2024, 1, 20));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    windows().close(QStringLiteral("art19"));
    settle();

    // A day that does not exist: the normaliser says so and the box keeps the text; Visualizza refuses it.
    start->clear();
    // 3102 names 31 February, so the text is left as typed.
    typeText(start, QStringLiteral("3102"));
    EXPECT_EQ(start->text(), QStringLiteral("3102"));
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("La data inserita non è corretta !!!")});
    messages().clear();
    // The refusal is the last message record and uses the Information icon; datsoi keeps 15
    // January from the earlier accepted run.
    child<QPushButton>(w, "Command2")->click();
    ASSERT_FALSE(messages().records().isEmpty());
    EXPECT_EQ(messages().records().last().text, QStringLiteral("La data iniziale inserita non è corretta !!!"));
    EXPECT_EQ(messages().records().last().icon, MsgIcon::Information);
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art19")));
    EXPECT_EQ(mod().promatt.datsoi, QDate(2024, 1, 15));

    // A wrong end date is reported with its own message.
    start->setText(QStringLiteral("15/01/2024"));
    end->setText(QStringLiteral("99/99/2024"));
    messages().clear();
    child<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(messages().texts().last(), QStringLiteral("La data finale inserita non è corretta !!!"));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art19")));
}

TEST_F(Art16tTest, VisualizzaWithEmptyBoxesKeepsTheDatesLastSet)
{
    writeTwoPromotions();
    QWidget *w = open();
    // The import leaves the dates of the last line it stored.
    EXPECT_EQ(mod().promatt.datsoi, QDate(2024, 4, 1));
    // datsof is set by hand so that its survival can be told apart from any value the import set.
    mod().promatt.datsof = QDate(2024, 6, 30);
    child<QPushButton>(w, "Command2")->click();
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    EXPECT_EQ(mod().promatt.datsoi, QDate(2024, 4, 1));
    EXPECT_EQ(mod().promatt.datsof, QDate(2024, 6, 30));
}

TEST_F(Art16tTest, OnlyUscitaOrTheRegistryClosesIt)
{
    writeTwoPromotions();
    QWidget *w = open();
    // Neither the close nor the maximise button hint is set, so the title bar offers no way to
    // close the window.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    child<QPushButton>(w, "Command6")->click();
    settle();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art16t")));
    open();
    // The registry's close() reports true for the open window, and the window is gone once
    // settle() has run.
    EXPECT_TRUE(windows().close(QStringLiteral("art16t")));
    settle();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art16t")));
}

} // namespace brex::promotions::test
