// The inventory grid editors ord08b (priced from the store program's articles) and ord08a (from the program's
// own articles), driven offscreen on a real inventory database.

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "inventory/inventory_grid.h"
#include "inventory/ord08b.h"
#include "shop/article_pickers.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::inventory {
namespace {

using platform::MsgAnswer;
using platform::MsgIcon;
using platform::windows;

// Inventory database the fixture installs; SetUp points the program's inventory path at it and
// stored() opens it directly, so the assertions read what the windows wrote.
const QString kInv = QStringLiteral("C:\\Brex\\datinv.mdb");
// Articles database of the store program. It is installed with the Articles schema and named by
// the external-articles setting, which ord08b reads to price a row.
const QString kArticles = QStringLiteral("C:\\Trav\\articoli.mdb");
// Main database, set as the program's data path; only the ord08a test installs it and fills its
// articolo and codean tables.
const QString kMain = QStringLiteral("C:\\Brex\\dati.mdb");

// Each test starts with fresh inventory and articles databases, the month 2024/5 selected and
// three articles: A1 fully priced, A2 with no description or discounts, and A3 with no unit.
class GridEditorTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installInventoryDatabase();
        mod().perfil.perinv = kInv;
        mod().perfil.perdat = kMain;
        test::installDatabase(kArticles, db::SchemaKind::Articles);
        platform::setSetting(QLatin1String(shop::kExternalArticlesKey), kArticles);
        // 100 less 10% less 5% = 85,50.
        article("A1", "8001234567890", "CAFFE MOKA", 100.0, 10, QVariant(), 5, "PZ", 22);
        // A2 has no discounts, so its price stays 2,5, and an empty description, which the row
        // check still accepts.
        article("A2", "8000000000017", "", 2.5, QVariant(), QVariant(), QVariant(), "KG", 10);
        // A3's empty unit is what the row check refuses with kNoUnitText.
        article("A3", "8000000000024", "SENZA UNITA", 1.0, QVariant(), QVariant(), QVariant(), "", 4);
        // The window opens on the selected year and month: they show in annow and mesew, and every
        // stored row gets 2024/5.
        mod().ordatt.annsel = 2024;
        mod().ordatt.messel = 5;
    }
    void TearDown() override
    {
        // Closing the windows and dropping cached connections keeps one test's windows and
        // database handles out of the next.
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // The discounts are QVariants so a test can leave them null, as A2 and A3 do; IDArticolo is
    // the key typed in the grid's Ean column, and codice is the EAN that gets stored.
    static void article(const char *id, const char *ean, const char *desc, double cost, QVariant a, QVariant s1,
                        QVariant s2, const char *um, int iva)
    {
        test::addRow(kArticles, QStringLiteral("articoli"),
                     {{"IDArticolo", id}, {"codice", ean}, {"Descrizione", desc}, {"costo", cost}, {"scontoa", a},
                      {"sconto1", s1}, {"sconto2", s2}, {"Unità_misura", um}, {"iva", iva}});
    }
    // ns is the line number within the year and month; totrig is a QVariant so a row can have no
    // amount at all, which the totals test relies on.
    static void count(int anno, int mese, QVariant ns, const char *ean, const char *desc, double qty, QVariant totrig)
    {
        test::addRow(kInv, QStringLiteral("inventario"),
                     {{"anno", anno}, {"mese", mese}, {"ns", ns}, {"ean", ean}, {"descrizione", desc},
                      {"quantita", qty}, {"totrig", totrig}});
    }
    // Rows of the table, each as "anno/mese/ns ean|descrizione|quantita|unitam|imballo|prezzo|iva|totrig|Colli".
    static QStringList stored(const QString &where = QStringLiteral("1 = 1"))
    {
        // Rows come sorted by anno, mese and ns, so expectations are written in that order, and
        // where is pasted into the SQL as is. Each field goes through db::displayText, so numbers
        // read with a decimal comma (85,5) and unset fields read empty.
        db::DataSource s;
        s.setDatabaseName(kInv);
        s.setRecordSource(QStringLiteral("SELECT * FROM inventario WHERE ") + where + QStringLiteral(" ORDER BY anno, mese, ns"));
        s.refresh();
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r) {
            QStringList f;
            for (const char *c : {"ean", "descrizione", "quantita", "unitam", "imballo", "prezzo", "iva", "totrig", "Colli"})
                f << db::displayText(s.value(r, QLatin1String(c)));
            out << db::displayText(s.value(r, QStringLiteral("anno"))) + QLatin1Char('/') +
                       db::displayText(s.value(r, QStringLiteral("mese"))) + QLatin1Char('/') +
                       db::displayText(s.value(r, QStringLiteral("ns"))) + QLatin1Char(' ') + f.join(QLatin1Char('|'));
        }
        return out;
    }

    // The window is opened through the registry by name. This uses EXPECT_NE rather than ASSERT
    // because an ASSERT cannot return a value, so callers repeat the check with ASSERT_NE before
    // using the window.
    InventoryGridWindow *open(const char *name = "ord08b")
    {
        auto *w = windows().open<InventoryGridWindow>(QLatin1String(name));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QTableView *grid(QWidget *w) { return w->findChild<QTableView *>(QStringLiteral("DBGrid1")); }
    static QAbstractItemModel *model(QWidget *w) { return grid(w)->model(); }
    // Reads every model row, including the trailing new-row line, which is why the expected lists
    // end with an empty entry.
    static QStringList column(QWidget *w, int c)
    {
        QStringList values;
        for (int r = 0; r < model(w)->rowCount(); ++r)
            values << model(w)->data(model(w)->index(r, c)).toString();
        return values;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static void click(QWidget *w, const char *name) { w->findChild<QPushButton *>(QLatin1String(name))->click(); }

    // Types into a cell through the grid's own editor, as the user does.
    static void typeCell(QWidget *w, int row, int column, const QString &text)
    {
        QTableView *g = grid(w);
        const QModelIndex index = g->model()->index(row, column);
        // Making the cell current before edit() means a later move away from it has Qt's view
        // commit this editor.
        g->setCurrentIndex(index);
        g->edit(index);
        QLineEdit *editor = nullptr;
        // Among the line edits in the viewport, the visible one is taken as the editor just
        // opened; a hidden one left from an earlier cell is skipped.
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        // An ASSERT in a void helper only leaves the helper; the calling test goes on and fails on
        // its own checks.
        ASSERT_NE(editor, nullptr);
        // setText changes only the editor; the model gets the value when the view commits it on
        // the next change of current cell.
        editor->setText(text);
    }
    // Types a row into the new-row line (quantity may be empty) and leaves it with Down.
    static void typeNewRow(QWidget *w, const QString &quantity, const QString &ean)
    {
        w->activateWindow();
        // The model's last row is the empty new-row line, so typing there adds a row.
        const int line = model(w)->rowCount() - 1;
        typeCell(w, line, kColEan, ean);
        // An empty quantity is left untyped, so the row reaches the check with no quantity, as the
        // "no quantity" case needs.
        if (!quantity.isEmpty())
            typeCell(w, line, kColQuantita, quantity);
        // Moving down changes the current row, and Qt's view then commits the open editor and
        // submits the model; this is when the row is checked and written.
        QTest::keyClick(grid(w), Qt::Key_Down);
    }
};

TEST_F(GridEditorTest, ListsTheMonthByLineNumberWithItsHeadingsLocksAndWidths)
{
    // Rows are added out of line order and spread over other months and years. Only 2024/5 is
    // listed, ordered by ns (PRIMA is ns 1), followed by the empty new-row line.
    count(2024, 5, 2, "8000000000031", "SECONDA", 4, 8.0);
    count(2024, 5, 1, "8000000000048", "PRIMA", 2, 5.0);
    count(2024, 6, 1, "8000000000055", "ALTRO MESE", 1, 1.0);
    count(2023, 5, 1, "8000000000062", "ALTRO ANNO", 1, 1.0);
    auto *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Inventario - Mercatore"));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(box(w, "annow")->text(), QStringLiteral("2024"));
    EXPECT_EQ(box(w, "mesew")->text(), QStringLiteral("5"));
    EXPECT_EQ(column(w, kColDescrizione), (QStringList{"PRIMA", "SECONDA", ""}));
    QStringList headings;
    for (int c = 0; c < model(w)->columnCount(); ++c)
        headings << model(w)->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Quantita", "Ean", "Descrizione", "UM", "Imballo", "Prezzo ", "Iva", "totrig",
                                     "Pezzi", "Anno", "Mese", "ns"}));
    // Columns 3, 4, 7, 8 and 9 (UM, Imballo, totrig, Pezzi, Anno) are read-only on a stored row;
    // all the others, Mese and ns included, are editable.
    for (int c = 0; c < 12; ++c) {
        const bool editable = model(w)->flags(model(w)->index(0, c)) & Qt::ItemIsEditable;
        EXPECT_EQ(editable, !(c == 3 || c == 4 || c == 7 || c == 8 || c == 9)) << c;
    }
    const double dpi = grid(w)->logicalDpiX();
    // Widths are given in twips, 1440 to the inch: 4100 twips at 96 dpi is qRound(273.33) = 273
    // pixels.
    EXPECT_EQ(grid(w)->columnWidth(2), qRound(4100 * dpi / 1440.0));
    // numrig ends at 2 after the month's two lines are loaded.
    EXPECT_EQ(mod().ordatt.numrig, 2);
}

TEST_F(GridEditorTest, AnAcceptedRowIsFilledPricedAndNumberedAfterTheMonthsLastLine)
{
    auto *w = open();
    ASSERT_NE(w, nullptr);
    // A1 at 3 pieces: 100 less 10% and 5% is 85,50, and times 3 that is 256,50. The description
    // comes padded to 30 characters, Imballo is 1, Colli repeats the quantity, and the first row
    // of an empty month gets ns 1.
    typeNewRow(w, QStringLiteral("3"), QStringLiteral("A1"));
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_EQ(stored(), (QStringList{"2024/5/1 8001234567890|" + QStringLiteral("CAFFE MOKA").leftJustified(30) +
                                     "|3|PZ|1|85,5|22|256,5|3"}));
    // A2 at 2 pieces: 2 × 2,50 = 5, numbered 2 after the first row.
    typeNewRow(w, QStringLiteral("2"), QStringLiteral("A2"));
    // An empty description passes the check (it is 30 blanks there); the grid stores a blank cell as empty.
    EXPECT_EQ(stored().value(1), "2024/5/2 8000000000017||2|KG|1|2,5|10|5|2");
    EXPECT_EQ(mod().ordatt.numrig, 2);
}

TEST_F(GridEditorTest, TheRowCheckRefusesWithItsMessageAndKeepsTheRowInEditing)
{
    // Each case gives the typed quantity and key, the expected message text and icon, and the
    // description the key lookup leaves in the row.
    struct Case {
        const char *name;
        const char *quantity;
        const char *ean;
        const char *message;
        MsgIcon icon;
        const char *filledDescription;
    };
    // The lookup fills the description before the check refuses, so only the unknown key leaves it
    // empty; only the missing quantity is shown with the critical icon.
    const Case cases[] = {
        {"unknown key", "3", "ZZ", kArticleNotFoundText, MsgIcon::None, ""},
        {"no quantity", "", "A1", kNoQuantityText, MsgIcon::Critical, "CAFFE MOKA"},
        {"no unit", "1", "A3", kNoUnitText, MsgIcon::None, "SENZA UNITA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        // A fresh window per case, closed at the end, so one refused row does not carry over to
        // the next case.
        auto *w = open();
        ASSERT_NE(w, nullptr);
        const int line = model(w)->rowCount() - 1;
        typeNewRow(w, QLatin1String(c.quantity), QLatin1String(c.ean));
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QLatin1String(c.message));
        EXPECT_EQ(messages().records().at(0).icon, c.icon);
        // A refused row writes nothing, and numrig stays 0.
        EXPECT_TRUE(stored().isEmpty());
        EXPECT_EQ(grid(w)->currentIndex().row(), line); // still on the refused row
        EXPECT_EQ(model(w)->data(model(w)->index(line, kColDescrizione)).toString().trimmed(),
                  QLatin1String(c.filledDescription));
        EXPECT_EQ(mod().ordatt.numrig, 0);
        // Abandoning the row's changes leaves the grid usable.
        w->model()->revertRow();
        w->close();
    }
}

TEST_F(GridEditorTest, ChangingATerminalRowLooksItsEanUpAsAnArticleKey)
{
    // This stored row keeps an EAN in its Ean column. When only its quantity changes,
    // 8001234567890 is looked up as an article key; no article has that key (A1's key is "A1"), so
    // the row is refused and stays current.
    count(2024, 5, 7, "8001234567890", "AAA Articolo non Trovato !!!!", 1, QVariant());
    auto *w = open();
    typeCell(w, 0, kColQuantita, QStringLiteral("5"));
    QTest::keyClick(grid(w), Qt::Key_Down);
    ASSERT_EQ(messages().records().size(), 1) << messages().texts().join(u'\n').toStdString();
    EXPECT_EQ(messages().records().at(0).text, QLatin1String(kArticleNotFoundText));
    EXPECT_EQ(grid(w)->currentIndex().row(), 0);
    // Typed as the key, the same row is priced and takes the next number.
    typeCell(w, 0, kColEan, QStringLiteral("A1"));
    QTest::keyClick(grid(w), Qt::Key_Down);
    // 5 × 85,50 = 427,50, and ns moves from 7 to 8.
    EXPECT_EQ(stored(), (QStringList{"2024/5/8 8001234567890|" + QStringLiteral("CAFFE MOKA").leftJustified(30) +
                                     "|5|PZ|1|85,5|22|427,5|5"}));
}

TEST_F(GridEditorTest, WithoutTheArticlesSettingAWriteIsRefusedWithItsMessage)
{
    // With the external-articles setting cleared, accepting a row shows the missing-setting text
    // and writes nothing.
    platform::setSetting(QLatin1String(shop::kExternalArticlesKey), QString());
    auto *w = open();
    typeNewRow(w, QStringLiteral("1"), QStringLiteral("A1"));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, shop::externalArticlesMissingText());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(GridEditorTest, TheGenericEditorPricesFromTheOwnArticlesAndRefusesUnknownCodes)
{
    test::installMainDatabase();
    // ord08a prices from the main database: codean maps a typed EAN to codart, and articolo
    // supplies the description, unit, price and VAT. Code 999 is in codean but has no articolo
    // row, so it is refused like the unknown 777.
    test::addRow(kMain, QStringLiteral("articolo"),
                 {{"codart", 500}, {"desart", "ACQUA"}, {"umart", "CF"}, {"przart", 3.2}, {"ivart", 4},
                  {"ea1art", "8000000000500"}});
    test::addRow(kMain, QStringLiteral("codean"), {{"codare", 500}, {"eanare", "8000000000501"}});
    test::addRow(kMain, QStringLiteral("codean"), {{"codare", 999}, {"eanare", "8000000000999"}});
    auto *w = open("ord08a");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Inventario - Generico"));
    // ord08a has no codw search box, and its grid starts with the Colli column.
    EXPECT_EQ(box(w, "codw"), nullptr);
    EXPECT_EQ(model(w)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Colli"));
    for (const char *ean : {"8000000000777", "8000000000999"}) {
        SCOPED_TRACE(ean);
        messages().clear();
        typeNewRow(w, QStringLiteral("2"), QLatin1String(ean));
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QLatin1String(kArticleNotFoundText));
        // Reverting drops the refused row, so the next EAN goes into a clean new-row line.
        w->model()->revertRow();
    }
    messages().clear();
    typeNewRow(w, QStringLiteral("2"), QStringLiteral("8000000000501"));
    EXPECT_TRUE(messages().records().isEmpty());
    // The typed EAN 8000000000501 is stored as the article's own ea1art 8000000000500; 2 × 3,20 =
    // 6,40.
    EXPECT_EQ(stored(), (QStringList{"2024/5/1 8000000000500|" + QStringLiteral("ACQUA").leftJustified(30) +
                                     "|2|CF|1|3,2|4|6,4|2"}));
}

TEST_F(GridEditorTest, SearchesPositionFromTheTypedKeyInItsOrderAndKeepTheMonth)
{
    count(2024, 5, 1, "8003", "BIRRA", 1, 1.0);
    count(2024, 5, 2, "8001", "L'OLIO", 1, 1.0);
    count(2024, 5, 3, "7999", "ZUCCHERO", 1, 1.0);
    count(2024, 6, 4, "8002", "ALTRO MESE", 1, 1.0);
    auto *w = open();
    // codw lists the month's rows from the typed key on, in EAN order. "7999" sorts before "800"
    // and is left out, and 8002 belongs to June.
    box(w, "codw")->setText(QStringLiteral("800"));
    EXPECT_EQ(column(w, kColEan), (QStringList{"8001", "8003", ""}));
    box(w, "codw")->setText(QString());
    // Once the key is cleared, the whole month is listed in EAN order, not ns order.
    EXPECT_EQ(column(w, kColEan), (QStringList{"7999", "8001", "8003", ""}));
    // ricw positions by description: from "L'O" on, so BIRRA drops out, and the apostrophe raises
    // no message.
    box(w, "ricw")->setText(QStringLiteral("L'O"));
    EXPECT_EQ(column(w, kColDescrizione), (QStringList{"L'OLIO", "ZUCCHERO", ""}));
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(model(w)->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Prezzo "));
}

TEST_F(GridEditorTest, TotalsCountValuedRowsAndArticlesNotFound)
{
    struct Case {
        const char *name;
        int mese;
        bool withNotFound;
        bool empty;
        const char *total;
        const char *notFound;
    };
    // Each case in a month of its own; a row without value enters neither figure.
    for (const Case &c : {Case{"with not found", 5, true, false, "30,50", "1"},
                          Case{"without", 6, false, false, "30,50", ""}, Case{"empty month", 7, false, true, "0,00", ""}}) {
        SCOPED_TRACE(c.name);
        if (!c.empty) {
            count(2024, c.mese, 1, "1", "A", 1, 10.0);
            count(2024, c.mese, 2, "2", "B", 1, 20.5);
            count(2024, c.mese, 3, "3", c.withNotFound ? "AAA Articolo non Trovato !!!!" : "C", 1, 0.0);
            count(2024, c.mese, 4, "4", "AAA senza valore", 1, QVariant());
        }
        mod().ordatt.annsel = 2024;
        // The case's month is selected before opening so that the window loads it.
        mod().ordatt.messel = qint16(c.mese);
        auto *w = open();
        click(w, "Command3");
        EXPECT_EQ(box(w, "txttot")->text(), QLatin1String(c.total));
        EXPECT_EQ(box(w, "notrow")->text(), QLatin1String(c.notFound));
        w->close();
    }
}

TEST_F(GridEditorTest, DeleteAsksAndTakesTheWholeMonthEvenAfterASearch)
{
    count(2024, 5, 1, "8001", "A", 1, 1.0);
    count(2024, 5, 2, "8002", "B", 1, 1.0);
    count(2024, 6, 1, "8003", "C", 1, 1.0);
    count(2023, 5, 1, "8004", "D", 1, 1.0);
    mod().ordatt.numsel = 12;
    mod().ordatt.datsel = QStringLiteral("01/05/2024");
    auto *w = open();
    // The No answer keeps all four rows; the question's default button is No.
    messages().pushAnswer(MsgAnswer::No);
    click(w, "Command6");
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &q = messages().records().at(0);
    EXPECT_EQ(q.text, QLatin1String(kDeleteInventoryText));
    EXPECT_EQ(q.title, QStringLiteral("Cancellazione Ordine"));
    EXPECT_EQ(q.icon, MsgIcon::Critical);
    EXPECT_EQ(platform::effectiveDefault(q.buttons, q.defaultButton), MsgAnswer::No);
    EXPECT_EQ(stored().size(), 4);

    // After the search narrows the grid to 8002, Yes still deletes both lines of 2024/5 and leaves
    // the other month and year.
    box(w, "codw")->setText(QStringLiteral("8002"));
    messages().pushAnswer(MsgAnswer::Yes);
    click(w, "Command6");
    // Fields never set come back empty: "|1|||||1|" is quantity 1 and totrig 1, with unit, pack,
    // price, VAT and Colli unset.
    EXPECT_EQ(stored(), (QStringList{"2023/5/1 8004|D|1|||||1|", "2024/6/1 8003|C|1|||||1|"}));
    EXPECT_EQ(windows().find(QStringLiteral("ord08b")), nullptr);
    // Deleting closes the window and clears the selection's year, number and date, while the month
    // stays 5.
    EXPECT_EQ(mod().ordatt.annsel, 0);
    EXPECT_EQ(mod().ordatt.numsel, 0);
    EXPECT_EQ(mod().ordatt.datsel.str().trimmed(), QString());
    EXPECT_EQ(mod().ordatt.messel, 5);
}

TEST_F(GridEditorTest, ArticoliClearsTheChoiceAndOpensThePicker)
{
    mod().artsel.codsel2 = 77;
    mod().artsel.dessel2 = QStringLiteral("VECCHIA SCELTA");
    auto *w = open();
    // Command1 clears codsel2 and dessel2, then opens the Ord01A picker.
    click(w, "Command1");
    EXPECT_EQ(mod().artsel.codsel2, 0);
    EXPECT_EQ(mod().artsel.dessel2.str().trimmed(), QString());
    EXPECT_NE(windows().find(QStringLiteral("Ord01A")), nullptr);
}

TEST_F(GridEditorTest, EnterShowsQuantityTimesPriceUntilTheRowIsWritten)
{
    count(2024, 5, 1, "8001", "A", 1, 1.0);
    auto *w = open();
    QAbstractItemModel *m = model(w);
    grid(w)->setCurrentIndex(m->index(0, 0));
    // The values go straight into the model with no editor open; Return on the current row then
    // shows 3 × 2,5 = 7,5 in totrig and the quantity in Pezzi.
    ASSERT_TRUE(m->setData(m->index(0, kColQuantita), QStringLiteral("3")));
    ASSERT_TRUE(m->setData(m->index(0, kColPrezzo), QStringLiteral("2,5")));
    QTest::keyClick(grid(w), Qt::Key_Return);
    EXPECT_EQ(m->data(m->index(0, kColTotrig)).toString(), QStringLiteral("7,5"));
    EXPECT_EQ(m->data(m->index(0, kColPezzi)).toString(), QStringLiteral("3"));
}

} // namespace
} // namespace brex::inventory
