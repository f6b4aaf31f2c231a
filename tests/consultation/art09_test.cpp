// The second consultation art09 over the article-and-EAN query: its loading for each management type, the
// tree and the searches, packages typed in the grid and stored when the row is left, the confirmation that
// writes lines of the current order, and the article card opened from the row selector.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "consultation/order_from_pricelist.h"
#include "core/record_grid.h"
#include "orders/orders_fixture.h"

namespace brex::consultation::test {
namespace {

using namespace brex::orders::test;
using platform::MsgAnswer;
using platform::MsgIcon;
using platform::windows;

// One article and the EAN rows written for it in codean. An empty list leaves the article out of
// the EAN query's listing.
struct Article {
    int code;
    const char *description;
    const char *group;
    const char *subgroup;
    double cost;
    double size;
    QStringList eans;
    const char *tipges = "M";
    const char *supplier = "FORNITORE";
};

// Seeds six articles with their EAN rows and opens art09. The helpers read the grid's model, click
// tree nodes and type packages.
class Art09Test : public OrderWindowTest {
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        mod().parneg.gesatt = QStringLiteral("M");
        mod().parneg.lisatt = QStringLiteral("01");
        // Only the note is set, and it appears in the caption after "aggiornato al".
        brex::test::execRaw(kDb, QStringLiteral("UPDATE listini SET note = '01/03/2024' WHERE codlis = '01'"));
        // Article 10 has two EAN rows, 20 only the placeholder EAN, 40 none; VARIE is a subgroup of two groups.
        const Article articles[] = {
            {10, "ACQUA", "BEVANDE", "ACQUE", 2.0, 12, {"8000000000010", "8000000000011"}},
            {20, "BIRRA", "BEVANDE", "VARIE", 3.0, 6, {"0000000000000"}},
            {30, "OLIO D'OLIVA", "L'ORTO", "VARIE", 7.0, 1, {"8000000000030"}, "M", "OLEIFICIO"},
            {40, "SALE", "CONDIMENTI", "SPEZIE", 0.5, 10, {}},
            {50, "DETERSIVO", "CASA", "PULIZIA", 4.0, 4, {"8000000000050"}, "D"},
            {60, "POMODORO", "L'ORTO", "ORTAGGI", 1.2, 8, {"8000000000060"}, "M", "ORTOFRUTTA"},
        };
        for (const Article &a : articles) {
            brex::test::addRow(kDb, QStringLiteral("articolo"),
                               {{"codart", a.code}, {"desart", a.description}, {"desgru", a.group},
                                {"dessot", a.subgroup}, {"umart", "CT"}, {"imbart", a.size}, {"przart", a.cost},
                                {"ivart", 10}, {"tipges", a.tipges}, {"desfor", a.supplier}, {"stato", "ATT"},
                                {"ea1art", QStringLiteral("80000000000%1").arg(a.code)}});
            // Each EAN gives its own codean row, so article 10 appears twice in the grid.
            for (const QString &ean : a.eans)
                brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", a.code}, {"eanare", ean}});
        }
    }

    // Writes colli straight into articolo, bypassing the grid.
    static void setPackages(int code, double packages)
    {
        brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = %1 WHERE codart = %2").arg(packages).arg(code));
    }

    QWidget *open()
    {
        m_window = windows().open(QStringLiteral("art09"));
        EXPECT_NE(m_window, nullptr);
        if (m_window)
            QApplication::setActiveWindow(m_window);
        return m_window;
    }
    core::RecordGrid *grid() const { return m_window->findChild<core::RecordGrid *>(QStringLiteral("DBGrid1")); }
    // Reads the code from model column 1 for every data row, counting from 0.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 0; r < grid()->records()->dataRows(); ++r)
            codes << grid()->records()->text(r, 1);
        return codes;
    }
    QStringList visibleHeadings() const
    {
        QStringList headings;
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                headings << grid()->heading(c);
        return headings;
    }
    // Compares node texts exactly, unlike art06b's trimmed match. A missing subgroup leaves the
    // group node as the one clicked.
    void clickNode(const QString &group, const QString &subgroup = {})
    {
        for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
            QTreeWidgetItem *node = tree()->topLevelItem(g);
            if (node->text(0) != group)
                continue;
            for (int s = 0; !subgroup.isEmpty() && s < node->childCount(); ++s)
                if (node->child(s)->text(0) == subgroup)
                    node = node->child(s);
            tree()->setCurrentItem(node);
            emit tree()->itemClicked(node, 0);
        }
    }
    // Types packages into the Colli cell of a grid row (from 0) and leaves the row.
    void typePackages(int row, const QString &text)
    {
        auto *model = grid()->records();
        // Selects the row, sets its Colli cell in column 0, then moves to another row, which is
        // what stores the value. Row 0 moves to row 1 and any other row moves to row 0.
        grid()->setCurrentCell(row, 0);
        ASSERT_TRUE(model->setData(model->index(row, 0), text));
        grid()->setCurrentCell(row == 0 ? 1 : 0, 0);
    }
    // Command2 is this window's confirmation button.
    void confirm() { confirmWith("Command2"); }
};

TEST_F(Art09Test, LoadsTheListOfTheManagementTypeWithItsCaptionAndColours)
{
    struct Case {
        const char *gesatt;
        const char *lisatt;
        const char *caption;
        QColor background;
        QStringList codes;
    };
    // Article 40 has no EAN row and 50 is a delivery article, so neither is in the "M" listing.
    // Article 10 is listed once per EAN row, and the grid background changes with the management
    // type.
    const Case cases[] = {
        {"M", "01", "Consultazione Listino aggiornato al 01/03/2024 LISTINO GENERALE Magazzino ", QColor(0, 255, 249),
         {"10", "10", "20", "60", "30"}},
        {"D", "01", "Consultazione Listino aggiornato al 01/03/2024 LISTINO GENERALE Delivery ", QColor(214, 255, 179),
         {"50"}},
        {"M", "99", "Consultazione Listino aggiornato al   Magazzino ", QColor(0, 255, 249),
         {"10", "10", "20", "60", "30"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        mod().parneg.gesatt = QLatin1String(c.gesatt);
        mod().parneg.lisatt = QLatin1String(c.lisatt);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(m_window->windowTitle(), c.caption);
        EXPECT_EQ(grid()->palette().color(QPalette::Base), c.background);
        EXPECT_EQ(shownCodes(), c.codes);
        EXPECT_TRUE(grid()->isVisible());
        EXPECT_TRUE(m_window->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(m_window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(visibleHeadings(), (QStringList{"Colli", "Codice", "Gruppo", "Sottogruppo", "Ean", "Descrizione", "UM",
                                                  "Imb", "Prezzo", "CEDI"}));
        // Only Colli is typed into; the grid adds no rows to the query.
        EXPECT_EQ(grid()->rowCount(), c.codes.size());
        auto *model = grid()->records();
        // Column 0, Colli, is the only editable column.
        for (int column = 0; column < model->columnCount(); ++column)
            EXPECT_EQ(bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable), column == 0) << column;
        // The layout's widths follow its units: Descrizione 4, Colli 1.
        EXPECT_NEAR(grid()->columnWidth(5), 4 * grid()->columnWidth(0), 4);
        windows().reset();
    }
    // "Uscita" closes it.
    ASSERT_NE(open(), nullptr);
    button("Cmdesc")->click();
    settle();
    EXPECT_EQ(openWindow("art09"), nullptr);
}

TEST_F(Art09Test, TreeAndSearches)
{
    ASSERT_NE(open(), nullptr);
    QStringList nodes;
    for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
        QStringList subs;
        for (int s = 0; s < tree()->topLevelItem(g)->childCount(); ++s)
            subs << tree()->topLevelItem(g)->child(s)->text(0);
        nodes << tree()->topLevelItem(g)->text(0) + QStringLiteral(": ") + subs.join(QLatin1Char(','));
    }
    // CONDIMENTI is absent because its only article has no EAN row. CASA is absent because its
    // article is a delivery one.
    EXPECT_EQ(nodes, (QStringList{"BEVANDE: ACQUE,VARIE", "L'ORTO: ORTAGGI,VARIE"}));

    struct Case {
        const char *what;
        std::function<void()> act;
        QStringList codes;
        QString deslisw, deslisw2;
        QStringList headings = {}; // visible ones; empty: not checked
    };
    // The headings shown after a tree click, which differ from the loading layout: lower-case
    // "ean", plus Iva, Fornitore and Stato.
    const QStringList tenColumns{"Colli", "Codice", "ean", "Descrizione", "UM", "Imb", "Prezzo", "Iva", "Fornitore", "Stato"};
    // The cases build on each other in order. The code box gives 20 for "20.5" and 21 for "20.6",
    // so 20 drops out in the second case. "orto" matches the supplier ORTOFRUTTA and switches the
    // columns to show Fornitore. "0011" matches only 10's second EAN row.
    const Case cases[] = {
        {"code from the start", [&] { enter("codw", ""); }, {"10", "10", "20", "30", "60"}, "", ""},
        {"code not a number", [&] { enter("codw", "abc"); }, {"10", "10", "20", "30", "60"}, "", ""},
        {"code 20.5 starts at 20", [&] { enter("codw", "20.5"); }, {"20", "30", "60"}, "", ""},
        {"code 20.6 starts at 21", [&] { enter("codw", "20.6"); }, {"30", "60"}, "", ""},
        {"supplier", [&] { enter("forw", "orto"); }, {"60"}, "", "",
         {"Colli", "Codice", "Ean", "Descrizione", "UM", "Imb", "Prezzo", "Fornitore", "CEDI"}},
        {"supplier left empty: every supplier", [&] { enter("forw", ""); }, {"10", "10", "20", "30", "60"}, "", ""},
        {"EAN by a part of it", [&] { enter("gruw", "0011"); }, {"10"}, "", ""},
        {"description with an apostrophe", [&] { enter("ricw", "D'OLIVA"); }, {"30"}, "", ""},
        {"group with an apostrophe", [&] { clickNode(QStringLiteral("L'ORTO")); }, {"30", "60"}, "L'ORTO", "", tenColumns},
        {"a search after a tree click keeps its columns", [&] { enter("gruw", "006"); }, {"60"}, "L'ORTO", "",
         tenColumns.mid(0, 9)},
        {"subgroup of two groups", [&] { clickNode(QStringLiteral("BEVANDE"), QStringLiteral("VARIE")); },
         {"20", "30"}, "BEVANDE", "VARIE", tenColumns},
        {"empty description keeps the filter, by description", [&] { enter("ricw", ""); }, {"20", "30"}, "BEVANDE",
         "VARIE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(shownCodes(), c.codes);
        EXPECT_EQ(box("deslisw")->text(), c.deslisw);
        EXPECT_EQ(box("Deslisw2")->text(), c.deslisw2);
        if (!c.headings.isEmpty()) {
            EXPECT_EQ(visibleHeadings(), c.headings);
        }
    }
    EXPECT_EQ(box("ricw")->text(), "");
    // The description box keeps what was typed.
    enter("ricw", "D'OLIVA");
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(box("ricw")->text(), "D'OLIVA");
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(Art09Test, PackagesTypedInTheGridAreStoredWhenTheRowIsLeft)
{
    ASSERT_NE(open(), nullptr);
    // Rows 0 and 1 are article 10 (two EANs).
    auto *model = grid()->records();
    grid()->setCurrentCell(0, 0);
    // Here "2,5" is read as 2.5, unlike art06b's packages box, which stores 2.
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("2,5")));
    EXPECT_FALSE(articleField(10, "colli").isValid()); // not yet: the row is still being edited
    grid()->setCurrentCell(2, 0);
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 2.5);
    // After a refresh every row of the article shows it.
    enter("codw", "10");
    EXPECT_EQ(model->text(0, 0), "2,5");
    EXPECT_EQ(model->text(1, 0), "2,5");

    // Not a number: refused with a message, nothing stored, the row kept.
    typePackages(0, QStringLiteral("abc"));
    EXPECT_EQ(messages().texts(), QStringList{"Attenzione: la quantità \"abc\" non è un numero."});
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 2.5);
    EXPECT_EQ(grid()->currentRow(), 0);
}

TEST_F(Art09Test, ConfirmationWritesOneLinePerArticleAfterTheOrdersLastLine)
{
    struct Case {
        bool headerFirst;
    };
    // The first case has an existing header with four lines; the second has neither header nor
    // lines.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.headerFirst ? "header present" : "header missing");
        if (c.headerFirst) {
            addHeader(2024, 7);
            for (int bns = 1; bns <= 4; ++bns)
                addLine(2024, 7, {.bns = bns, .article = 999999, .unit = "CT", .price = 1, .packages = 1, .size = 1});
        }
        // The customer and the current order are set before the consultation, because a missing
        // header is built from them.
        mod().parneg.codcli = 1;
        mod().parneg.dsccli = QStringLiteral("MARKET ROSSI");
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;
        mod().ordatt.datatt = QDate(2024, 3, 1);
        // The editor open on the order (it writes the header it opens on, so only when there is one).
        QWidget *editor = c.headerFirst ? windows().open(QStringLiteral("ord02")) : nullptr;
        if (c.headerFirst) {
            ASSERT_NE(editor, nullptr);
        }
        setPackages(10, 2); // two EAN rows: one line
        setPackages(20, 1); // only the placeholder EAN, ordered because others qualify
        // Article 30, of supplier OLEIFICIO, gives the last line.
        setPackages(30, 3);
        ASSERT_NE(open(), nullptr);
        confirm();

        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records()[0].text, "Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?");
        EXPECT_EQ(messages().records()[0].title, "Conferma articoli");
        EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages().records()[0].defaultButton, MsgAnswer::No);

        // New lines continue after the last existing line: 5 after four lines, or 1 when the order
        // is empty.
        const int first = c.headerFirst ? 5 : 1;
        ASSERT_EQ(lineCount(2024, 7), first + 2);
        const struct {
            int article;
            double packages, pieces, price, amount;
        } lines[] = {{10, 2, 24, 2, 48}, {20, 1, 6, 3, 18}, {30, 3, 3, 7, 21}};
        for (int i = 0; i < 3; ++i) {
            const int bns = first + i;
            EXPECT_EQ(lineField(2024, 7, bns, "articoli").toInt(), lines[i].article) << bns;
            EXPECT_DOUBLE_EQ(lineField(2024, 7, bns, "quantita").toDouble(), lines[i].packages) << bns;
            EXPECT_DOUBLE_EQ(lineField(2024, 7, bns, "Colli").toDouble(), lines[i].pieces) << bns;
            EXPECT_DOUBLE_EQ(lineField(2024, 7, bns, "prezzo").toDouble(), lines[i].price) << bns;
            EXPECT_DOUBLE_EQ(lineField(2024, 7, bns, "totrig").toDouble(), lines[i].amount) << bns;
            // eanrig comes from ea1art, not codean, so article 20 gets "8000000000020" rather than
            // its placeholder EAN.
            EXPECT_EQ(lineField(2024, 7, bns, "eanrig").toString(), QStringLiteral("80000000000%1").arg(lines[i].article));
        }
        EXPECT_EQ(lineField(2024, 7, first + 2, "desfor").toString(), "OLEIFICIO");
        EXPECT_EQ(lineField(2024, 7, first, "bdator").toDateTime().date(), QDate(2024, 3, 15));
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo WHERE colli IS NOT NULL")), 0);
        // Exactly one header. Either the existing one keeps its 1 March date, or a new one is
        // written with the fields checked below.
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa WHERE anno = 2024 and numero = 7")), 1);
        if (c.headerFirst) {
            EXPECT_EQ(headerField(2024, 7, "dataor").toDateTime().date(), QDate(2024, 3, 1));
        } else {
            EXPECT_EQ(headerField(2024, 7, "dataor").toDateTime().date(), QDate(2024, 3, 15));
            EXPECT_EQ(headerField(2024, 7, "dsccliente").toString(), QStringLiteral("MARKET ROSSI").leftJustified(35));
            EXPECT_EQ(headerField(2024, 7, "codlis").toString(), "01");
            EXPECT_EQ(headerField(2024, 7, "fl3ts").toString(), "I");
            EXPECT_EQ(headerField(2024, 7, "dscsede").toString(), " ");
        }
        // Confirming closes art09, and the open editor reloads to show the appended lines.
        EXPECT_EQ(openWindow("art09"), nullptr);
        // The editor shows the new lines.
        if (editor) {
            EXPECT_EQ(editor->findChild<core::RecordGrid *>(QStringLiteral("flex1"))->records()->dataRows(), first + 2);
        }
        windows().reset();
        messages().clear();
        // Empties both tables so the second case starts without lines or header.
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM movimenti; DELETE FROM testa"));
    }
}

TEST_F(Art09Test, AConfirmationWithoutSelectionOrWithoutOrderWritesNothing)
{
    mod().ordatt.annatt = 2024;
    mod().ordatt.numatt = 7;
    // Packages only on the placeholder EAN's rows.
    setPackages(20, 1);
    ASSERT_NE(open(), nullptr);
    confirm();
    // The only packages belong to an article whose sole EAN row is the placeholder. This counts as
    // no selection, so the window stays open and nothing is written.
    EXPECT_EQ(messages().texts().last(), "ATTENZIONE !!! Non è stata fatta nessuna selezione !!!");
    EXPECT_EQ(messages().records().last().icon, MsgIcon::Information);
    EXPECT_NE(openWindow("art09"), nullptr);
    EXPECT_EQ(lineCount(2024, 7), 0);

    // No current order: the counter message, the window closes, the packages stay.
    mod().ordatt.numatt = 0;
    setPackages(10, 2);
    messages().clear();
    confirm();
    EXPECT_EQ(messages().texts().last(),
              "ATTENZIONE !!! i dati dell'ordine non possono essere registrati perchè manca l'attivazione del "
              "numeratore.Cliccare su Tabelle/Numeratori/Crea Numeratori/OK .Il programma deve dare il seguente "
              "messaggio: I NUMERATORI PER IL NUOVO ANNO SONO STATI CREATI");
    // Without a current order, neither header nor lines are written, art09 closes and colli stays
    // 2 for a later attempt.
    EXPECT_EQ(messages().records().last().icon, MsgIcon::Critical);
    EXPECT_EQ(openWindow("art09"), nullptr);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 0);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 2);

    // A No leaves every column of the query in force for the searches that follow.
    ASSERT_NE(open(), nullptr);
    // The queued No answers the confirmation question. sqlsel2 then holds the plain query, so the
    // next search's source includes tipges.
    messages().pushAnswer(MsgAnswer::No);
    button("Command2")->click();
    EXPECT_EQ(mod().sqlgri.sqlsel2, "select * from doppio ");
    enter("codw", "60");
    EXPECT_TRUE(grid()->records()->source().columnNames().contains(QStringLiteral("tipges")));
}

TEST_F(Art09Test, ThePressOverTheRowSelectorOpensTheCard)
{
    ASSERT_NE(open(), nullptr);
    const int row = 2; // article 20
    // Pressing and releasing over a cell only selects article 20 in codsel. No card opens and the
    // grid stays enabled.
    const QPoint overCell = grid()->visualRect(grid()->records()->index(row, 3)).center();
    mouseOn(grid()->viewport(), QEvent::MouseButtonPress, overCell);
    mouseOn(grid()->viewport(), QEvent::MouseButtonRelease, overCell);
    EXPECT_EQ(mod().artsel.codsel, 20);
    EXPECT_EQ(openWindow("art03"), nullptr);
    EXPECT_TRUE(grid()->isEnabled());

    QHeaderView *selector = grid()->verticalHeader();
    const int cardRow = 3; // article 60
    // Pressing the row selector, 5 pixels into row 3's section, opens the card for article 60 and
    // disables the grid until the card is closed.
    const QPoint overSelector(selector->width() / 2, selector->sectionViewportPosition(cardRow) + 5);
    mouseOn(selector->viewport(), QEvent::MouseButtonPress, overSelector);
    EXPECT_NE(openWindow("art03"), nullptr);
    EXPECT_FALSE(grid()->isEnabled());
    // The card read the article, then cleared codsel.
    EXPECT_EQ(openWindow("art03")->findChild<QLineEdit *>(QStringLiteral("codarw"))->text(), "60");

    // Leaving closes the EAN list the card opened; the card stays.
    mod().artsel.artean = 60;
    ASSERT_NE(windows().open(QStringLiteral("aggean")), nullptr);
    button("Cmdesc")->click();
    settle();
    EXPECT_EQ(openWindow("aggean"), nullptr);
    EXPECT_NE(openWindow("art03"), nullptr);
}

} // namespace
} // namespace brex::consultation::test
