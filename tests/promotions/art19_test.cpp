/*
 * Exercises the art19 window, which lists the lines of the promotion named by promatt in mod().
 * SetUp points promatt at promotion 30 of 2024 and its sell-out dates, and addThreeLines stores
 * lines through addPromotion. Each test opens the window through the registry, then reads the
 * grid, the boxes and the locmo table. Typed quantities and double-clicked units go to locmo
 * straight away, and sel() and unitOf() read them back by promotion number and line number bns.
 * Searches run on Enter in the ricw, Eanw and codw boxes, or through the searchGroup and
 * searchSupplierCode methods, and each one replaces the grid contents.
 */
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/record_grid.h"
#include "orders/orders_fixture.h"
#include "promotions/art19.h"
#include "promotions/offer_lines.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using brex::test::addRow;
using brex::test::execRaw;
using orders::test::cellText;
using orders::test::clickCell;
using orders::test::doubleClickCell;
using orders::test::pressKey;
using orders::test::typeText;
using platform::MsgAnswer;
using platform::MsgIcon;
using platform::windows;

class Art19Test : public PromotionsTest {
protected:
    // Runs the base setup first, then fixes the promotion in work before any window opens; art19
    // reads it on opening, as the reopen with number 99 shows.
    void SetUp() override
    {
        PromotionsTest::SetUp();
        mod().promatt.numatt = 30;
        mod().promatt.annpro = 2024;
        mod().promatt.tippro = 1;
        mod().promatt.datsoi = QDate(2024, 4, 1);
        mod().promatt.datsof = QDate(2024, 4, 15);
    }
    art19 *open()
    {
        // qobject_cast gives null if the registry returns another widget type, and the EXPECT then
        // reports it.
        auto *w = qobject_cast<art19 *>(windows().open(QStringLiteral("art19")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QStringList column(art19 *w, int gridColumn)
    {
        QStringList out;
        for (int r = 1; r <= w->grid()->rowCount(); ++r)
            out << cellText(w->grid(), r, gridColumn);
        return out;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
    // Both helpers read one column of the locmo row for a promotion number and line bns; value()
    // takes the query and the column name.
    static QVariant sel(int number, int bns)
    {
        return value(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1 and bns = %2").arg(number).arg(bns),
                     QStringLiteral("sel"));
    }
    static QVariant unitOf(int number, int bns)
    {
        return value(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1 and bns = %2").arg(number).arg(bns),
                     QStringLiteral("unitam"));
    }
    // Three lines of promotion 30 (kind "L") and one of promotion 31.
    void addThreeLines()
    {
        // The lines differ in article, EAN, supplier code and group, so each search key below can
        // pick out a single line.
        OfferLine a;
        a.bns = 1;
        a.article = 300;
        a.description = QStringLiteral("PASTA DI SEMOLA");
        a.ean = QStringLiteral("8000000000300");
        a.supplierCode = QStringLiteral("000000300");
        a.group = QStringLiteral("ALIMENTARI");
        OfferLine b = a;
        b.bns = 2;
        b.article = 200;
        b.description = QStringLiteral("BISCOTTI");
        b.ean = QStringLiteral("8000000000200");
        b.supplierCode = QStringLiteral("000000200");
        // The negative mark-up gives the margin the grid paints red.
        b.markUp = -3;
        b.group = QStringLiteral("DOLCIUMI");
        OfferLine c = a;
        c.bns = 3;
        c.article = 12345;
        // The quote, percent sign and star check that searches match these characters literally,
        // and the 3.125 cost checks rounding.
        c.description = QStringLiteral("L'OLIO 50%* EXTRA");
        c.ean = QStringLiteral("8001234500001");
        c.supplierCode = QStringLiteral("000012345");
        c.cost = 3.125;
        addPromotion(2024, 30, QStringLiteral("L"), {a, b, c});
        OfferLine other = a;
        other.description = QStringLiteral("BIRRA");
        // Shares b's DOLCIUMI group from another promotion, for the cross-promotion group search.
        other.group = QStringLiteral("DOLCIUMI");
        addPromotion(2024, 31, QStringLiteral("V"), {other});
    }
};

TEST_F(Art19Test, OpeningShowsTheLinesOfThePromotionInWork)
{
    addThreeLines();
    art19 *w = open();
    ASSERT_NE(w, nullptr);
    // Lines are listed by description, not by bns.
    EXPECT_EQ(column(w, 4), (QStringList{"BISCOTTI", "L'OLIO 50%* EXTRA", "PASTA DI SEMOLA"}));
    EXPECT_EQ(w->grid()->heading(0), QStringLiteral("Qta"));
    EXPECT_EQ(w->grid()->heading(19), QStringLiteral("CosVen"));
    // Costs show two decimals with a comma, so 3.125 becomes 3,13.
    EXPECT_EQ(column(w, 7), (QStringList{"1,50", "3,13", "1,50"}));
    EXPECT_EQ(column(w, 12), (QStringList{"2,99", "2,99", "2,99"}));
    // The margin column carries the mark-up: -3,00 for BISCOTTI and 25,00 for the others.
    EXPECT_EQ(column(w, 13), (QStringList{"-3,00", "25,00", "25,00"}));
    EXPECT_EQ(column(w, 11), (QStringList{"Consegna CEDI", "Consegna CEDI", "Consegna CEDI"}));
    const auto background = [w](int gridRow) {
        // kColMargVen counts from one like cellText, so 1 is taken off for the model index.
        return w->grid()->model()->index(gridRow - 1, kColMargVen - 1).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    // The negative margin is painted red and the positive one yellow.
    EXPECT_EQ(background(1), QColor(255, 0, 0));
    EXPECT_EQ(background(2), QColor(255, 255, 0));
    EXPECT_EQ(box(w, "deslisw")->text(), QStringLiteral("Promozione  Nr. 30 Sell_out dal  01/04/2024  Al 15/04/2024"));
    EXPECT_EQ(box(w, "nrartw")->text(), QStringLiteral("3"));
    // The store name is padded to 35 characters between the fixed text and the year.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Promozioni  1 ") + QStringLiteral("MARKET ROSSI").leftJustified(35) +
                                    QStringLiteral(" 2024"));
    // 4300 / 15 is 286 under integer division.
    EXPECT_EQ(w->grid()->columnWidth(3), 4300 / 15);
    EXPECT_FALSE(child<QWidget>(w, "Frame2")->isVisible());

    // A promotion without lines: the headings only, no count.
    windows().reset();
    // Promotion 99 has no lines.
    mod().promatt.numatt = 99;
    w = open();
    EXPECT_EQ(w->grid()->rowCount(), 0);
    EXPECT_TRUE(box(w, "nrartw")->text().isEmpty());
}

TEST_F(Art19Test, TypedQuantitiesAndUnitsAreStoredInThePromotionLine)
{
    addThreeLines();
    art19 *w = open();
    // Row 1 is BISCOTTI, line bns 2, because rows follow description order.
    clickCell(w->grid(), 1, 2); // BISCOTTI, line 2
    QLineEdit *quanw = box(w, "quanw");
    typeText(quanw, QStringLiteral("1"));
    EXPECT_EQ(sel(30, 2), QVariant(1));
    // typeText appends, so the box now reads 12 and 12 is stored.
    typeText(quanw, QStringLiteral("2"));
    EXPECT_EQ(sel(30, 2), QVariant(12));
    EXPECT_EQ(cellText(w->grid(), 1, 1), QStringLiteral("12"));
    // Zero and non-numeric text reach the grid cell but leave the stored 12 in place.
    for (const char *typed : {"0", "abc"}) {
        quanw->clear();
        typeText(quanw, QLatin1String(typed));
        EXPECT_EQ(cellText(w->grid(), 1, 1), QLatin1String(typed));
        EXPECT_EQ(sel(30, 2), QVariant(12)) << typed;
    }
    quanw->clear();
    EXPECT_EQ(sel(30, 2), QVariant(12));
    typeText(quanw, QStringLiteral("-3"));
    // Negative quantities are stored.
    EXPECT_EQ(sel(30, 2), QVariant(-3));

    // Down from the box moves the row in work and empties the box; not past the last row.
    pressKey(quanw, Qt::Key_Down);
    EXPECT_EQ(mod().rigflx.value_or(0), 2);
    EXPECT_TRUE(quanw->text().isEmpty());
    typeText(quanw, QStringLiteral("5"));
    // Row 2 is L'OLIO, line bns 3, so that line takes the 5.
    EXPECT_EQ(sel(30, 3), QVariant(5));
    pressKey(quanw, Qt::Key_Down);
    pressKey(quanw, Qt::Key_Down);
    // Down stops at row 3, the last one.
    EXPECT_EQ(mod().rigflx.value_or(0), 3);
    pressKey(w->grid(), Qt::Key_Up);
    pressKey(w->grid(), Qt::Key_Up);
    pressKey(w->grid(), Qt::Key_Up);
    // Up from the grid stops at row 1.
    EXPECT_EQ(mod().rigflx.value_or(0), 1);

    // The unit cycles on double-clicks and is stored each time; a unit outside the cycle is written back.
    QStringList units;
    for (int i = 0; i < 5; ++i) {
        // Five double-clicks walk the whole cycle, and each step is written to locmo at once.
        doubleClickCell(w->grid(), 1, kColUnit);
        units << unitOf(30, 2).toString();
    }
    EXPECT_EQ(units, (QStringList{"PZ", "BS", "FR", "PD", "CT"}));
    EXPECT_EQ(cellText(w->grid(), 1, kColUnit), QStringLiteral("CT"));
    // Puts a unit outside the cycle on PASTA DI SEMOLA (bns 1) directly in the table, then reopens
    // so the grid shows it.
    execRaw(kDb, QStringLiteral("UPDATE locmo SET unitam = 'XX' WHERE bnumer = 30 and bns = 1"));
    windows().reset();
    w = open();
    // Row 3 is that line: the double-click keeps XX and writes it back instead of advancing it.
    doubleClickCell(w->grid(), 3, kColUnit);
    EXPECT_EQ(cellText(w->grid(), 3, kColUnit), QStringLiteral("XX"));
    EXPECT_EQ(unitOf(30, 1), QVariant(QStringLiteral("XX")));

    // Opened again, the window shows what was stored.
    EXPECT_EQ(column(w, 1), (QStringList{"-3", "5", ""}));
    EXPECT_EQ(cellText(w->grid(), 1, kColUnit), QStringLiteral("CT"));
}

TEST_F(Art19Test, SearchesListTheLinesOfThePromotionLiterally)
{
    addThreeLines();
    art19 *w = open();
    QLineEdit *ricw = box(w, "ricw");
    // setText without Enter does not filter: all three lines stay, but the cost column loses its
    // two-decimal format.
    ricw->setText(QStringLiteral("BIS"));
    EXPECT_EQ(column(w, 4), (QStringList{"BISCOTTI", "L'OLIO 50%* EXTRA", "PASTA DI SEMOLA"}));
    EXPECT_EQ(cellText(w->grid(), 1, 7), QStringLiteral("1,5")); // plain values after a search
    EXPECT_EQ(box(w, "nrartw")->text(), QStringLiteral("3"));

    struct Case {
        const char *box;
        const char *typed;
        QStringList descriptions;
    };
    // Each case presses Enter in one box. An empty box lists every line of the promotion, in a
    // different order from ricw for Eanw and codw. Star and percent match as plain characters, and
    // a code with no match empties the grid without a message.
    const Case cases[] = {
        {"ricw", "BIS", {"BISCOTTI"}},
        {"ricw", "L'OLIO", {"L'OLIO 50%* EXTRA"}},
        {"ricw", "50%*", {"L'OLIO 50%* EXTRA"}},
        {"ricw", "*", {"L'OLIO 50%* EXTRA"}},
        {"ricw", "", {"BISCOTTI", "L'OLIO 50%* EXTRA", "PASTA DI SEMOLA"}},
        {"Eanw", "00000003", {"PASTA DI SEMOLA"}},
        {"Eanw", "", {"BISCOTTI", "PASTA DI SEMOLA", "L'OLIO 50%* EXTRA"}},
        {"codw", "12345", {"L'OLIO 50%* EXTRA"}},
        {"codw", "abc", {}},
        {"codw", "", {"BISCOTTI", "PASTA DI SEMOLA", "L'OLIO 50%* EXTRA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        QLineEdit *b = box(w, c.box);
        b->setText(QLatin1String(c.typed));
        pressKey(b, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(column(w, 4), c.descriptions);
        EXPECT_TRUE(messages().texts().isEmpty());
    }

    // The searches no box carries: by group description across promotions, by supplier code.
    w->searchGroup(QStringLiteral("DOLCI"));
    EXPECT_EQ(column(w, 4), (QStringList{"BIRRA", "BISCOTTI"}));
    // 0003 is part of PASTA's supplier code 000000300.
    w->searchSupplierCode(QStringLiteral("0003"));
    EXPECT_EQ(column(w, 4), (QStringList{"PASTA DI SEMOLA"}));
    // An empty group lists the four lines of both promotions.
    w->searchGroup(QString());
    EXPECT_EQ(w->grid()->rowCount(), 4);

    // Down moves to the grid.
    ricw->setFocus();
    pressKey(ricw, Qt::Key_Down);
    EXPECT_EQ(w->focusWidget(), w->grid());

    // A click paints its box yellow and the other two back to the window colour.
    EXPECT_EQ(ricw->palette().color(QPalette::Base), QColor(255, 255, 192));
    orders::test::mouseOn(box(w, "Eanw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(box(w, "Eanw")->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(ricw->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

} // namespace brex::promotions::test
