// The price-list consultation art06b opened from the main window and from the order editor: caption, the
// pending quantities and marks, the group tree, the searches and the cost sort, packages typed against
// articles, the order "Conferma" makes, and what closing the window gives back.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "consultation/order_from_pricelist.h"
#include "consultation/search_boxes.h"
#include "core/busy_button.h"
#include "core/record_grid.h"
#include "orders/orders_fixture.h"

namespace brex::consultation::test {
namespace {

using namespace brex::orders::test;
using platform::MsgAnswer;
using platform::MsgIcon;
using platform::windows;

// Grid columns (from 1).
constexpr int kCode = 1, kDescription = 2, kCost = 8, kVat = 9, kPackages = 11, kOrdered = 12;

// One article row that SetUp writes into articolo. The supplier and the management type "M" are
// defaults. An offer of 0 means the article is not on offer, because fl1art is set to 1 only when
// offer is above 0.
struct Article {
    int code;
    const char *description;
    const char *group;
    const char *subgroup;
    double cost;
    double size;
    const char *supplier = "FORNITORE";
    const char *tipges = "M";
    double offer = 0;
};

// Seeds one price list, seven articles and pending order lines, then opens art06b from either the
// main window or the order editor. The helpers find the grid, its rows and its cells by article
// code.
class Art06bTest : public OrderWindowTest {
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        addStoreRecord();
        // Only articles with tipges "M" are listed, so 50, a delivery article, is left out of the
        // main listing.
        mod().parneg.gesatt = QStringLiteral("M");
        // The caption takes its name and dates from price list "01". A list code with no row, such
        // as "99" in the caption test, leaves the name and both dates empty.
        mod().parneg.lisatt = QStringLiteral("01");
        mod().parneg.modric = 2; // the editor's "Listino" opens the consultation
        // The note gives the "dal" date and datafine the "al" date that both appear in the
        // caption.
        brex::test::execRaw(kDb, QStringLiteral("UPDATE listini SET note = '01/03/2024', datafine = '31/03/2024' "
                                                "WHERE codlis = '01'"));
        // Groups and subgroups stored 20 wide, one group also unpadded; BEVANDE's last subgroup is
        // CONDIMENTI's first; one delivery article.
        const Article articles[] = {
            {10, "ACQUA NATURALE", "BEVANDE             ", "ACQUE               ", 2.0, 12, "FONTI SPA"},
            {20, "BIRRA CHIARA", "BEVANDE             ", "BIRRE               ", 3.0, 6, "BIRRIFICIO", "M", 1.5},
            {30, "L'OLIO EXTRA", "CONDIMENTI          ", "VINI E OLI          ", 7.0, 1, "OLEIFICIO"},
            {40, "ACETO", "CONDIMENTI          ", "VARIE               ", 1.5, 6, "FONTI SPA"},
            {50, "DETERSIVO", "CASA                ", "DETERSIVI           ", 4.0, 4, "CHIMICA", "D"},
            {70, "SCIROPPO", "BEVANDE             ", "VARIE               ", 2.5, 6, "DOLCIARIA"},
            {80, "ARANCIATA", "BEVANDE", "BIBITE              ", 1.0, 24, "FONTI SPA"},
        };
        // ea1art is the prefix with the code appended, so 20 gives "8000000000020", the eanrig
        // that CreoOffTest expects. fl1art is 1 only for article 20, the one article with an offer
        // price.
        for (const Article &a : articles)
            brex::test::addRow(kDb, QStringLiteral("articolo"),
                               {{"codart", a.code}, {"desart", a.description}, {"desgru", a.group},
                                {"dessot", a.subgroup}, {"umart", "CT"}, {"imbart", a.size}, {"przart", a.cost},
                                {"przoff", a.offer}, {"fl1art", a.offer > 0 ? 1 : 0}, {"ivart", 22},
                                {"tipges", a.tipges}, {"desfor", a.supplier},
                                {"ea1art", QStringLiteral("80000000000%1").arg(a.code)}});
        // Links the short EAN to article 40, so typing "12345" into gruw finds 40.
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 40}, {"eanare", "0000000012345"}});
        // A stale Ord mark on an article with no pending line. Opening the consultation is
        // expected to reset it to 0 and drop its highlight.
        brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET quantiuo = 9 WHERE codart = 40"));

        // Pending lines of two years (article 10 twice: the line read last counts) and a sent one.
        addHeader(2023, 5);
        // This header's flag, together with bflag3 = -1 on order 3's lines, makes the order sent.
        // Its article 20 line therefore gives 20 no Ord quantity.
        addHeader(2024, 3, QStringLiteral("T"));
        // Order 7 of 2024 is the order the editor opens on. It holds the twelve lines added below.
        addHeader(2024, 7);
        // Article 10 appears here with 4 packages and again on 2024/7 with 5. Only the 5, read
        // later, becomes its Ord value.
        addLine(2023, 5, {.bns = 1, .article = 10, .unit = "CT", .price = 2, .packages = 4, .size = 12});
        addLine(2023, 5, {.bns = 2, .article = 30, .unit = "CT", .price = 7, .packages = 2, .size = 1});
        addLine(2024, 3, {.bns = 1, .article = 20, .unit = "CT", .price = 3, .packages = 8, .size = 6});
        brex::test::execRaw(kDb, QStringLiteral("UPDATE movimenti SET bflag3 = -1 WHERE bnumer = 3"));
        for (int bns = 1; bns <= 12; ++bns)
            addLine(2024, 7, {.bns = bns, .article = bns == 12 ? 10 : 999999, .unit = "CT", .price = 1,
                              .packages = bns == 12 ? 5.0 : 1.0, .size = 1});
    }

    // The main window with its "Listino" clicked.
    QWidget *openFromMain()
    {
        m_main = windows().open(QStringLiteral("Main"));
        EXPECT_NE(m_main, nullptr);
        if (!m_main)
            return nullptr;
        // This button opens art06b. attach then looks the window up rather than relying on a
        // return value.
        mainListino()->click();
        return attach();
    }
    // The editor on order 7 of 2024 with its "Listino" clicked.
    QWidget *openFromEditor()
    {
        // The current order is year 2024, number 7, dated 1 March. The editor confirmation test
        // expects all three to be unchanged afterwards.
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;
        mod().ordatt.datatt = QDate(2024, 3, 1);
        m_editor = windows().open(QStringLiteral("ord02"));
        EXPECT_NE(m_editor, nullptr);
        if (!m_editor)
            return nullptr;
        // editorListino looks the button up through the open ord02 window, so this click needs the
        // editor to be open.
        editorListino()->click();
        return attach();
    }
    QWidget *attach()
    {
        // Finds the already open art06b and makes it the active window before the tests type into
        // it.
        m_window = openWindow("art06b");
        EXPECT_NE(m_window, nullptr);
        if (m_window)
            QApplication::setActiveWindow(m_window);
        return m_window;
    }

    // Command9 is the main window's "Listino" button, whose busy state and text the tests check.
    QAbstractButton *mainListino() const { return m_main->findChild<QAbstractButton *>(QStringLiteral("Command9")); }
    QPushButton *editorListino() const
    {
        // Looked up again on each call because ord02 is closed and reopened across the tests.
        // Returns null when no editor is open.
        auto *editor = openWindow("ord02");
        return editor ? editor->findChild<QPushButton *>(QStringLiteral("Command1")) : nullptr;
    }
    core::RecordGrid *grid() const { return m_window->findChild<core::RecordGrid *>(QStringLiteral("flex1")); }
    // The grid counts rows and columns from 1, so the rows are read from 1 to rowCount inclusive.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 1; r <= grid()->rowCount(); ++r)
            codes << cellText(grid(), r, kCode);
        return codes;
    }
    // Gives a 1-based row, or 0 when the code is not shown, since indexOf returns -1.
    int rowOf(int code) const { return int(shownCodes().indexOf(QString::number(code))) + 1; }
    // Converts the grid's 1-based row and column to the model's 0-based index.
    QModelIndex at(int code, int gridColumn) const { return grid()->model()->index(rowOf(code) - 1, gridColumn - 1); }
    // A click on any cell of the row picks the article, and text typed in quanw then lands in that
    // cell. Passing kVat shows that the chosen column does not change where the packages are
    // stored.
    void typePackages(int code, const QString &text, int column = kPackages)
    {
        const int row = rowOf(code);
        ASSERT_GT(row, 0) << code;
        clickCell(grid(), row, column);
        typeText(box("quanw"), text);
    }
    // Command1 is the "Conferma" button of this window.
    void confirm() { confirmWith("Command1"); }

    QWidget *m_main = nullptr;
    QWidget *m_editor = nullptr;
};

// Opened from the main window, there is no current order (numatt 0). The grid lists the "M"
// articles by description: ACETO, ACQUA, ARANCIATA, BIRRA, L'OLIO, SCIROPPO.
TEST_F(Art06bTest, FromTheMainWindowTheButtonWaitsUntilTheGridIsUsed)
{
    ASSERT_NE(openFromMain(), nullptr);
    EXPECT_TRUE(core::isBusy(mainListino()));
    EXPECT_EQ(mod().ordatt.numatt, 0);
    EXPECT_EQ(m_window->windowTitle(),
              "Consultazione ListinoLISTINO GENERALE Magazzino  valido  dal 01/03/2024 al 31/03/2024");
    // Every warehouse article, by description.
    EXPECT_EQ(shownCodes(), (QStringList{"40", "10", "80", "20", "30", "70"}));
    // heading takes a 0-based column, hence kPackages - 1.
    EXPECT_EQ(grid()->heading(kPackages - 1), "Colli");

    // A click in the grid gives the main window its button back.
    clickCell(grid(), 1, kDescription);
    EXPECT_FALSE(core::isBusy(mainListino()));
    EXPECT_EQ(mainListino()->text(), "Listino");
}

TEST_F(Art06bTest, TheCaptionFollowsTheManagementTypeAndThePriceList)
{
    struct Case {
        const char *gesatt;
        const char *lisatt;
        const char *caption;
        QStringList codes;
    };
    // "X" matches no article type, so the grid is empty and the caption lacks the list name. With
    // "99" the price-list row is missing, which empties the name and dates while the articles are
    // still listed.
    const Case cases[] = {
        {"M", "01", "Consultazione ListinoLISTINO GENERALE Magazzino  valido  dal 01/03/2024 al 31/03/2024",
         {"40", "10", "80", "20", "30", "70"}},
        {"D", "01", "Consultazione ListinoLISTINO GENERALE Delivery  valido  dal 01/03/2024 al 31/03/2024", {"50"}},
        {"X", "01", "Consultazione Listino valido  dal 01/03/2024 al 31/03/2024", {}},
        {"M", "99", "Consultazione Listino Magazzino  valido  dal  al ", {"40", "10", "80", "20", "30", "70"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        mod().parneg.gesatt = QLatin1String(c.gesatt);
        mod().parneg.lisatt = QLatin1String(c.lisatt);
        m_window = windows().open(QStringLiteral("art06b"));
        ASSERT_NE(m_window, nullptr);
        EXPECT_EQ(m_window->windowTitle(), c.caption);
        EXPECT_EQ(shownCodes(), c.codes);
        // Closes every window so the next case opens a fresh consultation.
        windows().reset();
    }
}

TEST_F(Art06bTest, OrdShowsTheLastUnsentLineOfAnyYearAndMarksTheRows)
{
    ASSERT_NE(openFromMain(), nullptr);
    struct Case {
        int code;
        double ordered;
    };
    // 10: the 2024 line read after the 2023 one; 30: a 2023 line; 20: only on a sent order; 40: an old mark.
    for (const Case c : {Case{10, 5}, Case{30, 2}, Case{20, 0}, Case{40, 0}, Case{70, 0}}) {
        // quantiuo is rewritten on opening from the unsent lines of any year. For example, 10 gets
        // 5 from 2024/7, 20 gets 0 because its only line is on a sent order, and 40 loses its old
        // 9.
        EXPECT_DOUBLE_EQ(articleField(c.code, "quantiuo").toDouble(), c.ordered) << c.code;
        const QModelIndex ordered = at(c.code, kOrdered);
        const bool marked = c.ordered != 0;
        EXPECT_EQ(ordered.data(Qt::FontRole).value<QFont>().bold(), marked) << c.code;
        EXPECT_EQ(ordered.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), marked) << c.code;
        EXPECT_EQ(ordered.data(Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow), marked) << c.code;
    }
    // A pending article's description is red as well, not just its Ord cell.
    EXPECT_EQ(at(30, kDescription).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // On offer: code, description and cost bold blue.
    for (int column : {kCode, kDescription, kCost}) {
        EXPECT_TRUE(at(20, column).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(at(20, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    }
    // Article 70 has neither an offer nor a pending line, so its description stays plain.
    EXPECT_FALSE(at(70, kDescription).data(Qt::FontRole).value<QFont>().bold());
}

TEST_F(Art06bTest, TheTreeHasOneNodePerGroupAndItsSubgroups)
{
    ASSERT_NE(openFromMain(), nullptr);
    QStringList nodes;
    for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree()->topLevelItem(g);
        // Every group node starts collapsed.
        EXPECT_FALSE(group->isExpanded());
        QStringList subs;
        for (int s = 0; s < group->childCount(); ++s)
            subs << group->child(s)->text(0).trimmed();
        nodes << group->text(0).trimmed() + QStringLiteral(": ") + subs.join(QLatin1Char(','));
    }
    // BEVANDE padded and unpadded is one node; CONDIMENTI gets no VARIE, the subgroup BEVANDE ended with.
    EXPECT_EQ(nodes, (QStringList{"BEVANDE: ACQUE,BIBITE,BIRRE,VARIE", "CONDIMENTI: VINI E OLI"}));
}

TEST_F(Art06bTest, SearchesTreeClicksAndTheCostSort)
{
    ASSERT_NE(openFromMain(), nullptr);
    // Matches the trimmed group text and, when a subgroup is named, descends to that child;
    // otherwise the group node itself is clicked. Setting the current item before emitting
    // itemClicked mirrors a real click.
    auto clickNode = [this](const QString &group, const QString &subgroup) {
        for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
            QTreeWidgetItem *node = tree()->topLevelItem(g);
            if (node->text(0).trimmed() != group)
                continue;
            for (int s = 0; !subgroup.isEmpty() && s < node->childCount(); ++s)
                if (node->child(s)->text(0).trimmed() == subgroup)
                    node = node->child(s);
            tree()->setCurrentItem(node);
            emit tree()->itemClicked(node, 0);
        }
    };
    struct Case {
        const char *what;
        std::function<void()> act;
        QStringList codes;
        QString deslisw;
        bool codeHidden = false;
    };
    const QString bevande = QStringLiteral("BEVANDE             ");
    // The cases run in order, and each starts from the boxes and listing the previous one left.
    // The code case lists codes from 30 upward and keeps out the delivery article 50. The supplier
    // and code-box cases also hide the code column.
    const Case cases[] = {
        {"code from 30 of the type", [&] { enter("codw", "30"); }, {"30", "40", "70", "80"}, ""},
        {"code not a number", [&] { enter("codw", "abc"); }, {"10", "20", "30", "40", "70", "80"}, ""},
        {"group", [&] { clickNode("BEVANDE", ""); }, {"10", "80", "20", "70"}, bevande},
        {"supplier within the group", [&] { enter("forw", "fonti"); }, {"10", "80"}, bevande, true},
        {"description narrowed by the supplier", [&] {
             box("forw")->setText(QStringLiteral("fonti"));
             enter("ricw", "A");
         }, {"40", "10", "80"}, ""},
        {"description with an apostrophe", [&] {
             box("forw")->clear();
             enter("ricw", "L'OLIO");
         }, {"30"}, ""},
        {"empty description: every type", [&] { enter("ricw", ""); }, {"40", "10", "80", "20", "50", "30", "70"}, ""},
        {"EAN typed short", [&] { enter("gruw", "12345"); }, {"40"}, ""},
        {"subgroup shared by two groups", [&] { clickNode("BEVANDE", "VARIE"); }, {"70", "40"}, bevande},
        {"supplier, every group", [&] {
             clickNode("CONDIMENTI", "");
             enter("forw", "");
         }, {"40", "30"}, "CONDIMENTI          ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(shownCodes(), c.codes);
        EXPECT_EQ(box("deslisw")->text(), c.deslisw);
        EXPECT_EQ(grid()->isColumnHidden(kCode - 1), c.codeHidden);
    }
    // None of the cases above may raise a message, including the non-numeric code.
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(box("ricw")->text(), ""); // the subgroup and group clicks emptied it
    EXPECT_EQ(SearchBoxes::colourOf(box("ricw")), emptyColour());

    // The description box keeps the text as typed, however often Enter is pressed.
    enter("ricw", "L'OLIO");
    // A second Return repeats the search on the same text. The apostrophe must survive both
    // searches.
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(box("ricw")->text(), "L'OLIO");
    EXPECT_EQ(shownCodes(), QStringList{"30"});

    // An unknown EAN, or one that is not a number: the message, the grid as it was.
    for (const char *ean : {"999", "12A45"}) {
        messages().clear();
        enter("gruw", QLatin1String(ean));
        EXPECT_EQ(messages().texts(), QStringList{"ATTENZIONE !!! Codice Ean non esiste !!!"}) << ean;
        EXPECT_EQ(messages().records().value(0).icon, MsgIcon::Information);
        EXPECT_EQ(shownCodes(), QStringList{"30"});
    }

    // "Costo": the direction left by the other price-list grid goes on (ascending after its descending),
    // then descending; over the current selection, in the list layout.
    enter("ricw", "A");
    // verord is shared with the other price-list grid. Setting it to DESC makes the first click
    // here flip it to ascending.
    mod().sqlgri.verord = QStringLiteral("DESC");
    grid()->horizontalHeader()->sectionClicked(kCost - 1);
    // Ascending by cost puts ARANCIATA 1.0, ACETO 1.5, ACQUA 2.0, BIRRA 3.0 (its cost, not its
    // offer) and L'OLIO 7.0 in that order. The direction is stored padded to four characters as
    // "ASC ".
    EXPECT_EQ(mod().sqlgri.verord.str(), "ASC ");
    EXPECT_EQ(shownCodes(), (QStringList{"80", "40", "10", "20", "30"}));
    grid()->horizontalHeader()->sectionClicked(kCost - 1);
    EXPECT_EQ(mod().sqlgri.verord.str(), "DESC");
    EXPECT_EQ(shownCodes(), (QStringList{"30", "20", "10", "40", "80"}));
}

TEST_F(Art06bTest, SearchBoxColours)
{
    ASSERT_NE(openFromMain(), nullptr);
    auto colour = [this](const char *name) { return SearchBoxes::colourOf(box(name)); };
    for (const char *name : {"ricw", "gruw", "forw", "codw"})
        EXPECT_EQ(colour(name), idleColour()) << name;
    // A press in a box marks it in use, and a press in another box returns the first one to idle.
    mouseOn(box("forw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(colour("forw"), inUseColour());
    mouseOn(box("codw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(colour("forw"), idleColour());
    EXPECT_EQ(colour("codw"), inUseColour());

    // Leaving: the code box emptied and idle, the EAN box emptied and pink, the others by their text.
    struct Case {
        const char *name;
        const char *text;
        QColor after;
        const char *left;
    };
    // The code box and the EAN box are always emptied on leaving. ricw and forw keep their text
    // and stay in use, or turn to the empty colour when blank.
    const Case cases[] = {{"codw", "12", idleColour(), ""},
                          {"gruw", "800", emptyColour(), ""},
                          {"ricw", "ACQUA", inUseColour(), "ACQUA"},
                          {"ricw", "", emptyColour(), ""},
                          {"forw", "FONTI", inUseColour(), "FONTI"},
                          {"forw", "", emptyColour(), ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.text);
        box(c.name)->setText(QLatin1String(c.text));
        // The FocusOut is sent directly, so leaving a box does not depend on real focus changes.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box(c.name), &out);
        EXPECT_EQ(colour(c.name), c.after);
        EXPECT_EQ(box(c.name)->text(), c.left);
    }
}

TEST_F(Art06bTest, PackagesTypedAgainstAnArticle)
{
    ASSERT_NE(openFromMain(), nullptr);
    struct Case {
        const char *typed;
        QVariant stored; // invalid: Null
    };
    // "2,5" stores 2 because the comma is not read as a decimal separator, while the cell still
    // shows "2,5". "abc" stores Null.
    const Case cases[] = {{"3", 3.0}, {"2.5", 2.5}, {"2,5", 2.0}, {"abc", QVariant()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Resets colli before each case so the value checked comes only from this typing.
        brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = NULL"));
        // The same text is typed once through the packages cell and once through the VAT cell. In
        // both cases the clicked cell shows it and colli receives it.
        for (int column : {kPackages, kVat}) {
            typePackages(70, QLatin1String(c.typed), column);
            EXPECT_EQ(cellText(grid(), rowOf(70), column), QLatin1String(c.typed));
            EXPECT_EQ(articleField(70, "colli"), c.stored);
        }
    }
    // The last click, on article 70's VAT cell, is what these selection fields remember.
    EXPECT_EQ(mod().artsel.codsel, 70);
    EXPECT_EQ(mod().rigflx, rowOf(70));
    EXPECT_EQ(mod().colflx, kVat);

    // Emptying the box keeps cell and packages.
    typePackages(10, QStringLiteral("7"));
    // Backspace after "7" empties the box, but neither the cell nor colli goes back to empty.
    pressKey(box("quanw"), Qt::Key_Backspace);
    EXPECT_EQ(cellText(grid(), rowOf(10), kPackages), "7");
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 7);

    // A heading click starts nothing: after a new listing the box writes nowhere until a row is chosen.
    grid()->horizontalHeader()->sectionClicked(kPackages - 1);
    enter("ricw", "ACQUA");
    typeText(box("quanw"), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 7);

    // An article of the other management type shows the text and stores nothing.
    enter("ricw", "");
    // Article 50 is a delivery article while gesatt is "M", so its cell shows 4 and colli stays
    // Null.
    typePackages(50, QStringLiteral("4"));
    EXPECT_EQ(cellText(grid(), rowOf(50), kPackages), "4");
    EXPECT_FALSE(articleField(50, "colli").isValid());
}

TEST_F(Art06bTest, ConfirmingFromTheMainWindowMakesANewOrderAndOpensTheEditor)
{
    struct Case {
        int year;
        int number;
    };
    for (const Case c : {Case{2024, 8}, Case{2025, 1}}) {
        SCOPED_TRACE(c.year);
        // annatt 0 asks for the current year, which gives number 8 after the year's highest order,
        // 7. In 2025 no order exists yet, so the first number is 1.
        mod().ordatt.annatt = c.year == 2024 ? 0 : c.year; // 0: this year
        ASSERT_NE(openFromMain(), nullptr);
        typePackages(20, QStringLiteral("2")); // on offer at 1.50
        typePackages(10, QStringLiteral("3"));
        // Set directly in the table. The confirmation still picks it up because it orders every
        // article with colli, not only those typed in this window.
        brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = 1 WHERE codart = 30")); // typed earlier
        confirm();

        // A single confirmation question is recorded, with No as its default button.
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records()[0].text, "Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?");
        EXPECT_EQ(messages().records()[0].title, "Conferma articoli ");
        EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages().records()[0].defaultButton, MsgAnswer::No);

        EXPECT_EQ(mod().ordatt.annatt, c.year);
        EXPECT_EQ(mod().ordatt.numatt, c.number);
        // A new header gets fl3ts "I", the current price list "01" and customer 1.
        EXPECT_EQ(headerField(c.year, c.number, "fl3ts").toString(), "I");
        EXPECT_EQ(headerField(c.year, c.number, "codlis").toString(), "01");
        EXPECT_EQ(headerField(c.year, c.number, "cliente").toInt(), 1);
        EXPECT_EQ(headerField(c.year, c.number, "dataor").toDateTime().date(), QDate(2024, 3, 15));
        // Lines 1 to 3 by description: ACQUA, BIRRA, L'OLIO.
        ASSERT_EQ(lineCount(c.year, c.number), 3);
        const struct {
            int bns, article;
            double packages, pieces, price;
        } lines[] = {{1, 10, 3, 36, 2.0}, {2, 20, 2, 12, 1.5}, {3, 30, 1, 1, 7.0}};
        for (const auto &l : lines) {
            EXPECT_EQ(lineField(c.year, c.number, l.bns, "articoli").toInt(), l.article);
            EXPECT_DOUBLE_EQ(lineField(c.year, c.number, l.bns, "quantita").toDouble(), l.packages);
            EXPECT_DOUBLE_EQ(lineField(c.year, c.number, l.bns, "Colli").toDouble(), l.pieces);
            EXPECT_DOUBLE_EQ(lineField(c.year, c.number, l.bns, "prezzo").toDouble(), l.price);
        }
        // Writing the order clears colli on every article.
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo WHERE colli IS NOT NULL")), 0);

        // Lets deferred window work run before the checks. The consultation must be closed, the
        // main button free, and the editor open on the new order number.
        settle();
        EXPECT_EQ(openWindow("art06b"), nullptr);
        EXPECT_FALSE(core::isBusy(mainListino()));
        ASSERT_NE(openWindow("ord02"), nullptr);
        EXPECT_TRUE(openWindow("ord02")->isEnabled());
        EXPECT_EQ(editorListino()->text(), "Listino");
        EXPECT_EQ(openWindow("ord02")->findChild<QLineEdit *>(QStringLiteral("numerw"))->text(),
                  QString::number(c.number));
        // Clears windows, messages and the order date so the second year starts from the same
        // state.
        windows().reset();
        messages().clear();
        mod().ordatt.datatt = QDate();
    }
}

TEST_F(Art06bTest, ConfirmingFromTheEditorAddsLinesAfterItsLastOne)
{
    ASSERT_NE(openFromEditor(), nullptr);
    // While the consultation is open the editor is disabled and its "Listino" is busy.
    EXPECT_FALSE(m_editor->isEnabled());
    EXPECT_TRUE(core::isBusy(editorListino()));

    // No packages anywhere: the message, the window stays, nothing written.
    confirm();
    // With no packages anywhere, only this message is given: the window stays open and order 7
    // keeps its twelve lines.
    EXPECT_EQ(messages().texts().last(), "ATTENZIONE !!! Non è stata inserita  nessuna quantità !!!");
    EXPECT_EQ(messages().records().last().icon, MsgIcon::Information);
    ASSERT_NE(openWindow("art06b"), nullptr);
    EXPECT_EQ(lineCount(2024, 7), 12);
    // A sort now lists the articles with packages: none.
    grid()->horizontalHeader()->sectionClicked(kCost - 1);
    EXPECT_TRUE(shownCodes().isEmpty());

    // The empty description lists everything again, so 80 and 40 can be typed against.
    enter("ricw", "");
    typePackages(80, QStringLiteral("1"));
    typePackages(40, QStringLiteral("2"));
    messages().clear();
    confirm();
    EXPECT_EQ(messages().records().size(), 1);
    EXPECT_EQ(lineCount(2024, 7), 14);
    EXPECT_EQ(lineField(2024, 7, 13, "articoli").toInt(), 40);
    EXPECT_EQ(lineField(2024, 7, 14, "articoli").toInt(), 80);
    // Adding to an existing order creates no second header and keeps its date, number and order
    // date.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa WHERE anno = 2024 and numero = 7")), 1);
    EXPECT_EQ(headerField(2024, 7, "dataor").toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_EQ(mod().ordatt.numatt, 7);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 3, 1));
    settle();
    EXPECT_EQ(openWindow("art06b"), nullptr);
    ASSERT_NE(openWindow("ord02"), nullptr);
    EXPECT_TRUE(openWindow("ord02")->isEnabled());
    EXPECT_FALSE(core::isBusy(editorListino()));
}

TEST_F(Art06bTest, ClosingGivesBothButtonsBackAndClosesTheEanListNotTheCard)
{
    for (const bool byUscita : {true, false}) {
        SCOPED_TRACE(byUscita ? "Uscita" : "close box");
        m_main = windows().open(QStringLiteral("Main"));
        ASSERT_NE(m_main, nullptr);
        // The main button is made busy by hand so the test can show that closing a consultation
        // opened from the editor frees it too.
        core::showBusy(mainListino());
        mod().parneg.modric = 2; // the start-up took the free entry: the store record names none
        ASSERT_NE(openFromEditor(), nullptr);
        // A double click on the description opens the article card art03.
        doubleClickCell(grid(), rowOf(10), kDescription);
        ASSERT_NE(openWindow("art03"), nullptr);
        mod().artsel.artean = 10;
        windows().open(QStringLiteral("aggean"));
        ASSERT_NE(openWindow("aggean"), nullptr);
        // Packages typed just before closing are kept for a later confirmation.
        typePackages(10, QStringLiteral("4"));

        // Both ways of leaving are checked: the "Uscita" button and the window's own close.
        if (byUscita)
            button("Cmdesc")->click();
        else
            m_window->close();
        settle();
        EXPECT_EQ(openWindow("art06b"), nullptr);
        EXPECT_EQ(openWindow("aggean"), nullptr);
        EXPECT_NE(openWindow("art03"), nullptr);
        EXPECT_FALSE(core::isBusy(mainListino()));
        EXPECT_FALSE(core::isBusy(editorListino()));
        EXPECT_TRUE(m_editor->isEnabled());
        // The packages wait for a later confirmation.
        EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 4);
        windows().reset();
    }
}

// --- the order's work, without the window -------------------------------------------------------------------

class CreoOffTest : public Art06bTest {
protected:
    // The selection creo_off receives: articles with colli above 0, by description, under the
    // column aliases it reads. Price, offer price and EAN come from this query.
    static QString selected()
    {
        return QStringLiteral("SELECT [codart] as Codice,[desart] as Descrizione,[przpub] as Prz_Ven,[desgru] as Gruppo,"
                              "[dessot] as Sottogruppo,[umart] as UM,[imbart] as Imb,[przart] as Costo,[ivart] as Iva,"
                              "[desfor] as Fornitore ,[Colli],[quantiuo] as Ord,[fl1art] as off,[przoff] ,[ea1art] "
                              "FROM articolo WHERE colli > 0  ORDER BY [desart]");
    }
    // The header's customer code, its name (padded to 35 in dsccliente) and the price list.
    static OrderStore store() { return {1, QStringLiteral("MARKET ROSSI"), QStringLiteral("01")}; }
};

TEST_F(CreoOffTest, AmountsAtCostHeaderFieldsAndAnArticleWithoutCode)
{
    brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = 2 WHERE codart IN (20, 40)"));
    // A row without a code: no line, its packages cleared all the same.
    brex::test::addRow(kDb, QStringLiteral("articolo"), {{"desart", "BUSTA"}, {"colli", 5}, {"tipges", "M"}});

    const OrderFromPriceList made = creo_off(kDb, selected(), 2024, 0, store(), QDate(2024, 3, 15));
    EXPECT_FALSE(made.numeratorMissing);
    EXPECT_EQ(made.number, 8);
    EXPECT_EQ(made.written, 2);
    EXPECT_EQ(made.lastLine, 2);
    // ACETO 2 x 6 at 1.50; BIRRA 2 x 6 at the offer 1.50, its amount at the cost 3.00.
    EXPECT_EQ(lineField(2024, 8, 1, "articoli").toInt(), 40);
    // ACETO: 2 x 6 = 12 pieces at 1.50 gives 18. For BIRRA, 12 pieces at 3.00 gives 36.
    EXPECT_DOUBLE_EQ(lineField(2024, 8, 1, "totrig").toDouble(), 18);
    EXPECT_EQ(lineField(2024, 8, 2, "articoli").toInt(), 20);
    EXPECT_DOUBLE_EQ(lineField(2024, 8, 2, "prezzo").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(lineField(2024, 8, 2, "totrig").toDouble(), 36);
    EXPECT_EQ(lineField(2024, 8, 2, "eanrig").toString(), "8000000000020");
    EXPECT_EQ(lineField(2024, 8, 2, "unitam").toString(), "CT");
    EXPECT_DOUBLE_EQ(lineField(2024, 8, 2, "iva").toDouble(), 22);
    EXPECT_EQ(lineField(2024, 8, 2, "descrizione").toString(), "BIRRA CHIARA");
    EXPECT_EQ(headerField(2024, 8, "dsccliente").toString(), QStringLiteral("MARKET ROSSI").leftJustified(35));
    // With no site, codsede is 0, dscsede is a single space and fl1ts is Null.
    EXPECT_EQ(headerField(2024, 8, "codsede").toInt(), 0);
    EXPECT_EQ(headerField(2024, 8, "dscsede").toString(), " ");
    EXPECT_FALSE(headerField(2024, 8, "fl1ts").isValid());
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo WHERE colli IS NOT NULL")), 0);
}

TEST_F(CreoOffTest, ANumberThatCannotBeGivenOrAFailedWriteWritesNothing)
{
    brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = 2 WHERE codart IN (20, 40)"));
    // The year's highest order is -1: no number.
    addHeader(2022, -1);
    // A highest number of -1 reports numeratorMissing and writes nothing. Only the header added
    // above remains for 2022.
    const OrderFromPriceList none = creo_off(kDb, selected(), 2022, 0, store(), QDate(2024, 3, 15));
    EXPECT_TRUE(none.numeratorMissing);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa WHERE anno = 2022")), 1);

    // The second line refused by the database: neither header nor first line nor cleared packages remain.
    brex::test::execRaw(kDb, QStringLiteral("CREATE TRIGGER rifiuto BEFORE INSERT ON movimenti WHEN NEW.articoli = 20 "
                                            "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    EXPECT_THROW(creo_off(kDb, selected(), 2024, 0, store(), QDate(2024, 3, 15)), db::DbError);
    EXPECT_FALSE(headerExists(2024, 8));
    EXPECT_EQ(lineCount(2024, 8), 0);
    EXPECT_DOUBLE_EQ(articleField(40, "colli").toDouble(), 2);
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 2);
}

} // namespace
} // namespace brex::consultation::test
