/*
 * Rebuilds the group promotions (kind "G") from a fixed-width file. `elaborag` deletes the "G"
 * headers and every line of `locmo` in one transaction. It then gathers the (year, number) keys of
 * the headers still in `locte`, and "G" lines under those keys are skipped. For each other "G"
 * line it resolves the article through `codean` and `listi01`, writes a header the first time the
 * line's key appears, and numbers the lines of each key from 1. Skipped lines are counted and
 * reported after the commit, and `mod()` is updated line by line.
 */
#include "promotions/group_promotions.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "promotions/promotion_import.h"
#include "promotions/promotion_records.h"
#include "promotions/promotion_tables.h"

namespace brex::promotions {

namespace {

// The skipped count is appended to this text in the closing message.
const char *const kSkippedText = "Attenzione !!! Righe di promozione di gruppo non importate (promozione di altro "
                                 "tipo o prezzo non numerico): ";

using Key = QPair<qint64, qint64>;

db::Value dateOf(const QString &text)
{
    QDate d;
    // Text that does not parse gives no value, not the zero date the customer import uses.
    return parseItalianDate(text, &d) ? db::Value(d) : db::Value();
}

} // namespace

QString groupPromotionFile()
{
    // No separator is added, so the result depends on how the install folder path ends.
    return installFolderPath() + QStringLiteral("promogruppo.txt");
}

GroupImportResult elaborag(const QString &file, const QString &dbPath)
{
    GroupImportResult result;
    QStringList lines;
    if (!readImportFile(file, QStringLiteral("promozioni di gruppo"), &lines))
        return result;

    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);
    // The deletes run before the keys are read below: a key gathered while the "G" headers still
    // existed would make every line of that promotion count as skipped.
    database->execute(QStringLiteral("DELETE FROM locte WHERE tipo = 'G'"));
    database->execute(QStringLiteral("DELETE FROM locmo"));

    // The headers of other kinds stay: a "G" line of one of their promotions has no place of its own.
    QSet<Key> otherKinds;
    {
        db::DataSource headers;
        headers.setDatabaseName(dbPath);
        headers.setRecordSource(QStringLiteral("SELECT anno, numero FROM locte"));
        headers.refresh();
        for (headers.moveFirst(); !headers.eof(); headers.moveNext())
            otherKinds.insert({roundHalfEven(headers.field(QStringLiteral("anno")).toDouble()),
                               roundHalfEven(headers.field(QStringLiteral("numero")).toDouble())});
    }

    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkLookup findArticle(database, QStringLiteral("listi01"), QStringLiteral("primary"),
                               {QStringLiteral("Desart"), QStringLiteral("ivart"), QStringLiteral("Umart"),
                                QStringLiteral("cofart"), QStringLiteral("cosmp"), QStringLiteral("codafo"),
                                QStringLiteral("desfor"), QStringLiteral("desgru")});
    HeaderWriter addHeader(database);
    LineWriter addLine(database);

    Modulo1 &m = mod();
    // A key's presence means its header was written in this run; its value is the last `bns` used.
    QHash<Key, qint64> lastLine; // highest line number of each group promotion written
    for (qint64 n = 0; n < lines.size(); ++n) {
        const QString line = fitLeft(lines.at(n), tragru::kWidth);
        try {
            // Set before the kind test, so `annpro` and `numatt` end at the last line read, even a
            // non-"G" one.
            m.artapp = 0;
            const qint64 year = wholeValue(line, tragru::year);
            const qint64 number = wholeValue(line, tragru::number);
            m.promatt.annpro = toInt32(double(year));
            m.promatt.numatt = toInt32(double(number));
            m.parneg.codcli = 1;
            if (text(line, tragru::kind) != QLatin1String("G"))
                continue;
            const Key key(year, number);
            double promotional = 0, publicPrice = 0;
            // A line is skipped, and counted, when its key belongs to a header of another kind or
            // either price is not a number.
            if (otherKinds.contains(key) || !promotions::number(line, tragru::promotionalPrice, &promotional) ||
                !promotions::number(line, tragru::publicPrice, &publicPrice)) {
                ++result.skipped;
                continue;
            }
            // The file gives prices in thousandths: 12500 becomes 12.5.
            promotional /= 1000.0;
            publicPrice /= 1000.0;
            // Used untrimmed, unlike the customer import, so blanks in the field are part of the
            // looked-up key.
            const QString ean = text(line, tragru::ean);
            m.eanapp = ean;
            double packNumber = 0;
            const db::Value pack =
                promotions::number(line, tragru::pack, &packNumber) ? db::Value(packNumber) : db::Value();

            // The article: through its EAN into the supplier price list; what neither knows is the file's.
            QString description = fitLeft(text(line, tragru::description), 35);
            QString unit = text(line, tragru::unit);
            QString vat = text(line, tragru::vat);
            db::Value cost = 0.0, averageCost = 0.0;
            QString supplierCode, supplier, group;
            // The file's values are replaced only when both the EAN and the article are found. A
            // known EAN whose article is missing still sets `artapp` but keeps the file's data,
            // with a cost of 0.
            if (findEan.find(ean)) {
                m.artapp = toInt32(findEan.value(0).toDouble());
                if (findArticle.find(m.artapp)) {
                    description = db::displayText(findArticle.value(0)).left(35);
                    vat = db::displayText(findArticle.value(1));
                    unit = db::displayText(findArticle.value(2));
                    cost = findArticle.value(3);
                    averageCost = findArticle.value(4);
                    supplierCode = db::displayText(findArticle.value(5));
                    supplier = db::displayText(findArticle.value(6));
                    group = db::displayText(findArticle.value(7));
                }
            }
            m.promatt.tippro = 1;

            // The header takes the record date and dates of the first line of its key; `customer`
            // is the 1 set above.
            if (!lastLine.contains(key)) {
                PromotionHeader header;
                header.number = number;
                header.year = year;
                header.recordDate = text(line, tragru::recordDate);
                header.description = QStringLiteral("SOC.COOP.VIRA ");
                header.customer = m.parneg.codcli;
                header.start = dateOf(text(line, tragru::startDate));
                header.end = dateOf(text(line, tragru::endDate));
                header.kind = QStringLiteral("G");
                addHeader.add(header);
                lastLine.insert(key, 0);
            }
            // Each key has its own counter, so lines of two promotions in any mix are each
            // numbered 1, 2, 3 and so on.
            const qint64 bns = lastLine.value(key) + 1;
            lastLine.insert(key, bns);
            // The margin over the promotional price with VAT, kept to full precision.
            const double rate = leadingNumber(vat);
            // For example, public 10.00 and promotional 7.00 at rate 22: 7.00 × 1.22 = 8.54, so
            // the margin is 100 × 1.46 / 10 = 14.6. A public price of 0 gives a margin of 0.
            const double margin =
                publicPrice == 0 ? 0 : 100.0 * (publicPrice - (promotional + promotional * rate / 100.0)) / publicPrice;
            PromotionLine stored;
            stored.number = number;
            stored.year = year;
            stored.recordDate = text(line, tragru::recordDate);
            stored.bns = bns;
            stored.article = m.artapp;
            stored.pack = pack;
            stored.cost = cost;
            stored.averageCost = averageCost;
            stored.vat = vat;
            stored.publicPrice = publicPrice;
            stored.unit = unit;
            stored.ean = ean;
            stored.supplierCode = supplierCode;
            stored.promotionalPrice = promotional;
            stored.description = description;
            stored.offerText = QStringLiteral(".");
            stored.supplier = supplier;
            stored.group = group;
            stored.flag1 = db::Value();
            stored.flag2 = QStringLiteral(" ");
            stored.margin = margin;
            addLine.add(stored);
            ++result.lines;
        } catch (const db::DbError &e) {
            // Rethrows with the zero-based line index, leaving the transaction uncommitted.
            throw lineError(file, n, e);
        }
    }
    tr.commit();
    result.ran = true;
    // The message comes only after the commit, so the count describes an import that took effect.
    if (result.skipped > 0)
        platform::msgBox(QLatin1String(kSkippedText) + QString::number(result.skipped), platform::MsgIcon::Information);
    return result;
}

} // namespace brex::promotions
