// A line is "sent" (bflag3, yes/no) only when the transmission marks it: every line the program makes reads
// false, so the price-list windows count it as still to be sent - also on an older database whose column has
// no default.

#include <functional>

#include "core/values/textfile.h"
#include "orders/pricelist_order.h"
#include "orders/quick_entry.h"
#include "orders/shop_order_import.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

class LineSentFlagTest : public OrdersTest {
protected:
    // A fresh database holding one article with its EAN.
    static void freshDatabase()
    {
        db::resetConnectionCache();
        brex::test::installMainDatabase();
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", 555}, {"desart", "CAFFE MOKA"}, {"umart", "CT"}, {"imbart", 6},
                            {"przart", 1.5}, {"ivart", 22}, {"tipges", "M"}});
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 555}, {"eanare", "8001234567890"}});
    }

    // An older database: the flag column as earlier versions declared it, without a default.
    static void makeOlderLinesTable()
    {
        brex::test::dropColumn(kDb, QStringLiteral("movimenti"), QStringLiteral("bflag3"));
        brex::test::execRaw(kDb, QStringLiteral("ALTER TABLE movimenti ADD COLUMN bflag3 yesno"));
    }
};

TEST_F(LineSentFlagTest, EveryCreatorWritesANewLineAsNotSentAndThePriceListCountsIt)
{
    const QDate today(2024, 3, 15);
    struct Case {
        const char *creator;
        std::function<void()> create;
    };
    const Case cases[] = {
        {"quick entry and the editor's new line",
         [&] {
             QuickLine line;
             line.year = 2024;
             line.number = 7;
             line.code = QStringLiteral("555");
             line.quantity = QStringLiteral("2");
             line.unit = QStringLiteral("CT");
             line.today = today;
             ASSERT_EQ(saveQuickLine(kDb, line).outcome, QuickSave::Outcome::Saved);
         }},
        {"ordering from the price list",
         [&] {
             brex::test::execRaw(kDb, QStringLiteral("UPDATE articolo SET colli = 2 WHERE codart = 555"));
             ASSERT_EQ(writeTypedArticles(kDb, pricelistSelect(QStringLiteral("articolo")), 2024, 7, 0, today).written, 1);
         }},
        {"another shop's order file",
         [&] {
             writeHostFile(QStringLiteral("c/programmi/vaku/ord1.txt"),
                           toWin1252(QStringLiteral("A05/03/  0004207\r\nB800123456789000002\r\n")));
             ASSERT_TRUE(importShopOrder({kDb, QStringLiteral("C:\\programmi\\vaku\\ord1.txt"), 2024, QString()}).done);
         }},
    };
    for (const bool older : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.creator) + (older ? ", older database" : ""));
            freshDatabase();
            if (older)
                makeOlderLinesTable();
            c.create();
            ASSERT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 1);
            EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti WHERE bflag3 = 0")), 1);
            EXPECT_EQ(queryValue(QStringLiteral("SELECT * FROM movimenti"), QStringLiteral("bflag3")).toInt(), 0);

            // The price list marks the article as ordered and not yet sent.
            markOrderedArticles(kDb, 2024);
            EXPECT_DOUBLE_EQ(queryValue(QStringLiteral("SELECT * FROM articolo WHERE codart = 555"),
                                        QStringLiteral("quantiuo"))
                                 .toDouble(),
                             2);
        }
    }
}

} // namespace
} // namespace brex::orders::test
