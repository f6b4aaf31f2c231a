/*
 * Replaces every promotion with a single promotion 1, built from a customer's own promotion file.
 * `elabora_orla` reads the file and opens the main and second databases. Inside a transaction it
 * empties the promotion tables. It then takes each line of a wanted kind, resolves the article
 * through the second database's `articolo`, the EAN table `codean` and the price list `listi01`,
 * and works out a margin and a mark-up. The header is written through `HeaderWriter` once, with
 * the first stored line, and every line through `LineWriter`. The process-wide `mod()` carries the
 * article and promotion values from line to line and keeps them afterwards; the commit comes only
 * after the last line.
 */
#include "promotions/customer_promotions.h"

#include <QDate>
#include <QStringList>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "promotions/promotion_records.h"
#include "promotions/promotion_tables.h"

namespace brex::promotions {

namespace {

// A ddmmyy field as a date: the zero date when it is none.
QDate fileDate(const QString &ddmmyy)
{
    // `d` is used only when the parse succeeds; otherwise the zero date stands in.
    QDate d;
    // The six ddmmyy digits are split by slashes into dd/mm/yy. On a shorter field `mid` returns
    // shorter pieces, which the parse then rejects or reads as it can.
    const QString t = ddmmyy.mid(0, 2) + QLatin1Char('/') + ddmmyy.mid(2, 2) + QLatin1Char('/') + ddmmyy.mid(4, 2);
    return parseItalianDate(t, &d) ? d : zeroDate();
}

bool isTaken(const QString &kind)
{
    // The match is case-sensitive, so a lowercase "o" line is skipped.
    return kind == QLatin1String("O") || kind == QLatin1String("N") || kind == QLatin1String("H");
}

} // namespace

CustomerImportResult elabora_orla(const QString &file, const QString &secondDbPath, const QString &dbPath,
                                  const Progress &progress)
{
    CustomerImportResult result;
    QStringList lines;
    // On a missing file no database is opened and `ran` stays false.
    if (!readImportFile(file, QStringLiteral("promozioni del cliente"), &lines))
        return result;

    auto database = db::Database::open(dbPath);
    auto second = db::Database::open(secondDbPath);
    db::Transaction tr(database);

    // The shop code is read before anything is deleted.
    result.shopCode = shopCode(database);
    emptyPromotions(*database);

    // `value(i)` follows this column list: 0 is `Desart`, 1 `desgru` and 2 `desfor`, as used
    // below.
    db::BulkLookup secondArticle(second, QStringLiteral("articolo"), QStringLiteral("primary"),
                                 {QStringLiteral("Desart"), QStringLiteral("desgru"), QStringLiteral("desfor")});
    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    // Both price-list lookups share this order: `value(0)` is `codart` and so on up to `value(7)`,
    // `ivart`. Reordering the list breaks the reads below.
    const QStringList listColumns = {QStringLiteral("codart"), QStringLiteral("Desart"), QStringLiteral("desgru"),
                                     QStringLiteral("desfor"), QStringLiteral("cofart"), QStringLiteral("cosmp"),
                                     QStringLiteral("przpub"), QStringLiteral("ivart")};
    db::BulkLookup listBySupplierCode(database, QStringLiteral("listi01"), QStringLiteral("codafo"), listColumns);
    db::BulkLookup listByCode(database, QStringLiteral("listi01"), QStringLiteral("primary"), listColumns);
    HeaderWriter addHeader(database);
    LineWriter addLine(database);

    Modulo1 &m = mod();
    const qint32 year = m.ordatt.annatt == 0 ? Clock::currentYear() : m.ordatt.annatt;
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yy"));
    const QString offerType = m.promatt.tipoff;
    const int step = progressStep(lines.size());
    int value = 0;
    // Counts the stored lines and numbers them from 1; while it is 0 no header is written yet, so
    // the header takes the dates of the first stored line, not of the first line read.
    qint64 bns = 0;
    for (qint64 n = 0; n < lines.size(); ++n) {
        // Fitting to the record width lets the field reads below work on short lines.
        const QString line = fitLeft(lines.at(n), tracli::kWidth);
        try {
            // These are reset before the kind test, so skipped lines also leave `artapp` 0 and
            // promotion 1 of `year`.
            m.artapp = 0;
            m.promatt.numatt = 1;
            m.promatt.annpro = year;
            if (!isTaken(text(line, tracli::kind)))
                continue;
            m.parneg.codcli = 1;
            const QString code = text(line, tracli::code);
            // Trimmed and zero-filled on the left: "12345" becomes "0000000012345". Longer text is
            // not cut.
            const QString ean = text(line, tracli::ean).trimmed().rightJustified(13, QLatin1Char('0'));
            m.eanapp = ean;
            const QString vat = text(line, tracli::vat);
            double packNumber = 0, promotional = 0, cost = 0;
            // An unreadable pack stores no value, not 0.
            const db::Value pack =
                promotions::number(line, tracli::pack, &packNumber) ? db::Value(packNumber) : db::Value();
            promotions::number(line, tracli::promotionalPrice, &promotional);
            promotions::number(line, tracli::cost, &cost);
            // The file gives prices in hundredths: 1250 becomes 12.50.
            promotional /= 100.0;
            cost /= 100.0;

            // The article, in this order: the second database by the supplier's code, then the EAN table and the
            // supplier price list. What no search supplies keeps the file's description and no supplier data.
            QString description = text(line, tracli::description).left(35);
            QString supplier, group, newEanMark;
            double publicPrice = 0, averageCost = 0, markUpCost = 0;
            qint64 markUp = 0;
            const bool inSecond = secondArticle.find(code);
            db::BulkLookup *list = nullptr;
            // An EAN equal to `kNoEan` skips every search, so the line keeps the file's
            // description and has no supplier data.
            if (ean != kNoEan) {
                // An EAN not in `codean` is marked new. The price list is then searched by the
                // supplier's code; failing that, a match in the second database supplies the
                // description, group and supplier, with a fixed mark-up of 25.
                if (!findEan.find(ean)) {
                    newEanMark = kNewEanMark;
                    if (listBySupplierCode.find(code)) {
                        list = &listBySupplierCode;
                    } else if (inSecond) {
                        description = db::displayText(secondArticle.value(0)).left(35);
                        group = db::displayText(secondArticle.value(1)).left(20);
                        supplier = db::displayText(secondArticle.value(2));
                        markUp = 25;
                    }
                } else {
                    // A known EAN gives the article code `codare`, which is then looked up in the
                    // price list by code.
                    m.artapp = toInt32(findEan.value(0).toDouble());
                    if (listByCode.find(m.artapp))
                        list = &listByCode;
                }
            }
            if (list) {
                // The price list's own `codart` replaces whatever `artapp` held.
                m.artapp = toInt32(list->value(0).toDouble());
                description = db::displayText(list->value(1)).left(35);
                group = db::displayText(list->value(2)).left(20);
                supplier = db::displayText(list->value(3));
                markUpCost = list->value(4).toDouble();
                averageCost = list->value(5).toDouble();
                publicPrice = db::toCurrency(list->value(6)).toDouble();
                // The mark-up over the price without VAT, both made whole.
                const double net = double(
                    roundHalfEven(publicPrice / (1.0 + leadingNumber(db::displayText(list->value(7))) / 100.0)));
                markUp = qint64(net);
                if (net > 0)
                    markUp = roundHalfEven(100.0 * (net - markUpCost) / net);
            }
            // `fordes` changes only when a supplier was found, so it keeps the last supplier found
            // in the file.
            if (!supplier.isEmpty())
                m.promatt.fordes = supplier;
            m.promatt.tippro = 1;

            // The margin over the promotional price without VAT.
            double margin = 0;
            // For example, 11.00 at VAT "10" is 10.00 net; with a cost of 8.00 the margin is
            // 20.00. A promotional price of 0 leaves the margin at 0.
            const double netPromotional = promotional / (1.0 + leadingNumber(vat) / 100.0);
            if (promotional != 0 && netPromotional != 0)
                margin = roundTo2(100.0 * (netPromotional - cost) / netPromotional);

            if (bns == 0) {
                PromotionHeader header;
                header.number = 1;
                header.year = year;
                header.recordDate = today;
                header.description = offerType;
                header.start = fileDate(text(line, tracli::startDate));
                header.end = fileDate(text(line, tracli::endDate));
                header.kind = QStringLiteral("P");
                addHeader.add(header);
            }
            value = nextProgress(value, step);
            if (progress)
                progress(value);
            // A mark-up of 0, from any path, is stored as 25.
            if (markUp == 0)
                markUp = 25;
            ++bns;
            PromotionLine stored;
            stored.number = 1;
            stored.year = year;
            stored.recordDate = today;
            stored.bns = bns;
            stored.article = m.artapp;
            stored.pack = pack;
            stored.price = promotional;
            stored.cost = cost;
            stored.averageCost = averageCost;
            stored.vat = vat;
            stored.publicPrice = publicPrice;
            stored.unit = text(line, tracli::unit);
            stored.ean = ean;
            stored.supplierCode = code;
            stored.promotionalPrice = promotional;
            stored.description = fitLeft(description, 35);
            stored.offerText = offerType.left(25);
            stored.supplier = supplier;
            stored.group = group;
            stored.margin = margin;
            stored.markUp = markUp;
            stored.department = wholeValue(line, tracli::department);
            stored.newEanMark = newEanMark;
            addLine.add(stored);
            ++result.lines;
        } catch (const db::DbError &e) {
            // Rethrows with the zero-based line index `n`. The transaction is left uncommitted, so
            // the emptied tables come back.
            throw lineError(file, n, e);
        }
    }
    // The deletion and all stored lines become visible together, only here.
    tr.commit();
    result.ran = true;
    return result;
}

} // namespace brex::promotions
