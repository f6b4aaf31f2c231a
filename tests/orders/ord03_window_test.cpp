/*
 * Drives the order list window "Ord03" against kDb. The list shows the 2024 headers filtered by
 * state, highest number first, along with the year's highest number. A row chosen by mouse or
 * keyboard can be opened in the editor "ord02" or reactivated, or a new order can be started.
 * Choosing writes the order into mod().ordatt, which the open and reactivate buttons then read, so
 * tests choose before pressing. The tests' expectations give the buttons their meaning: Command2
 * starts a new order, Command3 exits, Command4 opens the chosen order and Command5 reactivates it.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::MsgIcon;

class Ord03WindowTest : public OrdersTest {
protected:
    QWidget *openList()
    {
        // Opening the list while the editor is open closes the editor, as the double-click test
        // checks. EXPECT_NE only records a missing window.
        QWidget *w = platform::windows().open(QStringLiteral("Ord03"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static core::RecordGrid *grid(QWidget *w) { return w->findChild<core::RecordGrid *>(QStringLiteral("flex1")); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    // Collects the texts of one grid column from row 1 to the last, in shown order, so whole lists
    // can be compared.
    static QStringList column(QWidget *w, int gridColumn)
    {
        QStringList out;
        for (int r = 1; r <= grid(w)->rowCount(); ++r)
            out << cellText(grid(w), r, gridColumn);
        return out;
    }
};

TEST_F(Ord03WindowTest, OpensOnOrdersToTransmitOfTheCurrentYearHighestFirst)
{
    addHeader(2024, 3, "I");
    addHeader(2024, 41, "T");
    addHeader(2024, 12, "I");
    addHeader(2023, 250, "I");
    // Option3 is the default filter and shows only the current year's "I" orders, 12 then 3. Order
    // 41 ("T") is left out of the rows but still sets Text4, the year's highest number of any
    // state. Nothing is chosen yet, so numatt is 0 and reactivation is disabled.
    QWidget *w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Ricerca Ordini");
    EXPECT_TRUE(w->findChild<QRadioButton *>("Option3")->isChecked());
    EXPECT_EQ(column(w, 2), (QStringList{"12", "3"}));
    EXPECT_EQ(column(w, 1), (QStringList{"01/03/2024", "01/03/2024"}));
    EXPECT_EQ(w->findChild<QLineEdit *>("Text4")->text(), "41");
    EXPECT_FALSE(button(w, "Command5")->isEnabled());
    EXPECT_EQ(mod().ordatt.annatt, 2024);
    EXPECT_EQ(mod().ordatt.numatt, 0);
    // Year and price list are there for the code but not shown.
    EXPECT_TRUE(grid(w)->isColumnHidden(5));
    EXPECT_TRUE(grid(w)->isColumnHidden(6));

    // Option4 shows only transmitted orders and Option5 every order of the year; 2023's order 250
    // never appears.
    w->findChild<QRadioButton *>("Option4")->click();
    EXPECT_EQ(column(w, 2), (QStringList{"41"}));
    w->findChild<QRadioButton *>("Option5")->click();
    EXPECT_EQ(column(w, 2), (QStringList{"41", "12", "3"}));
}

TEST_F(Ord03WindowTest, AYearWithoutOrdersShowsZeroAndNuovoStartsAtOne)
{
    addHeader(2023, 250);
    QWidget *w = openList();
    // With no 2024 header, Text4 shows 0, and Nuovo creates header 1, closes the list and opens
    // the editor on it.
    EXPECT_EQ(w->findChild<QLineEdit *>("Text4")->text(), "0");
    EXPECT_EQ(grid(w)->rowCount(), 0);
    button(w, "Command2")->click();
    settle();
    EXPECT_EQ(openWindow("Ord03"), nullptr);
    QWidget *editor = openWindow("ord02");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("numerw")->text(), "1");
    EXPECT_TRUE(headerExists(2024, 1));
}

TEST_F(Ord03WindowTest, NuovoOpensTheEditorOnTheNextNumberDatedToday)
{
    addStoreRecord();
    addHeader(2024, 41, "T");
    QWidget *w = openList();
    // Nuovo puts codcli back to the store's code 1 whatever it held, and dates the new order
    // 15/03/2024, the day the tests run as today.
    mod().parneg.codcli = 7;
    button(w, "Command2")->click();
    settle();

    QWidget *editor = openWindow("ord02");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("numerw")->text(), "42");
    EXPECT_EQ(editor->findChild<QLineEdit *>("dataw")->text(), "15/03/2024");
    EXPECT_EQ(mod().parneg.codcli, 1);
    EXPECT_EQ(mod().ordatt.annatt, 2024);
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 3, 15));
    EXPECT_EQ(headerField(2024, 42, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2024, 42, "fl1ts").toInt(), 1);
    EXPECT_EQ(headerField(2024, 42, "dataor").toDateTime().date(), QDate(2024, 3, 15));
}

TEST_F(Ord03WindowTest, NuovoTakesTheNumberWhenPressedNotWhenTheListOpened)
{
    addHeader(2024, 41);
    QWidget *w = openList();
    // Orders 41 and 42 exist when Nuovo is pressed, so it takes 42 + 1 = 43.
    addHeader(2024, 42); // made meanwhile by another window
    button(w, "Command2")->click();
    settle();
    EXPECT_EQ(mod().ordatt.numatt, 43);
    EXPECT_EQ(headerField(2024, 43, "fl3ts").toString(), "I");
}

TEST_F(Ord03WindowTest, OpeningWithoutAChosenOrderAsksToChooseOne)
{
    addHeader(2024, 5);
    QWidget *w = openList();
    // Visualizza with numatt 0 gives a message with no icon and keeps the list open. Reactivation
    // forced on with nothing chosen gives a critical message instead.
    button(w, "Command4")->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].text, "Attenzione!!! Devi prima selezionere un Ordine ...");
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::None);
    EXPECT_NE(openWindow("Ord03"), nullptr);
    EXPECT_EQ(openWindow("ord02"), nullptr);

    button(w, "Command5")->setEnabled(true);
    button(w, "Command5")->click();
    ASSERT_EQ(messages().records().size(), 2);
    EXPECT_EQ(messages().records()[1].icon, MsgIcon::Critical);
    EXPECT_NE(openWindow("Ord03"), nullptr);
}

TEST_F(Ord03WindowTest, ChoosingARowAndVisualizzaOpensThatOrderInTheEditor)
{
    addHeader(2024, 5, "I", QDate(2024, 2, 20));
    addHeader(2024, 6, "I");
    QWidget *w = openList();
    clickCell(grid(w), 2, 2); // order 5 (highest first)
    // Choosing copies number, year and date into both the current fields (numatt, datatt) and the
    // selected fields (numsel, annsel, datsel) of mod().ordatt; Visualizza then opens the editor
    // on them.
    EXPECT_EQ(mod().ordatt.numatt, 5);
    EXPECT_EQ(mod().ordatt.numsel, 5);
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.datsel.str(), "20/02/2024");
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 2, 20));
    button(w, "Command4")->click();
    settle();
    EXPECT_EQ(openWindow("Ord03"), nullptr);
    QWidget *editor = openWindow("ord02");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("numerw")->text(), "5");
    EXPECT_EQ(editor->findChild<QLineEdit *>("dataw")->text(), "20/02/2024");
}

TEST_F(Ord03WindowTest, TheKeyboardChoosesAnOrderWithoutAMouse)
{
    struct Case {
        const char *what;
        std::vector<int> keys;
        int chosen; // numatt afterwards
    } cases[] = {
        {"down from the first row", {Qt::Key_Down}, 5},
        {"down, down, up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 5},
        {"page down to the last row", {Qt::Key_PageDown}, 4},
        {"enter on the row the grid starts on", {Qt::Key_Return}, 6},
        {"nothing pressed", {}, 0},
    };
    // Option5 lists 6, 5, 4. Focus alone chooses nothing (0), Down from the first row chooses 5,
    // Down Down Up comes back to 5, PageDown reaches the last row 4, and Return takes the row the
    // grid starts on, 6.
    addHeader(2024, 4);
    addHeader(2024, 5, "T");
    addHeader(2024, 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *w = openList();
        w->findChild<QRadioButton *>("Option5")->setChecked(true); // every order of the year: 6, 5, 4
        QApplication::setActiveWindow(w);
        grid(w)->setFocus(Qt::TabFocusReason);
        for (int key : c.keys)
            pressKey(grid(w), key);
        EXPECT_EQ(mod().ordatt.numatt, c.chosen);
        if (c.chosen == 5) { // a transmitted order chosen: it can be reactivated
            EXPECT_TRUE(button(w, "Command5")->isEnabled());
        }
        // Each case closes its list, so the next case opens a fresh one.
        w->close();
        settle();
    }

    // With the default filter the rows are 6 and 4, so Down chooses 4, and Space on the focused
    // Visualizza button opens it.
    QWidget *w = openList();
    QApplication::setActiveWindow(w);
    grid(w)->setFocus(Qt::TabFocusReason);
    pressKey(grid(w), Qt::Key_Down);
    button(w, "Command4")->setFocus();
    pressKey(button(w, "Command4"), Qt::Key_Space);
    settle();
    QWidget *editor = openWindow("ord02");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("numerw")->text(), "4"); // orders to transmit: 6, 4
}

TEST_F(Ord03WindowTest, DoubleClickOpensTheOrderAndTheListClosesAnOpenEditor)
{
    addHeader(2024, 5);
    QWidget *w = openList();
    // A double click chooses the row and opens it in one step.
    doubleClickCell(grid(w), 1, 3);
    settle();
    ASSERT_NE(openWindow("ord02"), nullptr);
    EXPECT_EQ(mod().ordatt.numatt, 5);

    // Showing the list again closes the editor, which forgets the chosen row.
    openList();
    settle();
    EXPECT_EQ(openWindow("ord02"), nullptr);
    EXPECT_EQ(mod().ordatt.numsel, 0);
    EXPECT_EQ(mod().ordatt.annsel, 0);
}

TEST_F(Ord03WindowTest, ReactivationSetsATransmittedOrderToBeTransmittedAgain)
{
    addHeader(2024, 5, "T");
    addLine(2024, 5, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    QWidget *w = openList();
    // Option4 leaves only order 5, state "T". Choosing it enables reactivation, which sets fl3ts
    // back to "I", shows an information message and closes the list without opening the editor.
    w->findChild<QRadioButton *>("Option4")->click();
    clickCell(grid(w), 1, 2);
    EXPECT_TRUE(button(w, "Command5")->isEnabled());
    button(w, "Command5")->click();
    settle();

    EXPECT_EQ(headerField(2024, 5, "fl3ts").toString(), "I");
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].text, "L'ordine è stato riattivato ...");
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::Information);
    EXPECT_EQ(openWindow("Ord03"), nullptr);
    EXPECT_EQ(openWindow("ord02"), nullptr);
}

TEST_F(Ord03WindowTest, ReactivationStaysAvailableAfterChoosingAnOrderToTransmit)
{
    addHeader(2024, 5, "T");
    addHeader(2024, 6, "I");
    QWidget *w = openList();
    w->findChild<QRadioButton *>("Option5")->click();
    clickCell(grid(w), 2, 2); // 5, "T"
    clickCell(grid(w), 1, 2); // 6, "I"
    // Choosing an "I" order after a "T" one leaves reactivation enabled, and pressing it acts on
    // the last choice: order 6 stays "I" and order 5 stays "T", yet the same message appears.
    EXPECT_TRUE(button(w, "Command5")->isEnabled());
    button(w, "Command5")->click();
    EXPECT_EQ(headerField(2024, 6, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2024, 5, "fl3ts").toString(), "T");
    EXPECT_EQ(messages().texts(), (QStringList{"L'ordine è stato riattivato ..."}));
}

TEST_F(Ord03WindowTest, UscitaClosesTheListAndResetsTheOpeningMode)
{
    QWidget *w = openList();
    // Uscita puts modges back to 0, whatever it held.
    mod().ordatt.modges = 1;
    button(w, "Command3")->click();
    settle();
    EXPECT_EQ(openWindow("Ord03"), nullptr);
    EXPECT_EQ(mod().ordatt.modges, 0);
}

} // namespace
} // namespace brex::orders::test
