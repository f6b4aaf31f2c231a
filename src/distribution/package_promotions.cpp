/*
 * Replaces the shop's promotions with the offer records of the distribution package. The file is
 * read first and must hold at least one offer record; only then are the promotion tables emptied
 * and rebuilt, inside one transaction. OFT records store headers and set the promotion number and
 * dates that later line records fall back on. Each line record is read by readLine, and its
 * supplier code is led through codean to an article and to the price list listi01. One promotion
 * line is then added for each EAN of that article. Working values are left in the shared Modulo1
 * state (promatt, parneg, eanapp, artapp) as each record sets them, so the order of the records
 * decides what remains there.
 */
#include "distribution/package_promotions.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "distribution/package_records.h"
#include "distribution/records.h"
#include "promotions/promotion_records.h"
#include "promotions/promotion_tables.h"

namespace brex::distribution {

namespace {

// Description prefix kept when the article is not found in the price list. The code text follows
// it as it stands in the record, leading zeros included.
const QString kNotFound = QStringLiteral("****** ARTICOLO NON TROVATO  = ");

// Exact match only. A field cut short by the end of the line is shorter or empty, so it never
// counts as a mark.
bool isG(const QString &text)
{
    return text == QLatin1String("G");
}

// A line record: an OFD record, or a record of another kind marked "G" at 65 that also carries its code and price
// in the alternative columns. Without that second "G" such a record names no article at all.
bool isLineRecord(const QString &kind, const QString &line)
{
    // Every OFD record is a line record whatever its columns hold. An OFT record never is, even
    // with both marks, because columns 47 and 65 hold its number and description.
    if (kind == QLatin1String("OFD"))
        return true;
    return kind != QLatin1String("OFT") && isG(offerField(line, Offer::LineMark)) && isG(offerField(line, Offer::Alternative));
}

// A date text of the file as a date column stores it: no value when it is no date.
db::Value storedDate(const QString &text, QDate *date)
{
    // On a failed parse the out date is reset rather than left as it was, so start and end always
    // describe the last OFT record read. The empty value is what goes to the header column.
    QDate d;
    if (!parseItalianDate(text, &d)) {
        *date = QDate();
        return {};
    }
    *date = d;
    return d;
}

// What a line record says once read.
struct LineRecord {
    qint64 number = 0;
    // Non-OFD records never set this, so they keep kind 0: offer code 1 and the default offer
    // text.
    OfferKind kind = kOfferKinds[0];
    qint64 article = 0;
    QString articleText; // the code as it stands, for the not-found description
    // In currency units; 0 when the price field is not all digits.
    double price = 0;
};

// False for a record to skip: its promotion number or article code is not a number.
bool readLine(const QString &line, const QString &kind, qint64 lastHeader, LineRecord *r)
{
    QString code, price;
    if (kind == QLatin1String("OFD")) {
        // An OFD record carries its own promotion number. Other line records take the last numeric
        // OFT number, which is 0 before any OFT, and such records get no stored line later.
        if (!digitField(offerField(line, Offer::LineNumber), &r->number))
            return false;
        r->kind = offerKind(line);
        code = offerField(line, Offer::Article);
        price = offerField(line, Offer::Price);
    } else {
        r->number = lastHeader;
    }
    // Checked after the OFD fields, so an OFD record marked "G" at 47 also takes its code and
    // price from the alternative columns.
    if (isG(offerField(line, Offer::Alternative))) {
        code = offerField(line, Offer::AlternativeArticle);
        // Hundredths: one more digit makes them thousandths like the other price.
        price = offerField(line, Offer::AlternativePrice) + QLatin1Char('0');
    }
    // Only the code decides whether the record is skipped. A price that is not digits gives 0.0,
    // and the line is still stored.
    if (!digitField(code, &r->article))
        return false;
    r->articleText = code;
    qint64 thousandths = 0;
    // Thousandths times 10 gives the currency's units. For example, "000000001250" in the OFD
    // price, or "000000125" plus "0" in the alternative one, is 1250 thousandths, which is 12500
    // units, or 1.25.
    r->price = digitField(price, &thousandths) ? Currency::fromUnits(thousandths * 10).toDouble() : 0.0;
    return true;
}

// The EANs of an article, in the order of the EAN table.
QStringList eansOf(db::Recordset &codean, qint64 article)
{
    QStringList eans;
    // Relies on the caller having set codean's index to codare. The seek lands on the article's
    // first row, and the loop stops at a row of another article, a Null code or the end. An
    // article with no row gives an empty list.
    codean.seek(QStringLiteral("="), article);
    for (; !codean.noMatch() && !codean.eof(); codean.moveNext()) {
        const db::Value code = codean.field(QStringLiteral("codare"));
        if (db::isNull(code) || code.toLongLong() != article)
            break;
        eans << db::displayText(codean.field(QStringLiteral("eanare")));
    }
    return eans;
}

} // namespace

PackagePromotionsResult elaboraBrexNT(const QString &dbPath, const QString &installFolder,
                                      const PackagePromotionsReport &report)
{
    PackagePromotionsResult result;
    // All three refusals are checked before the database is opened, so a refused run leaves the
    // current promotions untouched.
    if (!platform::isFile(dbPath)) {
        result.refusal = QStringLiteral("Attenzione ... file dati Brex non esiste");
        return result;
    }
    const QString file = installFolder + QLatin1String(kPackageFileName);
    QStringList lines;
    if (!readPackageFile(file, &lines)) {
        result.refusal = QStringLiteral("Attenzione file promozione non esiste");
        return result;
    }
    // A package that carries no promotions leaves the current ones alone.
    bool anyOffer = false;
    // This is only a scan: an OFT record counts even when its number is not digits, so a file can
    // pass here and still store nothing.
    for (const QString &line : std::as_const(lines)) {
        const QString kind = fixedField(line, 11, 3);
        if (kind == QLatin1String("OFT") || isLineRecord(kind, line)) {
            anyOffer = true;
            break;
        }
    }
    if (!anyOffer) {
        result.refusal = noRecordsText(file);
        return result;
    }

    const auto status = [&report](const QString &message) {
        if (report.status)
            report.status(formatTime(Clock::now().time()) + QStringLiteral(": ") + message);
    };

    auto database = db::Database::open(dbPath);
    // Opened before emptyPromotions, so the emptying and every header and line become visible
    // together at the commit below. A throw before the commit leaves the previous promotions in
    // place.
    db::Transaction tr(database);
    promotions::emptyPromotions(*database);
    const QHash<qint64, QString> offerTypes = promotions::offerTypes(database);
    db::Recordset codean = database->openTable(QStringLiteral("codean"));
    // The seeks in eansOf need this index; the one recordset is reused for every line record.
    codean.setIndex(QStringLiteral("codare"));
    // articleOfEan maps an EAN to its article. eanOfArticle is only tested for existence before
    // lines are written. priceList values are read by position 0-9 in the order listed.
    db::BulkLookup articleOfEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkLookup eanOfArticle(database, QStringLiteral("codean"), QStringLiteral("codare"), {QStringLiteral("eanare")});
    db::BulkLookup priceList(database, QStringLiteral("listi01"), QStringLiteral("primary"),
                             {QStringLiteral("codart"), QStringLiteral("Desart"), QStringLiteral("desgru"),
                              QStringLiteral("desfor"), QStringLiteral("cofart"), QStringLiteral("cosmp"),
                              QStringLiteral("przpub"), QStringLiteral("Umart"), QStringLiteral("ivart"),
                              QStringLiteral("imbart")});
    promotions::HeaderWriter addHeader(database);
    promotions::LineWriter addLine(database);

    Modulo1 &m = mod();
    // An order year of 0 means no order is set.
    const qint32 year = m.ordatt.annatt == 0 ? Clock::currentYear() : m.ordatt.annatt;
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yy"));
    // Promotion numbers that already have a header stored in this run.
    QSet<qint64> headers;
    QHash<qint64, qint64> lastBns; // the highest line number of each promotion
    qint64 lastHeader = 0;         // the promotion of the last OFT record
    QDate start, end;              // its dates, when they are dates

    const qint64 total = lines.size();
    for (qint64 n = 0; n < total; ++n) {
        // Reported before the record is handled: n records done of total.
        if (report.progress)
            report.progress(n, total);
        const QString &line = lines.at(n);
        const QString kind = fixedField(line, 11, 3);
        if (kind == QLatin1String("OFT")) {
            qint64 number = 0;
            // An OFT record whose number is not digits is ignored entirely: lastHeader, the dates
            // and promatt keep the previous header's values.
            if (digitField(offerField(line, Offer::HeaderNumber), &number)) {
                const QString description = offerField(line, Offer::HeaderDescription);
                lastHeader = number;
                m.promatt.numatt = toInt32(double(number));
                m.promatt.tipoff = description;
                // The dates are reread even for a repeated number. Later line records therefore
                // take the repeated record's dates, while the stored header keeps the first ones.
                const db::Value first = storedDate(offerStart(line), &start);
                const db::Value last = storedDate(offerEnd(line), &end);
                // A number met again keeps the header of its first record.
                if (!headers.contains(number)) {
                    promotions::PromotionHeader header;
                    header.number = number;
                    header.year = year;
                    header.recordDate = today;
                    header.description = description;
                    header.customer = 1;
                    header.start = first;
                    header.end = last;
                    header.kind = QStringLiteral("P");
                    header.mark = QStringLiteral("X");
                    addHeader.add(header);
                    headers.insert(number);
                    ++result.headers;
                }
            }
        } else if (LineRecord r; isLineRecord(kind, line) && readLine(line, kind, lastHeader, &r)) {
            // Only an OFD record moves numatt; other line records leave the last header's number
            // there.
            if (kind == QLatin1String("OFD"))
                m.promatt.numatt = toInt32(double(r.number));
            m.parneg.codcli = 1;

            // The article: its first EAN, the article that EAN belongs to, and that article in the price list.
            QString description = kNotFound + r.articleText;
            QString group, unit = QStringLiteral("PZ"), vat = QStringLiteral("00");
            double cost = 0, averageCost = 0, publicPrice = 0;
            db::Value pack = 1;
            // Reset for every line record so that values from the previous article never carry
            // over when this one is not found.
            m.promatt.fordes = QString();
            m.eanapp = QString();
            m.artapp = 0;
            // The first EAN of the supplier code leads, through keyean, to the article the shop
            // knows. With no EAN, artapp stays 0, and the record is neither listed nor given a
            // line.
            const QStringList eans = eansOf(codean, r.article);
            if (!eans.isEmpty()) {
                m.eanapp = eans.first();
                if (articleOfEan.find(eans.first()))
                    m.artapp = toInt32(articleOfEan.value(0).toDouble());
            }
            const bool listed = m.artapp != 0 && priceList.find(m.artapp);
            if (listed) {
                m.artapp = toInt32(priceList.value(0).toDouble());
                description = db::displayText(priceList.value(1)).left(35);
                group = db::displayText(priceList.value(2)).left(20);
                if (!db::isNull(priceList.value(3)))
                    m.promatt.fordes = db::displayText(priceList.value(3));
                cost = priceList.value(4).toDouble();
                averageCost = priceList.value(5).toDouble();
                publicPrice = priceList.value(6).toDouble();
                unit = db::displayText(priceList.value(7));
                vat = fitLeft(db::displayText(priceList.value(8)), 2);
                if (!db::isNull(priceList.value(9)))
                    pack = priceList.value(9);
            } else if (m.artapp != 0) {
                // Reported only for an article found through its EAN. A code with no EAN shows up
                // only in the "Articolo:" line, with the not-found description.
                status(QStringLiteral("????? Articolo non trovato"));
            }
            m.promatt.tippro = 1;
            // An invalid date leaves the previous value of datsoi or datsof in place.
            if (start.isValid())
                m.promatt.datsoi = start;
            if (end.isValid())
                m.promatt.datsof = end;
            // For promotion number 0 the state above is still set, but no status line, mark-up
            // default or promotion line follows.
            if (r.number == 0)
                continue;

            QString offerText = QLatin1String(kDefaultOfferText);
            // Row 0 means the default text, and a row missing from offtab also keeps it. A text
            // that is found is cut to 25 characters.
            if (r.kind.offtabRow != 0 && offerTypes.contains(r.kind.offtabRow))
                offerText = offerTypes.value(r.kind.offtabRow).left(kOfferTextWidth);
            if (m.parneg.ricsed == 0)
                m.parneg.ricsed = 25;
            status(QStringLiteral("Articolo: ") + description);

            // An article known by its EAN but absent from listi01 still gets lines, with the
            // defaults set above. An article with no codean row of its own gets none.
            if (m.artapp == 0 || !eanOfArticle.find(m.artapp))
                continue;
            // The leading number of the VAT text, passed to the margin calculation. For example,
            // "22" gives 22 and the default "00" gives 0.
            const double rate = leadingNumber(vat);
            for (const QString &ean : eans) {
                m.eanapp = ean;
                // Line numbers run per promotion, across all its line records and EANs. For
                // example, a promotion whose first record has two EANs and whose second record has
                // one gets bns 1, 2 and 3.
                const qint64 bns = lastBns.value(r.number) + 1;
                lastBns.insert(r.number, bns);
                promotions::PromotionLine stored;
                stored.number = r.number;
                stored.year = year;
                stored.recordDate = today;
                stored.bns = bns;
                stored.article = m.artapp;
                stored.pack = pack;
                stored.cost = cost;
                stored.averageCost = averageCost;
                stored.vat = vat;
                stored.publicPrice = publicPrice;
                stored.unit = unit;
                stored.ean = ean;
                // The file's code is kept apart from the shop's article number stored above.
                stored.supplierCode = r.article;
                stored.promotionalPrice = r.price;
                stored.offerCode = r.kind.code;
                stored.description = description;
                stored.offerText = offerText;
                stored.supplier = m.promatt.fordes.str();
                stored.group = group;
                stored.margin = promotions::roundTo2(promotions::margin(cost, publicPrice, rate));
                // A listed article always gets 25. Otherwise it gets the shop's mark-up, which was
                // set to 25 above if it was 0.
                stored.markUp = listed ? 25 : m.parneg.ricsed;
                stored.department = 0;
                stored.newEanMark = QString();
                addLine.add(stored);
                ++result.lines;
            }
        }
    }
    // Reached only after every record. The final progress call and the closing status lines come
    // after the commit.
    tr.commit();
    if (report.progress)
        report.progress(total, total);
    status(QString());
    status(QString());
    status(QStringLiteral("§§§  ELABORAZIONE TERMINATA  §§§"));
    return result;
}

} // namespace brex::distribution
