/*
 * Rebuilds the promotion tables from a promotion file and its participation file. It also holds
 * what the promotion imports share: file paths, file reading, the shop code, line errors,
 * new-article values and progress steps. elabora reads both files whole and then, in one
 * transaction, empties the promotion tables. For each line of a promotion the shop takes part in,
 * it adds an unknown EAN (and its article when missing) or refreshes a known article's offer. It
 * writes one header per year and number and one numbered line per line taken.
 */
#include "promotions/promotion_import.h"

#include <QDate>
#include <QHash>
#include <QPair>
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

const char *const kMissingText =
    "ATTENZIONE !!! Le offerte non sono state scaricate.Occorre prima scaricare le offerte dal sito";
const char *const kSkippedText = "Attenzione !!! Righe di promozione non importate (codice o prezzo non numerico): ";

// A date column written from a process-wide date: the zero date stands for "no date".
db::Value storedDate(const QDate &date)
{
    return date.isValid() ? date : zeroDate();
}

// A date text of the file as the header stores it: the date, or no value when the text is no date.
db::Value fileDate(const QDate &date)
{
    return date.isValid() ? db::Value(date) : db::Value();
}

} // namespace

QString installFolderPath()
{
    // The backslash is added only when missing, so it is never doubled.
    QString folder = mod().perfil.disco + mod().perfil.cartel;
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

PromotionFiles promotionWindowFiles()
{
    return {installFolderPath() + QStringLiteral("promofolta.txt"), installFolderPath() + QStringLiteral("abiprofolta.txt")};
}

PromotionFiles priceListWindowFiles()
{
    return {installFolderPath() + QStringLiteral("promoBrex.txt"), installFolderPath() + QStringLiteral("abiproBrex.txt")};
}

void readPromotionFiles(const PromotionFiles &files, QStringList *lines, QList<Participation> *participations)
{
    QStringList participationLines;
    QString error;
    // The second file is read only when the first succeeded, so error holds the failing file's
    // text.
    if (!readTextLines(platform::hostPath(files.promotions), lines, &error)
        || !readTextLines(platform::hostPath(files.participations), &participationLines, &error))
        throw db::DbError(error);
    for (const QString &line : std::as_const(participationLines))
        participations->append(readParticipation(line));
}

bool readImportFile(const QString &file, const QString &what, QStringList *lines)
{
    if (!platform::isFile(file)) {
        platform::msgBox(QStringLiteral("ATTENZIONE !!! Il file delle ") + what + QLatin1Char(' ') + file +
                             QStringLiteral(" non esiste"),
                         platform::MsgIcon::Critical);
        return false;
    }
    QString error;
    if (!readTextLines(platform::hostPath(file), lines, &error))
        throw db::DbError(error);
    return true;
}

qint64 shopCode(const std::shared_ptr<db::Database> &database)
{
    // The store record is the clienti row with key 1; the leading number of its codfat text is
    // rounded half to even.
    db::BulkLookup store(database, QStringLiteral("clienti"), QStringLiteral("primary"), {QStringLiteral("codfat")});
    return store.find(1) ? roundHalfEven(leadingNumber(db::displayText(store.value(0)))) : 0;
}

db::DbError lineError(const QString &file, qint64 index, const db::DbError &e)
{
    // The database's file and SQL text pass through unchanged.
    return db::DbError(QStringLiteral("Riga %1 del file %2: %3").arg(index + 1).arg(file, e.message()), e.file(),
                       e.sql());
}

db::Value newArticleVat(const QString &text)
{
    // " 22 " gives 22, while "22%", "4.0" or "-4" give no value; digits beyond the qint64 range
    // give 0, as QString::toLongLong does on failure.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (QChar c : t)
        if (!c.isDigit())
            return {};
    return t.toLongLong();
}

QString managementType(const QString &delivery)
{
    // Case-sensitive on the first 14 characters: "Rifatturazione diretta" gives D, while
    // "rifatturazione" or "." gives M.
    return delivery.left(14) == QLatin1String("Rifatturazione") ? QStringLiteral("D") : QStringLiteral("M");
}

int progressStep(qint64 lineCount)
{
    // 3 lines give 6666.67, rounded to 6667; 40000 lines give 0.5, rounded to even 0, so the bar
    // never moves.
    return lineCount == 0 ? 0 : int(roundHalfEven(20000.0 / double(lineCount)));
}

int nextProgress(int value, int step)
{
    value += step;
    // With step 6667 the values run 6667, 13334, then 20001, which is above 20000 and gives 0.
    return value > 20000 ? 0 : value;
}

PromotionImportResult elabora(const PromotionFiles &files, const QString &dbPath, const Progress &progress)
{
    PromotionImportResult result;
    // Either file missing stops before any read, and ran stays false.
    if (!platform::isFile(files.promotions) || !platform::isFile(files.participations)) {
        platform::msgBox(QLatin1String(kMissingText), platform::MsgIcon::Critical);
        return result;
    }
    QStringList lines;
    QList<Participation> participations;
    readPromotionFiles(files, &lines, &participations);

    auto database = db::Database::open(dbPath);
    // Everything below, the emptying included, is kept only through the commit at the end.
    db::Transaction tr(database);
    result.shopCode = shopCode(database);

    emptyPromotions(*database);

    HeaderWriter addHeader(database);
    LineWriter addLine(database);
    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkInsert addEan(database, QStringLiteral("codean"),
                          {QStringLiteral("eanare"), QStringLiteral("statoe"), QStringLiteral("codare")});
    // Values 0 and 1 are the master's pack and unit.
    db::BulkLookup findArticle(database, QStringLiteral("articolo"), QStringLiteral("primary"),
                               {QStringLiteral("imbart"), QStringLiteral("umart")});
    db::BulkInsert addArticle(
        database, QStringLiteral("articolo"),
        {QStringLiteral("codart"), QStringLiteral("stato"), QStringLiteral("colli"), QStringLiteral("desart"),
         QStringLiteral("umart"), QStringLiteral("imbart"), QStringLiteral("ivart"), QStringLiteral("przart"),
         QStringLiteral("ea1art"), QStringLiteral("fl3art"), QStringLiteral("desgru"), QStringLiteral("dessot"),
         QStringLiteral("desfor"), QStringLiteral("przoff"), QStringLiteral("data1"), QStringLiteral("data2"),
         QStringLiteral("fl1art"), QStringLiteral("tipges"), QStringLiteral("tipart")});
    db::BulkUpdate offerArticle(database, QStringLiteral("articolo"),
                                {QStringLiteral("przoff"), QStringLiteral("data1"), QStringLiteral("data2"),
                                 QStringLiteral("fl1art")});

    Modulo1 &m = mod();
    const qint64 count = lines.size();
    const int step = progressStep(count);
    int value = 0;
    // The highest line number of each promotion: lines of one promotion apart in the file go on from it. The
    // tables were emptied above, so a promotion not in here has no header yet.
    QHash<QPair<qint64, qint64>, qint64> lastLine;
    // Every line gets the same supplier text, empty when fordes is unset.
    const QString desfor = m.promatt.fordes.isUnset() ? QString() : m.promatt.fordes.str();

    for (qint64 n = 0; n < count; ++n) {
        const QString &line = lines.at(n);
        try {
            m.artapp = 0;
            const qint64 year = wholeValue(line, trapro::year);
            const qint64 number = wholeValue(line, trapro::number);
            // Set before the participation test, so a line the shop does not take also leaves its
            // year and number here.
            m.promatt.annpro = toInt32(double(year));
            m.promatt.numatt = toInt32(double(number));
            // Such lines are not counted as skipped and move no progress.
            if (!takesPart(year, number, result.shopCode, participations))
                continue;

            m.parneg.codcli = 1;
            double code = 0, cost = 0, publicPrice = 0;
            // Any of the three not being a number counts the line as skipped.
            if (!promotions::number(line, trapro::code, &code) || !promotions::number(line, trapro::cost, &cost)
                || !promotions::number(line, trapro::publicPrice, &publicPrice)) {
                ++result.skipped;
                continue;
            }
            // The file holds thousandths, so 12500 becomes 12.5.
            cost /= 1000.0;
            publicPrice /= 1000.0;
            // The raw code text becomes the supplier code, while the article is the code rounded
            // half to even (12.5 gives 12).
            const QString codeText = text(line, trapro::code);
            const qint64 article = roundHalfEven(code);
            m.artapp = toInt32(double(article));
            const QString ean = text(line, trapro::ean);
            m.eanapp = ean;
            const QString description = text(line, trapro::description);
            double packNumber = 0;
            db::Value pack;
            if (promotions::number(line, trapro::pack, &packNumber))
                pack = packNumber;
            db::Value unit = text(line, trapro::unit);
            const QString vat = text(line, trapro::vat);
            QString delivery = text(line, trapro::delivery);
            // An empty delivery is stored as ".", which managementType reads as M.
            if (delivery.isEmpty())
                delivery = QStringLiteral(".");
            QDate start, end;
            const bool startValid = parseItalianDate(text(line, trapro::startDate), &start);
            const bool endValid = parseItalianDate(text(line, trapro::endDate), &end);
            // An unreadable date leaves promatt's date unset; article columns then get the zero
            // date and the header gets no value.
            m.promatt.datsoi = startValid ? start : QDate();
            m.promatt.datsof = endValid ? end : QDate();

            // EAN and article.
            QString newEanMark;
            // With the no-EAN text, no EAN or article is touched, and pack and unit stay as the
            // file gives them.
            if (ean != kNoEan) {
                if (!findEan.find(ean)) {
                    newEanMark = kNewEanMark;
                    // A missing article is then added with the cost as both price and offer price,
                    // the offer dates and fl1art 1.
                    addEan.insert({ean, QStringLiteral("PROM"), article});
                    // An article already there is left as it is.
                    if (!findArticle.find(article))
                        addArticle.insert({article, QStringLiteral("PROM"), db::Value(), description, unit, pack,
                                           newArticleVat(vat), cost, ean, QStringLiteral("Si"), QStringLiteral("PROMOZIONI"),
                                           QStringLiteral("ARTICOLI IN PROMOZ."), QStringLiteral(".."), cost,
                                           storedDate(m.promatt.datsoi), storedDate(m.promatt.datsof), 1,
                                           managementType(delivery), QStringLiteral("S")});
                } else if (findArticle.find(article)) {
                    // The article of the line's own code, not the one the EAN row names.
                    pack = findArticle.value(0);
                    // The master's pack and unit replace the file's even when they hold no value;
                    // a known EAN without an article writes nothing.
                    unit = findArticle.value(1);
                    offerArticle.update(findArticle.rowid(), {cost, storedDate(m.promatt.datsoi),
                                                              storedDate(m.promatt.datsof), 1});
                }
            }

            m.promatt.tippro = 1;
            const QPair<qint64, qint64> key(year, number);
            const QString recordDate = text(line, trapro::recordDate);
            // Only a promotion's first line decides its header; later lines do not change it.
            if (!lastLine.contains(key)) {
                // The first line of a promotion decides its header.
                PromotionHeader header;
                header.number = number;
                header.year = year;
                header.recordDate = recordDate;
                header.description = text(line, trapro::promotionDescription).left(45);
                header.start = fileDate(start);
                header.end = fileDate(end);
                header.kind = text(line, trapro::kind);
                addHeader.add(header);
                lastLine.insert(key, 0);
            }
            value = nextProgress(value, step);
            if (progress)
                progress(value);
            // A zero mark-up becomes 25 process-wide and is stored on each line.
            if (m.parneg.ricsed == 0)
                m.parneg.ricsed = 25;
            // Numbered per year and number even when promotions interleave: lines A, B, A get 1,
            // 1, 2.
            const qint64 bns = lastLine.value(key) + 1;
            lastLine.insert(key, bns);
            PromotionLine stored;
            stored.number = number;
            stored.year = year;
            stored.recordDate = recordDate;
            stored.bns = bns;
            stored.article = article;
            stored.pack = pack;
            stored.unit = unit;
            stored.cost = cost;
            stored.publicPrice = publicPrice;
            stored.promotionalPrice = publicPrice;
            stored.vat = vat;
            stored.ean = ean;
            stored.supplierCode = codeText;
            // Line descriptions are fitted to 35 characters, while header descriptions are cut to
            // 45.
            stored.description = fitLeft(description, 35);
            stored.offerText = delivery;
            stored.supplier = desfor;
            stored.markUp = m.parneg.ricsed;
            // The margin uses the VAT text's leading number and is rounded to two decimals.
            stored.margin = roundTo2(margin(cost, publicPrice, leadingNumber(vat)));
            stored.department = wholeValue(line, trapro::department);
            stored.newEanMark = newEanMark;
            stored.longDescription = text(line, trapro::longDescription);
            addLine.add(stored);
            ++result.lines;
        } catch (const db::DbError &e) {
            throw lineError(files.promotions, n, e);
        }
    }
    tr.commit();
    result.ran = true;
    // The count is shown only after the commit and only when above 0.
    if (result.skipped > 0)
        platform::msgBox(QLatin1String(kSkippedText) + QString::number(result.skipped), platform::MsgIcon::Information);
    return result;
}

} // namespace brex::promotions
