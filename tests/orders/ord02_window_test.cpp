/*
 * Drives the order editor window "ord02" against the test database kDb. Each test seeds a store
 * record, header, articles and lines through the fixture helpers, sets the order to open in
 * mod().ordatt, opens the window and works its buttons, grid and boxes, found by object name.
 * Results are read back from the boxes and grid cells, from the header and line rows, from the
 * shared mod() state, and from the message boxes and program starts recorded by messages() and
 * launches(). settle() follows each action that closes or opens a window before those are checked.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "orders/editor_listino.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::WindowStyle;

// Grid columns of the editor (from 1).
constexpr int kPackages = 2, kDescription = 4, kUnit = 5, kAmount = 9, kLine = 13;

class Ord02WindowTest : public OrdersTest {
protected:
    // Writes year, number and date into mod().ordatt before opening, because the editor takes the
    // order it shows from there: the number box then reads the given number and the date box the
    // given date. EXPECT_NE only records a missing window and the test goes on, so activation is
    // skipped for null.
    QWidget *openEditor(int number, int year = 2024, QDate date = QDate(2024, 3, 1))
    {
        mod().ordatt.annatt = year;
        mod().ordatt.numatt = number;
        mod().ordatt.datatt = date;
        QWidget *w = platform::windows().open(QStringLiteral("ord02"));
        EXPECT_NE(w, nullptr);
        if (w)
            QApplication::setActiveWindow(w); // focus moves only inside the active window
        return w;
    }
    // The editor's grid, found as flex1. cellText and clickCell count rows and columns from 1,
    // while heading() takes a 0-based column, hence kPackages - 1 below.
    static core::RecordGrid *grid(QWidget *w) { return w->findChild<core::RecordGrid *>(QStringLiteral("flex1")); }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    // Reads a field of the store record, the clienti row with codcliente 1 that addStoreRecord
    // adds. Transmission writes the order's number, year, date and total there, and the tests
    // expect empty text where it has written nothing.
    static QString storeField(const QString &name)
    {
        return queryValue(QStringLiteral("SELECT * FROM clienti WHERE codcliente = 1"), name).toString();
    }

    // Order 7 of 2024: 100.00 at 22%, 50.00 at 4%, and a line whose article is gone (10.00 at 10%).
    void addOrderSeven()
    {
        addStoreRecord();
        addHeader(2024, 7);
        addArticle(100, 10);
        addArticle(200, 1);
        addLine(2024, 7, {.bns = 1, .article = 100, .unit = "CT", .price = 0.01, .packages = 1000, .size = 1, .amount = 1, .vat = 22});
        addLine(2024, 7, {.bns = 2, .article = 200, .unit = "PZ", .price = 12.5, .packages = 4, .size = 1, .amount = 1, .vat = 4});
        // Article 999 is never added, so this is the line whose article is gone; its size 3 and
        // amount 10 are what the editor must keep.
        addLine(2024, 7, {.bns = 3, .article = 999, .unit = "CT", .price = 1, .packages = 234, .size = 3, .amount = 10, .vat = 10});
    }
};

TEST_F(Ord02WindowTest, OpeningRecomputesTheLinesAndShowsTheTotalsWithVat)
{
    addOrderSeven();
    QWidget *w = openEditor(7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Gestione Ordini ");
    EXPECT_EQ(box(w, "numerw")->text(), "7");
    EXPECT_EQ(box(w, "dataw")->text(), "01/03/2024");

    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "totrig").toDouble(), 100);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "imballo").toDouble(), 10);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "totrig").toDouble(), 50);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "totrig").toDouble(), 10);  // article gone: kept
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "imballo").toDouble(), 3);

    // Taxable is 100 + 50 + 10 = 160 and VAT is 22 + 2 + 1 = 25 at 22%, 4% and 10%, shown with a
    // comma for decimals and written back to the header. The package box sums 1000 + 4 + 234 =
    // 1238, with a dot between thousands.
    EXPECT_EQ(box(w, "txtimp")->text(), "160,00");
    EXPECT_EQ(box(w, "txttiva")->text(), "25,00");
    EXPECT_EQ(box(w, "txttot")->text(), "185,00");
    EXPECT_EQ(box(w, "totcow")->text(), "1.238");
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "Impon").toDouble(), 160);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "iva").toDouble(), 25);
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "totale").toDouble(), 185);

    // The grid: packages under "Colli", one row per line in line order, amounts with three decimals.
    core::RecordGrid *g = grid(w);
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->heading(kPackages - 1), "Colli");
    EXPECT_EQ(cellText(g, 1, kPackages), "1000");
    EXPECT_EQ(cellText(g, 3, kLine), "3");
    EXPECT_EQ(cellText(g, 3, kAmount), "10,000");
    // No message box appears on opening, so the gone article is not reported.
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Ord02WindowTest, ANewOrderGetsItsHeaderWithTheStoresNameAndNoSite)
{
    addStoreRecord();
    // No header 42 exists, so opening creates one: store 1, no site (0), state "I", fl1ts 1, price
    // list "01", and the order date taken from mod().ordatt.datatt.
    QWidget *w = openEditor(42, 2024, QDate(2024, 3, 15));
    EXPECT_EQ(box(w, "codcliw")->text(), "1");
    EXPECT_EQ(box(w, "codsedw")->text(), "0");
    EXPECT_EQ(w->findChild<QComboBox *>("DBCombo1")->currentText(), "MARKET ROSSI");
    EXPECT_EQ(w->findChild<QComboBox *>("DBCombo2")->currentText().trimmed(), "");
    EXPECT_EQ(headerField(2024, 42, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2024, 42, "fl1ts").toInt(), 1);
    EXPECT_EQ(headerField(2024, 42, "codlis").toString(), "01");
    EXPECT_EQ(headerField(2024, 42, "dataor").toDateTime().date(), QDate(2024, 3, 15));
    // With no lines the package box stays empty rather than showing 0.
    EXPECT_TRUE(box(w, "totcow")->text().isEmpty());
}

TEST_F(Ord02WindowTest, TrasmettiOnAnEmptyOrderWritesNothing)
{
    addStoreRecord();
    addHeader(2024, 7);
    addArticle(100, 6);
    // Lines, but no packages.
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "CT", .price = 2, .packages = 0});
    QWidget *w = openEditor(7);
    // Command7 is Trasmetti. A line with zero packages makes the order count as empty, so only the
    // critical message follows: the store record gets no number or total, the editor stays open
    // and no program is started.
    button(w, "Command7")->click();
    settle();

    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].text, "Attenzione ordine vuoto....");
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(storeField("numord").isEmpty());
    EXPECT_TRUE(storeField("totord").isEmpty());
    EXPECT_NE(openWindow("ord02"), nullptr);
    EXPECT_TRUE(launches().starts().isEmpty());
}

TEST_F(Ord02WindowTest, TrasmettiHandsTheOrderToTheTransmissionProgram)
{
    addOrderSeven();
    QWidget *w = openEditor(7, 2024, QDate(2024, 3, 1));
    // Transmission copies the number, year, date and the 185 total of order seven into the store
    // record and into numtra, anntra, dattra and totatt of mod().ordatt. It then closes the editor
    // without opening the list, and starts the transmission program with no arguments as a normal
    // window with focus.
    button(w, "Command7")->click();
    settle();

    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(storeField("numord"), "7");
    EXPECT_EQ(storeField("annord"), "2024");
    EXPECT_EQ(queryValue("SELECT * FROM clienti WHERE codcliente = 1", "datord").toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(queryValue("SELECT * FROM clienti WHERE codcliente = 1", "totord").toDouble(), 185);
    EXPECT_EQ(mod().ordatt.numtra, 7);
    EXPECT_EQ(mod().ordatt.anntra, 2024);
    EXPECT_EQ(mod().ordatt.dattra.str(), "01/03/2024");
    EXPECT_EQ(mod().ordatt.totatt, Currency::fromDouble(185));

    EXPECT_EQ(openWindow("ord02"), nullptr);
    EXPECT_EQ(openWindow("Ord03"), nullptr);
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts()[0].program, "C:\\brex\\trasmissionebrex.exe");
    EXPECT_TRUE(launches().starts()[0].args.isEmpty());
    EXPECT_EQ(launches().starts()[0].style, WindowStyle::NormalFocus);
    // The state stays "I": marking it sent is the transmission side's task.
    EXPECT_EQ(headerField(2024, 7, "fl3ts").toString(), "I");
}

TEST_F(Ord02WindowTest, TotalsBelowOneShowNoDigitBeforeTheCommaAndAreHandedOnAsAmounts)
{
    addStoreRecord();
    addHeader(2024, 7);
    addArticle(100, 6);
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "PZ", .price = 0.5, .packages = 1, .vat = 0});
    QWidget *w = openEditor(7);
    // A single PZ line of 1 × 0.50 is not multiplied by the pack size 6, and at 0% VAT every total
    // is below one and shows no digit before the comma. Transmission still passes 0.5 on as an
    // amount, both in totatt and in the store record's totord.
    EXPECT_EQ(box(w, "txtimp")->text(), ",50");
    EXPECT_EQ(box(w, "txttiva")->text(), ",00");
    EXPECT_EQ(box(w, "txttot")->text(), ",50");
    EXPECT_EQ(box(w, "totcow")->text(), "1");

    button(w, "Command7")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(mod().ordatt.totatt, Currency::fromDouble(0.5));
    EXPECT_DOUBLE_EQ(queryValue("SELECT * FROM clienti WHERE codcliente = 1", "totord").toDouble(), 0.5);
    EXPECT_EQ(launches().starts().size(), 1);
}

TEST_F(Ord02WindowTest, TrasmettiWithoutStoreRecordSaysSoAndStartsNothing)
{
    addHeader(2024, 7);
    addArticle(100, 6);
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "CT", .price = 2, .packages = 3});
    QWidget *w = openEditor(7);
    // With no store record, Trasmetti stops at a critical message naming the store ("punto
    // vendita"), leaves the editor open and starts nothing.
    button(w, "Command7")->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(messages().records()[0].text.contains("punto vendita"));
    EXPECT_NE(openWindow("ord02"), nullptr);
    EXPECT_TRUE(launches().starts().isEmpty());
}

TEST_F(Ord02WindowTest, UscitaDropsTheHeaderOfAnOrderWithoutLinesAndShowsTheList)
{
    addHeader(2024, 7);
    addHeader(2024, 8);
    addLine(2024, 8, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1});

    QWidget *w = openEditor(7);
    // Command2 is Uscita. Order 7 has no lines, so its header is removed, the editor closes and
    // the list Ord03 opens; order 8 has a line and keeps both its header and its line.
    button(w, "Command2")->click();
    settle();
    EXPECT_FALSE(headerExists(2024, 7));
    EXPECT_EQ(openWindow("ord02"), nullptr);
    EXPECT_NE(openWindow("Ord03"), nullptr);

    w = openEditor(8);
    button(w, "Command2")->click();
    settle();
    EXPECT_TRUE(headerExists(2024, 8));
    EXPECT_EQ(lineCount(2024, 8), 1);
}

TEST_F(Ord02WindowTest, EliminaAsksWithNoPreselectedAndDeletesOnlyOnYes)
{
    addOrderSeven();
    QWidget *w = openEditor(7);
    // pushAnswer queues the reply the next question box receives. The first click answers No, so
    // the header, all three lines and the editor stay.
    messages().pushAnswer(MsgAnswer::No);
    button(w, "Command6")->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    const auto &q = messages().records()[0];
    EXPECT_EQ(q.text, "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
    EXPECT_EQ(q.title, "Cancellazione Ordine");
    EXPECT_EQ(q.icon, MsgIcon::Critical);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgAnswer::No);
    EXPECT_TRUE(headerExists(2024, 7));
    EXPECT_EQ(lineCount(2024, 7), 3);
    EXPECT_NE(openWindow("ord02"), nullptr);

    button(w, "Command5")->click(); // the quick-entry dialog, which goes with the deleted order
    ASSERT_NE(openWindow("Ord01"), nullptr);
    // On Yes the order's header and lines go, the quick-entry dialog Ord01 opened for it closes,
    // and the editor gives way to the list.
    messages().pushAnswer(MsgAnswer::Yes);
    button(w, "Command6")->click();
    settle();
    EXPECT_EQ(openWindow("Ord01"), nullptr);
    EXPECT_FALSE(headerExists(2024, 7));
    EXPECT_EQ(lineCount(2024, 7), 0);
    EXPECT_EQ(openWindow("ord02"), nullptr);
    EXPECT_NE(openWindow("Ord03"), nullptr);
}

TEST_F(Ord02WindowTest, ATransmittedOrderOpensWithOrderingAndSendingDisabled)
{
    addStoreRecord();
    addHeader(2024, 7, "T");
    QWidget *w = openEditor(7);
    // State "T" marks a transmitted order: Listino, quick entry, delete and transmit are disabled,
    // while paging, exit and the other two buttons stay enabled. The state and type are also
    // copied into mod().ordatt.
    for (const char *name : {"Command1", "Command5", "Command6", "Command7"})
        EXPECT_FALSE(button(w, name)->isEnabled()) << name;
    for (const char *name : {"Command9", "Command4", "Command8", "Command3", "Command2"})
        EXPECT_TRUE(button(w, name)->isEnabled()) << name;
    EXPECT_EQ(mod().ordatt.staatt.str(), "T");
    EXPECT_EQ(mod().ordatt.tipatt.str(), "1");
}

TEST_F(Ord02WindowTest, PagingMovesThePageStartAndStepsBackAtBothEnds)
{
    addHeader(2024, 7);
    for (int bns = 1; bns <= 45; ++bns)
        addLine(2024, 7, {.bns = bns, .article = 1, .unit = "PZ", .price = 1, .packages = 1});
    QWidget *w = openEditor(7);
    core::RecordGrid *g = grid(w);
    auto page = [&] { return std::make_pair(int(mod().ordatt.rigini), cellText(g, 1, kLine)); };

    EXPECT_EQ(page(), std::make_pair(0, QString("1")));
    EXPECT_EQ(g->rowCount(), 45);
    struct Step {
        const char *button;
        int rigini;
        const char *firstLine;
    } steps[] = {
        {"Command3", 19, "19"}, {"Command3", 38, "38"},
        {"Command3", 38, "38"}, // past the last line: one page back
        {"Command8", 19, "19"},
        {"Command8", 1, "1"},   // the first page starts at 1, not 0
        {"Command8", 1, "1"},
        {"Command3", 20, "20"},
    };
    for (const Step &s : steps) {
        button(w, s.button)->click();
        EXPECT_EQ(page(), std::make_pair(s.rigini, QString(s.firstLine))) << s.button;
    }
}

TEST_F(Ord02WindowTest, GridEditsQuantityUnitAndDeleteWithTotalsFollowing)
{
    addStoreRecord();
    addHeader(2024, 7);
    // Article 100 has pack size 6, and every line has price 2 and one package, so each line starts
    // at 1 × 6 × 2 = 12 and the taxable sum is 4 × 12 = 48.
    addArticle(100, 6);
    addLine(2024, 7, {.bns = 1, .article = 100, .unit = "CT", .price = 2, .packages = 1, .size = 6, .description = "CARTONE"});
    addLine(2024, 7, {.bns = 2, .article = 100, .unit = "BS", .price = 2, .packages = 1, .size = 6, .description = "BUSTA"});
    addLine(2024, 7, {.bns = 3, .article = 100, .unit = "KG", .price = 2, .packages = 1, .size = 6, .description = "CHILI"});
    addLine(2024, 7, {.bns = 4, .article = 100, .unit = "PD", .price = 2, .packages = 1, .size = 6, .description = "PEDANA"});
    QWidget *w = openEditor(7);
    core::RecordGrid *g = grid(w);
    QLineEdit *quanw = box(w, "quanw");
    EXPECT_EQ(box(w, "txtimp")->text(), "48,00");

    // A quantity typed into the carton line: packages x pieces x price.
    clickCell(g, 1, kPackages);
    EXPECT_TRUE(quanw->hasFocus());
    typeText(quanw, "12");
    EXPECT_EQ(cellText(g, 1, kPackages), "12");
    // 12 × 6 × 2 = 144, so the taxable sum becomes 144 + 12 + 12 + 12 = 180.
    EXPECT_EQ(cellText(g, 1, kAmount), "144");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "quantita").toDouble(), 12);
    EXPECT_EQ(box(w, "txtimp")->text(), "180,00");

    // The same in a "BS" line: the cell shows packages x price, the totals count the package size.
    clickCell(g, 2, kPackages);
    typeText(quanw, "3");
    // The BS cell shows 3 × 2 = 6, while the totals below use 3 × 6 × 2 = 36.
    EXPECT_EQ(cellText(g, 2, kAmount), "6");
    EXPECT_EQ(box(w, "txtimp")->text(), "204,00"); // 144 + 3 x 6 x 2 + 12 + 12

    // "0" shows in the cell but changes neither quantity nor amount.
    clickCell(g, 1, kPackages);
    typeText(quanw, "0");
    EXPECT_EQ(cellText(g, 1, kPackages), "0");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "quantita").toDouble(), 12);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "totrig").toDouble(), 144);

    // The Down arrow in the quantity box moves to the next row, so a column is typed row after row.
    pressKey(quanw, Qt::Key_Down);
    EXPECT_EQ(mod().rigflx.value_or(0), 2);
    typeText(quanw, "2");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "quantita").toDouble(), 2);

    // Double click on the unit cycles it; other units stay as they are.
    doubleClickCell(g, 1, kUnit);
    EXPECT_EQ(cellText(g, 1, kUnit), "PZ");
    EXPECT_EQ(lineField(2024, 7, 1, "unitam").toString(), "PZ");
    EXPECT_EQ(cellText(g, 1, kAmount), "24"); // 12 x 2.00
    doubleClickCell(g, 3, kUnit);
    EXPECT_EQ(cellText(g, 3, kUnit), "KG");
    EXPECT_EQ(lineField(2024, 7, 3, "unitam").toString(), "KG");
    doubleClickCell(g, 4, kUnit);
    EXPECT_EQ(lineField(2024, 7, 4, "unitam").toString(), "CT");
    // Lines 1 PZ 24, 2 BS 2x6x2 = 24, 3 KG 12, 4 CT 12.
    EXPECT_EQ(box(w, "txtimp")->text(), "72,00");

    // A click on the EAN opens the quick-entry dialog on that line; typing a quantity closes it again.
    clickCell(g, 3, 3);
    // Column 3 is the EAN. The click stores the line in mod().ordatt.numrig and opens Ord01, and a
    // later click on the same line's package cell closes it once settle() has run.
    EXPECT_EQ(mod().ordatt.numrig, 3);
    EXPECT_NE(openWindow("Ord01"), nullptr);
    clickCell(g, 3, kPackages);
    settle();
    EXPECT_EQ(openWindow("Ord01"), nullptr);

    // Delete removes the line and the totals follow; the quick-entry dialog, open on that line, closes.
    clickCell(g, 2, 3);
    ASSERT_NE(openWindow("Ord01"), nullptr);
    clickCell(g, 2, kDescription);
    pressKey(g, Qt::Key_Delete);
    settle();
    EXPECT_EQ(openWindow("Ord01"), nullptr);
    EXPECT_EQ(lineCount(2024, 7), 3);
    EXPECT_FALSE(lineField(2024, 7, 2, "bns").isValid());
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(cellText(g, 2, kDescription), "CHILI");
    EXPECT_EQ(box(w, "txtimp")->text(), "48,00");
    EXPECT_DOUBLE_EQ(headerField(2024, 7, "Impon").toDouble(), 48);
    // Delete on the heading (no current row) changes nothing.
    g->setCurrentCell(-1, -1);
    pressKey(g, Qt::Key_Delete);
    EXPECT_EQ(lineCount(2024, 7), 3);
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Ord02WindowTest, SearchesFilterTheGridAndTakeAnApostropheAsText)
{
    addHeader(2024, 7);
    addLine(2024, 7, {.bns = 1, .article = 1, .unit = "PZ", .price = 1, .packages = 1, .ean = "8001000000001", .description = "ACQUA"});
    addLine(2024, 7, {.bns = 2, .article = 2, .unit = "PZ", .price = 1, .packages = 1, .ean = "8000000000002", .description = "L'OLIO EXTRA"});
    addLine(2024, 7, {.bns = 3, .article = 3, .unit = "PZ", .price = 1, .packages = 1, .ean = "7000000000003", .description = "ZUCCHERO"});
    QWidget *w = openEditor(7);
    core::RecordGrid *g = grid(w);
    auto shown = [&] {
        QStringList out;
        for (int r = 1; r <= g->rowCount(); ++r)
            out << cellText(g, r, kDescription);
        return out;
    };
    // ricw searches descriptions and codw searches EANs. The expected rows fit a filter that keeps
    // values from the typed text onward in that column's order, ignoring case: "l'olio" keeps
    // L'OLIO EXTRA and ZUCCHERO, and "800" keeps the 8000… line before the 8001… line.
    box(w, "ricw")->setText(QStringLiteral("l'olio"));
    EXPECT_EQ(shown(), (QStringList{"L'OLIO EXTRA", "ZUCCHERO"}));
    box(w, "codw")->setText(QStringLiteral("800"));
    EXPECT_EQ(shown(), (QStringList{"L'OLIO EXTRA", "ACQUA"}));
    // The apostrophe is taken as a character, not as a quote: "80'" sorts below "800", so it keeps
    // the same two rows and drops the 7000… line, and no error message appears.
    box(w, "codw")->setText(QStringLiteral("80'"));
    EXPECT_EQ(shown(), (QStringList{"L'OLIO EXTRA", "ACQUA"}));
    // An empty box brings back all three lines.
    box(w, "codw")->clear();
    EXPECT_EQ(shown(), (QStringList{"ACQUA", "L'OLIO EXTRA", "ZUCCHERO"}));
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Ord02WindowTest, ListinoKeepsTheEditorBusyUntilThePriceListWindowCloses)
{
    addStoreRecord();
    addHeader(2024, 7);
    for (const auto &[modric, name] : {std::make_pair(1, "art07"), std::make_pair(2, "art06b")}) {
        SCOPED_TRACE(name);
        // modric picks which price-list window Listino opens: 1 opens art07, 2 opens art06b.
        mod().parneg.modric = qint16(modric);
        QWidget *w = openEditor(7);
        QPushButton *listino = button(w, "Command1");
        // While the price list is open, the button reads Attendere on yellow and the whole editor
        // is disabled; closing the price list restores both.
        listino->click();
        QWidget *priceList = openWindow(QLatin1String(name));
        ASSERT_NE(priceList, nullptr);
        EXPECT_EQ(listino->text(), "Attendere");
        EXPECT_EQ(listino->palette().color(QPalette::Button), QColor(Qt::yellow));
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(mod().ordatt.numatt, 7); // the price list finds the open order

        priceList->close();
        settle();
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(listino->text(), "Listino");
        // Uscita closes the editor, so the next round opens a fresh one.
        w->findChild<QPushButton *>("Command2")->click();
        settle();
    }
}

TEST_F(Ord02WindowTest, ThePriceListWindowRestoresTheEditorOnlyWhenItIsOpen)
{
    addHeader(2024, 7);
    restoreEditorListinoButton(); // no editor: nothing happens, nothing opens
    enableEditor();
    EXPECT_EQ(openWindow("ord02"), nullptr);

    QWidget *w = openEditor(7);
    button(w, "Command1")->click();
    ASSERT_NE(openWindow("art07"), nullptr);
    // With the editor open, these two calls put back the button's text and colour and enable the
    // editor again, as the price-list window does on closing.
    restoreEditorListinoButton();
    enableEditor();
    EXPECT_EQ(button(w, "Command1")->text(), "Listino");
    EXPECT_NE(button(w, "Command1")->palette().color(QPalette::Button), QColor(Qt::yellow));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(Ord02WindowTest, ListinoAndQuickEntryRefuseWithoutPriceList)
{
    addHeader(2024, 7);
    QWidget *w = openEditor(7);
    // Price list "00" means none is chosen. Listino and quick entry each show their own warning,
    // in that order; neither disables the editor nor opens a window. With "01" quick entry opens
    // Ord01.
    mod().parneg.lisatt = QStringLiteral("00");
    button(w, "Command1")->click();
    button(w, "Command5")->click();
    EXPECT_EQ(messages().texts(), (QStringList{"ATTENZIONE !!!! Non è stato selezionato il Listino ...",
                                               "ATTENZIONE !!!! Non è stato selezionato il Cliente ..."}));
    EXPECT_EQ(button(w, "Command1")->text(), "Listino");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(openWindow("Ord01"), nullptr);
    mod().parneg.lisatt = QStringLiteral("01");
    button(w, "Command5")->click();
    EXPECT_NE(openWindow("Ord01"), nullptr);
}

TEST_F(Ord02WindowTest, TheSiteBoxTakesOnlySitesOfItsListWhenTyped)
{
    struct Case {
        const char *typed;
        int site;          // expected codsede of the header and sedatt afterwards (0 = none chosen)
        const char *shown; // the box's text afterwards
    } cases[] = {
        {"QUALSIASI TESTO", 0, ""},           // free text is no site: nothing chosen, nothing added
        {"magazzino n", 2, "MAGAZZINO NORD"}, // typing finds a site of the list
        {"MAGAZZINO SUD", 3, "MAGAZZINO SUD"},
        {"MAGAZZINO OVEST", 3, "MAGAZZINO SUD"}, // a typed text not in the list keeps the chosen site
    };
    addStoreRecord();
    addHeader(2024, 7);
    brex::test::addRow(kDb, "sedi", {{"codcliente", 1}, {"codsede", 2}, {"dscsede", "MAGAZZINO NORD"}, {"ric", 15}});
    brex::test::addRow(kDb, "sedi", {{"codcliente", 1}, {"codsede", 3}, {"dscsede", "MAGAZZINO SUD"}, {"ric", 5}});
    QWidget *w = openEditor(7);
    auto *sites = w->findChild<QComboBox *>("DBCombo2");
    // Store 1 has two sites, so the combo lists two entries. Each case selects the box's text,
    // types over it and presses Return, and the list must never grow.
    ASSERT_EQ(sites->count(), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        sites->setFocus();
        sites->lineEdit()->selectAll();
        typeText(sites->lineEdit(), QString::fromUtf8(c.typed));
        pressKey(sites->lineEdit(), Qt::Key_Return);
        settle();
        EXPECT_EQ(sites->count(), 2);
        EXPECT_EQ(sites->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(mod().parneg.sedatt, c.site);
        EXPECT_EQ(box(w, "codsedw")->text(), QString::number(c.site));
        EXPECT_EQ(headerField(2024, 7, "codsede").toInt(), c.site);
        EXPECT_EQ(headerField(2024, 7, "dscsede").toString().trimmed(), QString::fromUtf8(c.shown));
    }
    // ricsed follows the ric field of the last site chosen, MAGAZZINO SUD, whose value is 5.
    EXPECT_EQ(mod().parneg.ricsed, 5);
}

} // namespace
} // namespace brex::orders::test
