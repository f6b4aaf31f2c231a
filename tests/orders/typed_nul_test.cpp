// A NUL pasted into a search box never reaches SQL: every search finds the rows it finds without it.

#include <functional>

#include "core/db/open_source.h"
#include "orders/order_lines.h"
#include "orders/pricelist_order.h"
#include "orders_fixture.h"
#include "shop/sites.h"

namespace brex::orders::test {
namespace {

// The NUL character that each search text gets inserted into; a QChar holding code point zero.
const QChar kNul(u'\0');

// Fixture with three sites for customer 1, two articles (one of them with an EAN row), and order
// 2024/1 holding two lines, so that every search in the case table below has rows to find.
class TypedNulTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // Site codes 1 to 3 all belong to customer 1, the customer that both site searches are
        // called with.
        for (const auto &[code, name] : {std::pair{1, "BAR CENTRALE"}, {2, "MAGAZZINO NORD"}, {3, "NEGOZIO"}})
            brex::test::addRow(kDb, QStringLiteral("sedi"), {{"codcliente", 1}, {"codsede", code}, {"dscsede", name}});
        brex::test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 555}, {"desart", "CAFFE MOKA"}, {"tipges", "M"}});
        brex::test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 556}, {"desart", "ACQUA"}, {"tipges", "M"}});
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 555}, {"eanare", "8001234567890"}});
        addHeader(2024, 1);
        addLine(2024, 1, {1, 555, "CT", 1, 1, 6, 6, 22, QStringLiteral("8001234567890"), QStringLiteral("CAFFE MOKA")});
        addLine(2024, 1, {2, 556, "CT", 1, 1, 6, 6, 22, QStringLiteral("8009999999999"), QStringLiteral("ACQUA")});
    }

    // The first column of every row of the query, in order.
    static QStringList rows(const QString &sql)
    {
        // Collects the first column of each row as display text, so two searches compare equal
        // only when they return the same rows in the same order.
        db::DataSource src = db::openSource(kDb, sql);
        QStringList out;
        // The early return means columnNames().first() is only read when the query returned
        // records.
        if (src.recordCount() == 0)
            return out;
        const QString first = src.columnNames().first();
        for (src.moveFirst(); !src.eof(); src.moveNext())
            out << db::displayText(src.field(first));
        return out;
    }
};

// Each case must find rows for the plain text, so the comparisons below are not two empty lists.
// The same rows must come back with a NUL inside the text, and a lone NUL must behave like an
// empty search.
TEST_F(TypedNulTest, EverySearchIgnoresANulTypedIntoIt)
{
    const QString lineSelect = QStringLiteral("SELECT * FROM movimenti");
    const QString articleSelect = QStringLiteral("SELECT codart, desart FROM articolo");
    struct Case {
        const char *search;
        std::function<QString(const QString &)> sql;
        QString typed; // the text as the user meant it; a NUL goes in its middle, then alone
    };
    const Case cases[] = {
        {"site from text", [](const QString &t) { return shop::siteSearchFromText(1, t); }, QStringLiteral("MAG")},
        {"site containing", [](const QString &t) { return shop::siteSearchContaining(1, t); }, QStringLiteral("NORD")},
        {"price list by description",
         [&](const QString &t) { return articleSelect + pricelistDescriptionWhere(t, QStringLiteral("M")); },
         QStringLiteral("MOKA")},
        {"order lines by EAN", [&](const QString &t) { return lineSelect + eanSearchWhere(2024, 1, t); },
         QStringLiteral("8005")},
        {"order lines by description",
         [&](const QString &t) { return lineSelect + descriptionSearchWhere(2024, 1, t); }, QStringLiteral("B")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        const QStringList expected = rows(c.sql(c.typed));
        ASSERT_FALSE(expected.isEmpty());
        // The NUL goes after the second character: "MOKA" becomes "MO" + NUL + "KA". For the
        // one-letter "B", left(2) is "B" and mid(2) is empty, so the NUL ends up last.
        const QString withNul = c.typed.left(2) + kNul + c.typed.mid(2);
        EXPECT_EQ(rows(c.sql(withNul)), expected);
        // A text that is nothing but a NUL must build the same SQL result as no text at all.
        EXPECT_EQ(rows(c.sql(QString(kNul))), rows(c.sql(QString())));
    }

    // The EAN part typed in the price list's code box.
    EXPECT_EQ(articleByEanPart(kDb, QStringLiteral("1234") + kNul + QStringLiteral("56")), std::optional<qint32>(555));
    // A lone NUL leaves no EAN part, and no article is returned.
    EXPECT_EQ(articleByEanPart(kDb, QString(kNul)), std::nullopt);
}

// sqlText drops the NUL, doubles the apostrophe and quotes the whole text. sqlLikePattern drops
// both NULs and brackets the "*" so that it matches itself and not any run of characters.
TEST_F(TypedNulTest, TheQuotingHelpersDropIt)
{
    EXPECT_EQ(db::sqlText(QStringLiteral("L'O") + kNul + QStringLiteral("LIO")), "'L''OLIO'");
    EXPECT_EQ(db::sqlLikePattern(kNul + QStringLiteral("*") + kNul), "[*]");
}

} // namespace
} // namespace brex::orders::test
