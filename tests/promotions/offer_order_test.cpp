/*
 * Tests `creo_off`, which turns the lines of the current promotion that carry a quantity in sel
 * into a new order in testa and movimenti. It also tests the art19 window's Crea Ordine button,
 * which asks for confirmation before anything is written. The fixture makes promotion 30 of 2024
 * current, with sell-out dates. `pressCreaOrdine` opens art16t and then art19, queues the answer
 * to the confirmation and presses the button. The checks cover the order header and lines,
 * articles without a record, the quantities cleared afterwards, and which windows stay open.
 */
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/record_grid.h"
#include "promotions/offer_order.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::windows;

namespace {
// Shown when the current promotion has no line with a quantity.
const QString kNoSelection = QStringLiteral("ATTENZIONE !!! Non è stata fatta nessuna selezione !!!");
}

class OfferOrderTest : public PromotionsTest {
protected:
    void SetUp() override
    {
        PromotionsTest::SetUp();
        addStoreRecord(QStringLiteral("1234"));
        // Current promotion 30 of 2024 with sell-out dates 1 to 15 April, which become the order's
        // data1 and data2.
        mod().promatt.numatt = 30;
        mod().promatt.annpro = 2024;
        mod().promatt.tippro = 1;
        mod().promatt.datsoi = QDate(2024, 4, 1);
        mod().promatt.datsof = QDate(2024, 4, 15);
    }
    // The two promotion windows open, the offer window on promotion 30; "Crea Ordine " pressed and answered.
    QWidget *pressCreaOrdine(MsgAnswer answer)
    {
        windows().open(QStringLiteral("art16t"));
        // The promotions window's opening set the sell-out dates to none: the ones of this promotion.
        mod().promatt.datsoi = QDate(2024, 4, 1);
        mod().promatt.datsof = QDate(2024, 4, 15);
        QWidget *w = windows().open(QStringLiteral("art19"));
        messages().clear();
        // The answer is queued before the click because the confirmation appears during it.
        messages().pushAnswer(answer);
        child<QPushButton>(w, "Cmdok")->click();
        settle();
        return w;
    }
    static QVariant header(int year, int number, const char *field)
    {
        return value(QStringLiteral("SELECT * FROM testa WHERE anno = %1 and numero = %2").arg(year).arg(number),
                     QLatin1String(field));
    }
    static QVariant orderLine(int number, int bns, const char *field)
    {
        return value(QStringLiteral("SELECT * FROM movimenti WHERE bannoc = 2024 and bnumer = %1 and bns = %2")
                         .arg(number)
                         .arg(bns),
                     QLatin1String(field));
    }
    // sel holds the quantity set on a promotion line; a line is taken into the order only while it
    // holds one.
    static QVariant selOf(int number, int bns)
    {
        return value(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1 and bns = %2").arg(number).arg(bns),
                     QStringLiteral("sel"));
    }
};

TEST_F(OfferOrderTest, NoAnswerOrNoQuantityInThePromotionWritesNothing)
{
    OfferLine a;
    a.quantity = 2;
    addPromotion(2024, 30, QStringLiteral("L"), {a});
    OfferLine elsewhere;
    elsewhere.quantity = 3;
    addPromotion(2024, 31, QStringLiteral("L"), {elsewhere});
    addArticle(100);

    // Answering No writes no order and leaves art19 open.
    pressCreaOrdine(MsgAnswer::No);
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &q = messages().records().first();
    EXPECT_EQ(q.text, QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"));
    EXPECT_EQ(q.title, QStringLiteral("Conferma articoli in offerta"));
    EXPECT_EQ(q.icon, MsgIcon::Critical);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgAnswer::No);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    windows().reset();

    // Quantities only in another promotion: nothing selected in this one.
    execRaw(kDb, QStringLiteral("UPDATE locmo SET sel = NULL WHERE bnumer = 30"));
    pressCreaOrdine(MsgAnswer::Yes);
    EXPECT_EQ(messages().texts().last(), kNoSelection);
    EXPECT_EQ(messages().records().last().icon, MsgIcon::Information);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    // Promotion 31 keeps its quantity.
    EXPECT_EQ(selOf(31, 1), QVariant(3));
}

TEST_F(OfferOrderTest, TheOrderTakesTheLinesWithAQuantityWithoutGaps)
{
    // An existing order 7 of 2024 makes the new order number 8.
    addRow(kDb, QStringLiteral("testa"), {{"anno", 2024}, {"numero", 7}, {"fl3ts", "T"}});
    OfferLine a;
    a.bns = 1;
    a.article = 100;
    a.description = QStringLiteral("BISCOTTI");
    a.quantity = 2;
    a.pack = 6;
    a.cost = 1.125; // the third decimal an exact half: the price takes the even digit
    a.group = QStringLiteral("DOLCIUMI");
    OfferLine missing = a;
    missing.bns = 2;
    // Article 999 has no article row: it is reported in `missing` and gets no order line.
    missing.article = 999;
    missing.description = QStringLiteral("SENZA ANAGRAFICA");
    OfferLine b = a;
    b.bns = 3;
    b.article = 200;
    b.description = QStringLiteral("CAFFE");
    b.unit = QStringLiteral("PZ");
    b.cost = 2.5;
    b.quantity = 1;
    OfferLine noQuantity = a;
    noQuantity.bns = 4;
    // A line without a quantity and a line with a negative quantity are both left out.
    noQuantity.quantity = QVariant();
    OfferLine negative = a;
    negative.bns = 5;
    negative.quantity = -1;
    addPromotion(2024, 30, QStringLiteral("L"), {a, missing, b, noQuantity, negative});
    addArticle(100);
    addArticle(200);
    mod().ordatt.annatt = 2024;
    mod().ordatt.datatt = QDate(2024, 2, 1);

    const OfferOrder o = creo_off(kDb);
    EXPECT_TRUE(o.created);
    EXPECT_EQ(o.number, 8);
    EXPECT_EQ(o.missing, QStringList{QStringLiteral("999 SENZA ANAGRAFICA")});
    EXPECT_EQ(header(2024, 8, "fl3ts"), QVariant(QStringLiteral("I")));
    EXPECT_EQ(header(2024, 8, "dsccliente"), QVariant(QStringLiteral("MARKET ROSSI").leftJustified(35)));
    EXPECT_EQ(header(2024, 8, "cliente"), QVariant(1));
    EXPECT_EQ(header(2024, 8, "codlis"), QVariant(QStringLiteral("01")));
    EXPECT_EQ(header(2024, 8, "ordine_tipo"), QVariant(QStringLiteral("VOLANTINO CASH")));
    EXPECT_EQ(header(2024, 8, "codsede"), QVariant(0));
    EXPECT_EQ(header(2024, 8, "dscsede"), QVariant(QStringLiteral(" ")));
    // data1 and data2 come from the promotion's sell-out dates.
    EXPECT_EQ(header(2024, 8, "data1"), QVariant(QStringLiteral("01/04/2024")));
    EXPECT_EQ(header(2024, 8, "data2"), QVariant(QStringLiteral("15/04/2024")));
    EXPECT_EQ(db::displayText(header(2024, 8, "dataor")), QStringLiteral("15/03/2024"));

    // Two lines numbered 1 and 2, with no gap left by the missing article.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM movimenti WHERE bnumer = 8")), 2);
    EXPECT_EQ(orderLine(8, 1, "articoli"), QVariant(100));
    EXPECT_EQ(orderLine(8, 1, "prezzo"), QVariant(1.12));
    EXPECT_EQ(orderLine(8, 1, "quantita"), QVariant(2));
    EXPECT_EQ(orderLine(8, 1, "imballo"), QVariant(6));
    // Colli is quantity times pack: 2 x 6 = 12.
    EXPECT_EQ(orderLine(8, 1, "Colli"), QVariant(12));
    EXPECT_EQ(orderLine(8, 1, "totrig"), QVariant(13.5)); // 1.125 x 12, not 1.12 x 12
    EXPECT_EQ(orderLine(8, 1, "desgru"), QVariant(QStringLiteral("DOLCIUMI")));
    EXPECT_EQ(orderLine(8, 1, "descrizione").toString().trimmed(), QStringLiteral("BISCOTTI"));
    EXPECT_EQ(orderLine(8, 1, "eanrig"), QVariant(QStringLiteral("8000000000100")));
    EXPECT_EQ(orderLine(8, 1, "iva"), QVariant(22));
    EXPECT_EQ(db::displayText(orderLine(8, 1, "bdator")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(orderLine(8, 2, "articoli"), QVariant(200));
    EXPECT_EQ(orderLine(8, 2, "unitam"), QVariant(QStringLiteral("PZ")));
    EXPECT_EQ(orderLine(8, 2, "prezzo"), QVariant(2.5));
    // Every line taken gives up its quantity, the one without article too; the others keep theirs.
    for (int bns : {1, 2, 3})
        EXPECT_TRUE(db::isNull(selOf(30, bns))) << bns;
    EXPECT_EQ(selOf(30, 5), QVariant(-1));
    EXPECT_EQ(mod().ordatt.annatt, 2024);
    // `ordatt` now points at order 8 with 2 lines; `annatt` and `datatt` keep their values because
    // `annatt` was already set.
    EXPECT_EQ(mod().ordatt.numatt, 8);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 2, 1));
    EXPECT_EQ(mod().ordatt.numrig, 2);
}

TEST_F(OfferOrderTest, CreaOrdineClosesBothWindowsAndOpensTheEditorOnTheNewOrder)
{
    OfferLine a;
    a.quantity = 2;
    OfferLine missing = a;
    missing.bns = 2;
    missing.article = 999;
    missing.description = QStringLiteral("SENZA ANAGRAFICA");
    addPromotion(2024, 30, QStringLiteral("L"), {a, missing});
    addArticle(100);
    pressCreaOrdine(MsgAnswer::Yes);
    EXPECT_EQ(messages().texts().last(),
              QStringLiteral("Attenzione !!! Articoli non presenti in anagrafica, non inseriti nell'ordine:\n"
                             "999 SENZA ANAGRAFICA"));
    // The order is number 1 and holds only article 100's line.
    EXPECT_EQ(header(2024, 1, "data1"), QVariant(QStringLiteral("01/04/2024")));
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM movimenti WHERE bnumer = 1")), 1);
    // After the warning both promotion windows close and ord02 opens on order 1.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art19")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art16t")));
    QWidget *editor = windows().find(QStringLiteral("ord02"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(child<QLineEdit>(editor, "numerw")->text(), QStringLiteral("1"));
    EXPECT_EQ(mod().ordatt.numatt, 1);
}

TEST_F(OfferOrderTest, OrderTypesAndTheFirstOrderOfAYear)
{
    // L and V map to order types. G maps to none, which leaves the header's ordine_tipo null.
    EXPECT_EQ(orderType(QStringLiteral("L")), QStringLiteral("VOLANTINO CASH"));
    EXPECT_EQ(orderType(QStringLiteral("V")), QStringLiteral("GRAN RISPARMIO"));
    EXPECT_TRUE(orderType(QStringLiteral("G")).isEmpty());

    OfferLine a;
    a.quantity = 1;
    addPromotion(2024, 30, QStringLiteral("G"), {a});
    addArticle(100);
    // A 2023 order doesn't count, so numbering starts again at 1 in 2024.
    addRow(kDb, QStringLiteral("testa"), {{"anno", 2023}, {"numero", 40}});
    // With `annatt` 0, `creo_off` sets `datatt` to 15/03/2024, the same date seen in the order's
    // dataor.
    mod().ordatt.annatt = 0;
    const OfferOrder o = creo_off(kDb);
    EXPECT_TRUE(o.created);
    EXPECT_EQ(o.number, 1);
    EXPECT_TRUE(db::isNull(header(2024, 1, "ordine_tipo")));
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 3, 15));
}

TEST_F(OfferOrderTest, OnlyLinesWithoutArticleMakeNoOrder)
{
    OfferLine missing;
    missing.article = 999;
    missing.description = QStringLiteral("SENZA ANAGRAFICA");
    missing.quantity = 4;
    addPromotion(2024, 30, QStringLiteral("L"), {missing});
    // Set to 5 to show the current order number is kept when no order is written.
    mod().ordatt.numatt = 5;
    QWidget *w = pressCreaOrdine(MsgAnswer::Yes);
    EXPECT_EQ(messages().texts().last(),
              QStringLiteral("Attenzione !!! Articoli non presenti in anagrafica, non inseriti nell'ordine:\n"
                             "999 SENZA ANAGRAFICA"));
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM movimenti")), 0);
    // The line that wasn't written keeps its quantity 4.
    EXPECT_EQ(selOf(30, 1), QVariant(4));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art19")));
    // art19 stays open, and it is the same window that was pressed.
    EXPECT_EQ(windows().find(QStringLiteral("art19")), w);
    EXPECT_EQ(mod().ordatt.numatt, 5);
}

} // namespace brex::promotions::test
