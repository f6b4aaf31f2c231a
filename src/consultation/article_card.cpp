/*
 * Reads one article by its primary index and turns its columns into the card's texts, then lets
 * the first codean row under the same code replace the EAN box. Only columns holding a value
 * overwrite a box, so an empty column leaves the text the struct starts with. Prices use a
 * three-decimal mask; the change, the VAT-inclusive price and the margin are worked out here from
 * the cession price.
 */
#include "consultation/article_card.h"

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/recordset.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"

namespace brex::consultation {

namespace {

// A column "has a value" when it is neither Null nor the empty text.
bool hasValue(const db::Value &v)
{
    return !db::isNull(v) && !db::displayText(v).isEmpty();
}

// Leaves `box` as it was when the column is Null or empty, so the struct's starting text survives.
void copyWhenValued(const db::Value &v, QString &box)
{
    if (hasValue(v))
        box = db::displayText(v);
}

const QString kPriceMask = QStringLiteral("###,##0.000");

} // namespace

ArticleCardTexts readArticleCard(const QString &dbPath, qint32 code)
{
    ArticleCardTexts card;
    auto database = db::Database::open(dbPath);
    db::Recordset articolo = database->openTable(QStringLiteral("articolo"));
    articolo.setIndex(QStringLiteral("primary"));
    articolo.seek(QStringLiteral("="), code);
    // A missing article skips every column read below; the EAN query after the block still runs.
    card.found = !articolo.noMatch();
    if (card.found) {
        auto f = [&](const char *name) { return articolo.field(QString::fromLatin1(name)); };
        card.codarw = db::displayText(f("codart"));
        // A Null description or VAT rate shows as empty and 0: the prices below still need a rate.
        card.desarw = db::displayText(f("desart"));
        copyWhenValued(f("umart"), card.umarw);
        copyWhenValued(f("imbart"), card.imbarw);

        const Currency price = db::toCurrency(f("przart"));
        double offer = 0;
        // The offer dates are read only when an offer price exists; without one the offer stays 0
        // and prints with the price mask.
        if (!db::isNull(f("przoff"))) {
            offer = f("przoff").toDouble();
            copyWhenValued(f("data1"), card.data1w);
            copyWhenValued(f("data2"), card.data2w);
        }
        // The change is worked out only when both a cession price and a non-zero offer exist,
        // which also keeps the division off a zero price: price 2.000 and offer 1.800 give (1.8 -
        // 2) / 2 * 100 = -10.00.
        if (price != Currency() && offer != 0)
            card.variaw = formatNumber((offer - price.toDouble()) / price.toDouble() * 100, QStringLiteral("##0.00"));
        card.przarw = formatNumber(price.toDouble(), kPriceMask);
        card.przoffw = formatNumber(offer, kPriceMask);

        copyWhenValued(f("datagg"), card.dataggw);
        copyWhenValued(f("ora"), card.oraw);
        const int vat = db::isNull(f("ivart")) ? 0 : f("ivart").toInt();
        card.ivaarw = QString::number(vat);
        // The VAT share is rounded to the currency's four decimals before it is added, as the price lists do.
        const Currency withVat = price + Currency::fromDouble(vat * price.toDouble() / 100);
        card.Przivw = formatNumber(withVat.toDouble(), kPriceMask);

        const db::Value inOffer = f("fl1art");
        // Null and 0 both mean not in offer.
        card.inOfferta = !db::isNull(inOffer) && inOffer.toInt() != 0;
        // Only the exact text "M" marks a warehouse article; any other text makes the card a
        // delivery one.
        card.magazzino = db::displayText(f("tipges")) == QLatin1String("M");
        card.delivery = !card.magazzino;
        copyWhenValued(f("stato"), card.Stato);
        copyWhenValued(f("ea1art"), card.eanw1);
        copyWhenValued(f("desfor"), card.desfow);
        copyWhenValued(f("desgru"), card.desgrw);
        copyWhenValued(f("codgru"), card.codgruw);
        copyWhenValued(f("dessot"), card.dessotw);
        copyWhenValued(f("codsot"), card.codsotw);

        const db::Value publicPrice = f("przpub");
        // A public price of zero or less leaves both the public price and the margin at their
        // starting "0".
        if (!db::isNull(publicPrice) && publicPrice.toDouble() > 0) {
            const double pub = publicPrice.toDouble();
            card.przpubw = formatNumber(pub, QStringLiteral("#0.00"));
            // The public price includes VAT, so it is brought back to net before the margin is
            // taken: 12.20 at 22% gives 10.00, and a cost of 8.00 gives the ratio (10 - 8) / 10 =
            // 0.2 for the percent mask.
            const double net = pub / (vat / 100.0 + 1);
            card.Margw = formatNumber((net - price.toDouble()) / net, QStringLiteral("#0%"));
        }
    }

    // The code is a number, so it goes into the statement as digits.
    db::DataSource eans = db::openSource(
        dbPath, QStringLiteral("SELECT * FROM codean WHERE codare= ") + QString::number(code) +
                    QStringLiteral(" ORDER BY eanare"));
    // The first row in EAN order wins; with no rows the article's own ea1art, or "0", stays.
    if (eans.rowCount() > 0)
        card.eanw1 = db::displayText(eans.value(0, QStringLiteral("eanare")));
    return card;
}

} // namespace brex::consultation
