// The price-list ordering grid art07, opened from the order editor's "Listino": the grid and its marks,
// packages typed against articles, searches, the price sort, and the confirmation that writes the lines of
// the open order with the site's mark-up and gives the editor back.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "core/record_grid.h"
#include "orders/pricelist_order.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

// Grid columns (from 1).
constexpr int kPackages = 1, kOrdered = 2, kCode = 3, kDescription = 4, kPrice = 7;

struct Article {
    int code;
    const char *description;
    double price;
    double size;
    double offer = 0;
    const char *marchio = "S";
    const char *tipges = "M";
    const char *ean = "";
    int offerMark = 0;
};

class Art07Test : public OrderWindowTest {
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        addStoreRecord();
        addHeader(2024, 7);
        addArticleRow({.code = 10, .description = "ACQUA", .price = 2.0, .size = 12, .ean = "8000000000010"});
        addArticleRow({.code = 20, .description = "BIRRA", .price = 3.0, .size = 6, .offer = 1.5, .ean = "8000000000020", .offerMark = 1});
        addArticleRow({.code = 30, .description = "CAFFE", .price = 5.0, .size = 10, .marchio = "N"});
        addArticleRow({.code = 40, .description = "L'OLIO DI OLIVA", .price = 7.0, .size = 1, .offer = -1});
        addArticleRow({.code = 50, .description = "DETERSIVO", .price = 4.0, .size = 4, .tipges = "X"});
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 20}, {"eanare", "8000000000020"}});
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 40}, {"eanare", "8076543210987"}});
        addLine(2024, 7, {.bns = 1, .article = 10, .unit = "CT", .price = 2, .packages = 1, .size = 12});
        addLine(2024, 7, {.bns = 2, .article = 40, .unit = "CT", .price = 7, .packages = 2, .size = 1});
    }

    static void addArticleRow(const Article &a)
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", a.code}, {"desart", a.description}, {"umart", "CT"}, {"imbart", a.size},
                            {"przart", a.price}, {"przoff", a.offer}, {"ivart", 10}, {"tipges", a.tipges},
                            {"marchio", a.marchio}, {"ea1art", a.ean}, {"desgru", "BEVANDE"}, {"fl1art", a.offerMark}});
    }

    // The editor on order 7 of 2024, then its "Listino" button with the site's mark-up set.
    QWidget *openFromEditor(int markup = 10)
    {
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;
        mod().ordatt.datatt = QDate(2024, 3, 1);
        m_editor = platform::windows().open(QStringLiteral("ord02"));
        EXPECT_NE(m_editor, nullptr);
        if (!m_editor)
            return nullptr;
        mod().parneg.ricsed = qint16(markup); // as a site choice in the editor sets it
        m_editor->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        m_window = openWindow("art07");
        EXPECT_NE(m_window, nullptr);
        if (m_window)
            QApplication::setActiveWindow(m_window);
        return m_window;
    }
    core::RecordGrid *grid() const { return m_window->findChild<core::RecordGrid *>(QStringLiteral("flex1")); }
    // A cell of an article's row (column from 1), for its look.
    QModelIndex at(int code, int gridColumn) const { return grid()->model()->index(rowOf(code) - 1, gridColumn - 1); }
    static bool bold(const QModelIndex &cell) { return cell.data(Qt::FontRole).value<QFont>().bold(); }
    static QColor colour(const QModelIndex &cell, int role = Qt::ForegroundRole) { return cell.data(role).value<QColor>(); }
    QPushButton *listino() const { return m_editor->findChild<QPushButton *>(QStringLiteral("Command1")); }
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 1; r <= grid()->rowCount(); ++r)
            codes << cellText(grid(), r, kCode);
        return codes;
    }
    int rowOf(int code) const { return int(shownCodes().indexOf(QString::number(code))) + 1; }

    // Packages typed against an article: its quantity cell, then the keys.
    void typePackages(int code, const QString &text)
    {
        const int row = rowOf(code);
        ASSERT_GT(row, 0);
        clickCell(grid(), row, kPackages);
        typeText(box("quanw"), text);
    }

    QWidget *m_editor = nullptr;
};

TEST_F(Art07Test, OpensOnTheWarehouseArticlesWithTheArticlesAlreadyOrderedMarked)
{
    // Unsent lines of the year: article 10 in two orders (the one met last counts), 30 in a sent line.
    addLine(2024, 3, {.bns = 1, .article = 10, .unit = "CT", .price = 2, .packages = 4});
    addLine(2024, 4, {.bns = 1, .article = 10, .unit = "CT", .price = 2, .packages = 5});
    addLine(2023, 9, {.bns = 1, .article = 20, .unit = "CT", .price = 2, .packages = 8}); // another year
    addLine(2024, 5, {.bns = 1, .article = 30, .unit = "CT", .price = 2, .packages = 6});
    brex::test::execRaw(kDb, QStringLiteral("UPDATE movimenti SET bflag3 = -1 WHERE bnumer = 5"));
    brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET quantiuo = 9 WHERE codart = 50"));

    ASSERT_NE(openFromEditor(), nullptr);
    EXPECT_EQ(m_window->windowTitle(), "Immissione Ordine");
    EXPECT_EQ(box("deslisw")->text(), "LISTINO GENERALE");
    EXPECT_EQ(listino()->text(), "Attendere");
    EXPECT_FALSE(m_editor->isEnabled());

    // Warehouse articles only, by description; the grid's heading names the query's columns.
    EXPECT_EQ(shownCodes(), (QStringList{"10", "20", "30", "40"}));
    QStringList headings;
    for (int c = 0; c < grid()->columnCount(); ++c)
        headings << grid()->heading(c);
    EXPECT_EQ(headings, (QStringList{"Colli", "Ord", "Codice", "Descrizione", "UnitaM", "Imballo", "Prezzo", "Iva",
                                     "Gruppo", "Ean", "Fornitore", "marchio", "Off", "przoff"}));

    EXPECT_DOUBLE_EQ(articleField(10, "quantiuo").toDouble(), 5);
    EXPECT_DOUBLE_EQ(articleField(20, "quantiuo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(articleField(30, "quantiuo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(articleField(50, "quantiuo").toDouble(), 0); // old marks cleared
    EXPECT_DOUBLE_EQ(articleField(40, "quantiuo").toDouble(), 2);  // the open order's own line counts too

    // Ordered: bold red on yellow; on offer: code, description and price bold blue.
    const QModelIndex ordered = at(10, kOrdered);
    EXPECT_EQ(ordered.data().toString(), "5");
    EXPECT_TRUE(bold(ordered));
    EXPECT_EQ(colour(ordered), QColor(Qt::red));
    EXPECT_EQ(colour(ordered, Qt::BackgroundRole), QColor(Qt::yellow));
    EXPECT_EQ(colour(at(10, kDescription)), QColor(Qt::red));
    for (int column : {kCode, kDescription, kPrice}) {
        EXPECT_TRUE(bold(at(20, column)));
        EXPECT_EQ(colour(at(20, column)), QColor(Qt::blue));
    }
    EXPECT_FALSE(bold(at(30, kDescription)));
}

TEST_F(Art07Test, ConfirmingWritesOneLinePerArticleWithTheSitesMarkUpAndGivesTheEditorBack)
{
    ASSERT_NE(openFromEditor(10), nullptr);
    typePackages(10, QStringLiteral("3"));  // 2.00 + 10 % = 2.20, 12 pieces a package
    typePackages(20, QStringLiteral("2"));  // on offer at 1.50
    typePackages(30, QStringLiteral("1"));  // may not be available
    typePackages(40, QStringLiteral("4"));  // offer price below 0: the mark-up price
    EXPECT_DOUBLE_EQ(articleField(10, "colli").toDouble(), 3);

    m_window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    EXPECT_EQ(messages().texts(),
              QStringList{"Attenzione !!!  Questo prodotto CAFFE potrebbe non  essere disponibile o non ordinabile "
                          "a Magazzino"});
    EXPECT_EQ(messages().records()[0].icon, platform::MsgIcon::None);

    // After the order's lines 1 and 2, in the order of the articles.
    ASSERT_EQ(lineCount(2024, 7), 6);
    EXPECT_EQ(lineField(2024, 7, 3, "articoli").toInt(), 10);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "prezzo").toDouble(), 2.2);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "quantita").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "Colli").toDouble(), 36);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "imballo").toDouble(), 12);
    EXPECT_EQ(lineField(2024, 7, 3, "unitam").toString(), "CT");
    EXPECT_EQ(lineField(2024, 7, 3, "eanrig").toString(), "8000000000010");
    EXPECT_EQ(lineField(2024, 7, 3, "desgru").toString(), "BEVANDE");
    EXPECT_EQ(lineField(2024, 7, 3, "descrizione").toString(), "ACQUA");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "iva").toDouble(), 10);
    EXPECT_EQ(lineField(2024, 7, 3, "bdator").toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(lineField(2024, 7, 4, "articoli").toInt(), 20);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 4, "prezzo").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 4, "Colli").toDouble(), 12);
    EXPECT_EQ(lineField(2024, 7, 5, "articoli").toInt(), 30);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 5, "prezzo").toDouble(), 5.5);
    EXPECT_EQ(lineField(2024, 7, 6, "articoli").toInt(), 40);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 6, "prezzo").toDouble(), 7.7);

    // Packages cleared; the window closed; the editor usable, its button back, its totals recomputed.
    for (int code : {10, 20, 30, 40})
        EXPECT_FALSE(articleField(code, "colli").isValid()) << code;
    EXPECT_EQ(openWindow("art07"), nullptr);
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_EQ(listino()->text(), "Listino");
    EXPECT_NE(listino()->palette().color(QPalette::Button), QColor(Qt::yellow));
    // 24 + 14 (the first lines) + 79.20 + 18 + 55 + 30.80 = 221.00
    EXPECT_EQ(m_editor->findChild<QLineEdit *>(QStringLiteral("txtimp"))->text(), "221,00");
    EXPECT_EQ(m_editor->findChild<core::RecordGrid *>(QStringLiteral("flex1"))->rowCount(), 6);
    EXPECT_EQ(mod().ordatt.numrig, 6);
}

TEST_F(Art07Test, ConfirmingWithoutPackagesWritesNothingAndClosesTheWindow)
{
    ASSERT_NE(openFromEditor(), nullptr);
    // Typed before any row of this window was chosen: nothing is written anywhere.
    mod().rigflx = 1;
    mod().colflx = 1;
    mod().artsel.codsel = 10;
    typeText(box("quanw"), QStringLiteral("5"));
    EXPECT_FALSE(articleField(10, "colli").isValid());

    m_window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].text, "Attenzione !!!   Non è stato selezionato alcun prodotto.");
    EXPECT_EQ(messages().records()[0].icon, platform::MsgIcon::None);
    EXPECT_EQ(openWindow("art07"), nullptr);
    EXPECT_EQ(lineCount(2024, 7), 2);
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_EQ(listino()->text(), "Listino");
}

TEST_F(Art07Test, TypedPackagesFollowEachKeyAndStayUntilConfirmed)
{
    ASSERT_NE(openFromEditor(), nullptr);
    const int row = rowOf(20);
    clickCell(grid(), row, kPackages);
    EXPECT_EQ(mod().rigflx, row);
    EXPECT_EQ(mod().artsel.codsel, 20);
    typeText(box("quanw"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 1);
    typeText(box("quanw"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 12);
    EXPECT_EQ(cellText(grid(), row, kPackages), "12");
    // Deleting back to empty keeps the last value; letters change nothing.
    pressKey(box("quanw"), Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 1);
    pressKey(box("quanw"), Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 1);
    typeText(box("quanw"), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(articleField(20, "colli").toDouble(), 1);

    // "Uscita" keeps the packages for the next time, when the article comes first.
    m_window->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    settle();
    EXPECT_EQ(openWindow("art07"), nullptr);
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_EQ(listino()->text(), "Listino");
    EXPECT_EQ(lineCount(2024, 7), 2);
    listino()->click();
    m_window = openWindow("art07");
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(shownCodes().first(), "20");

    // 0 takes the article out of the next confirmation.
    clickCell(grid(), 1, kPackages);
    typeText(box("quanw"), QStringLiteral("0"));
    m_window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    EXPECT_EQ(messages().texts(), QStringList{"Attenzione !!!   Non è stato selezionato alcun prodotto."});
}

TEST_F(Art07Test, SearchesByDescriptionAndEanAndThePriceSort)
{
    ASSERT_NE(openFromEditor(), nullptr);
    // A description with an apostrophe is searched as typed, as often as Enter is pressed.
    typeText(box("ricw"), QStringLiteral("l'olio"));
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(shownCodes(), QStringList{"40"});
    EXPECT_EQ(box("ricw")->text(), "l'olio");
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(shownCodes(), QStringList{"40"});
    // Wildcards typed are plain characters.
    box("ricw")->setText(QStringLiteral("*"));
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_TRUE(shownCodes().isEmpty());
    box("ricw")->clear();
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(shownCodes(), (QStringList{"10", "20", "30", "40"}));

    // By a part of an EAN of the EAN map; an EAN nobody has shows nothing.
    typeText(box("codw"), QStringLiteral("65432"));
    EXPECT_EQ(box("codw")->styleSheet(), "background-color: yellow;");
    pressKey(box("codw"), Qt::Key_Return);
    EXPECT_EQ(shownCodes(), QStringList{"40"});
    EXPECT_EQ(mod().artapp, 40);
    box("codw")->setText(QStringLiteral("12'3"));
    pressKey(box("codw"), Qt::Key_Return);
    EXPECT_TRUE(shownCodes().isEmpty());
    EXPECT_TRUE(messages().records().isEmpty());

    // The heading "Prezzo": descending first, then ascending.
    box("ricw")->clear();
    pressKey(box("ricw"), Qt::Key_Return);
    grid()->horizontalHeader()->sectionClicked(kPrice - 1);
    EXPECT_EQ(shownCodes(), (QStringList{"40", "30", "20", "10"}));
    EXPECT_EQ(mod().sqlgri.verord.str(), "DESC");
    grid()->horizontalHeader()->sectionClicked(kPrice - 1);
    EXPECT_EQ(shownCodes(), (QStringList{"10", "20", "30", "40"}));
    EXPECT_EQ(mod().sqlgri.verord.str(), "ASC ");
}

TEST_F(Art07Test, ThePriceOfALine)
{
    struct Case {
        double list;
        int markup;
        double offer;
        double expected;
    };
    const Case cases[] = {{2.00, 10, 0, 2.20}, {2.00, 10, 1.50, 1.50}, {2.00, 10, -1, 2.20}, {3.33, 0, 0, 3.33},
                          {1.99, 15, 0, 2.2885}};
    for (const Case &c : cases)
        EXPECT_EQ(orderedPrice(Currency::fromDouble(c.list), c.markup, c.offer), Currency::fromDouble(c.expected))
            << c.list << " " << c.markup << " " << c.offer;
    EXPECT_EQ(nextPriceDirection(QString(4, QChar(u'\0'))), "DESC");
    EXPECT_EQ(nextPriceDirection(QStringLiteral("DESC")), "ASC ");
    EXPECT_EQ(nextPriceDirection(QStringLiteral("ASC ")), "DESC");
}

// A price list of a few thousand articles behaves as the small one: the marks of rows far down, packages typed
// against one of them, and a search.
TEST_F(Art07Test, ThousandsOfArticlesAreMarkedTypedAndSearchedAsAFew)
{
    // Articles 1000..3999, "ARTICOLO 1000" ...; every seventh on offer.
    brex::test::execRaw(kDb, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
        "INSERT INTO articolo (codart, desart, umart, imbart, przart, przoff, ivart, tipges, marchio, ea1art, desgru, fl1art) "
        "SELECT i, 'ARTICOLO ' || i, 'PZ', 6, 1.5, 0, 22, 'M', 'S', '80' || i, 'VARIE', CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END FROM n"));
    addLine(2024, 7, {.bns = 3, .article = 3998, .unit = "PZ", .price = 1.5, .packages = 4, .size = 6});
    brex::test::execRaw(kDb, QStringLiteral("UPDATE movimenti SET bflag3 = 0"));
    ASSERT_NE(openFromEditor(), nullptr);
    ASSERT_EQ(grid()->rowCount(), 3004);

    // Marks far down: 3997 is on offer (7 x 571), 3998 is in an unsent line, 3999 has neither.
    EXPECT_EQ(rowOf(3999), 3001); // after ACQUA and the other generated articles
    for (int column : {kCode, kDescription, kPrice})
        EXPECT_EQ(colour(at(3997, column)), QColor(Qt::blue)) << column;
    EXPECT_TRUE(bold(at(3998, kOrdered)));
    EXPECT_EQ(colour(at(3998, kOrdered), Qt::BackgroundRole), QColor(Qt::yellow));
    EXPECT_EQ(colour(at(3998, kDescription)), QColor(Qt::red));
    EXPECT_FALSE(bold(at(3999, kDescription)));
    EXPECT_FALSE(bold(at(3999, kOrdered)));

    // Packages typed against the last row: its cell and its article, nothing else.
    typePackages(3999, QStringLiteral("25"));
    EXPECT_EQ(cellText(grid(), 3001, kPackages), "25");
    EXPECT_DOUBLE_EQ(articleField(3999, "colli").toDouble(), 25);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM articolo WHERE colli <> 0")), 1);

    // A search finds the one article, marks and all; then the whole list again, the typed article first.
    typeText(box("ricw"), QStringLiteral("articolo 3997"));
    pressKey(box("ricw"), Qt::Key_Return);
    EXPECT_EQ(shownCodes(), QStringList{"3997"});
    EXPECT_TRUE(bold(at(3997, kDescription)));
    EXPECT_EQ(colour(at(3997, kDescription)), QColor(Qt::blue));
    m_window->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    settle();
    listino()->click();
    m_window = openWindow("art07");
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(grid()->rowCount(), 3004);
    EXPECT_EQ(shownCodes().first(), "3999");
    EXPECT_EQ(cellText(grid(), 1, kPackages), "25");
    EXPECT_TRUE(messages().records().isEmpty());
}

} // namespace
} // namespace brex::orders::test
