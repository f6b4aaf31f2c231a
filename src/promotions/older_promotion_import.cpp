/*
 * Adds the promoted EANs and articles named by an older-layout promotion file to the article
 * tables. Lines are taken in file order while the shop is listed for each line's year and number.
 * Both files are read whole before the database is opened, and every write goes through bulk
 * lookups and inserts in one transaction. That transaction is committed after the last line or
 * after the first unlisted one.
 */
#include "promotions/older_promotion_import.h"

#include <QStringList>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "promotions/promotion_records.h"

namespace brex::promotions {

OlderImportResult aggiorna_loc(const PromotionFiles &files, const QString &dbPath)
{
    OlderImportResult result;
    // A missing promotion file returns ran false without a message.
    if (!platform::isFile(files.promotions))
        return result;
    if (!platform::isFile(files.participations)) {
        platform::msgBox(QStringLiteral("ATTENZIONE !!! Il file delle partecipazioni alle promozioni ") +
                             files.participations + QStringLiteral(" non esiste"),
                         platform::MsgIcon::Critical);
        return result;
    }
    QStringList lines;
    QList<Participation> participations;
    readPromotionFiles(files, &lines, &participations);

    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);
    const qint64 shop = shopCode(database);
    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkInsert addEan(database, QStringLiteral("codean"),
                          {QStringLiteral("eanare"), QStringLiteral("statoe"), QStringLiteral("codare")});
    db::BulkLookup findArticle(database, QStringLiteral("articolo"), QStringLiteral("primary"),
                               {QStringLiteral("codart")});
    db::BulkInsert addArticle(
        database, QStringLiteral("articolo"),
        {QStringLiteral("codart"), QStringLiteral("stato"), QStringLiteral("desart"), QStringLiteral("umart"),
         QStringLiteral("imbart"), QStringLiteral("ivart"), QStringLiteral("przart"), QStringLiteral("ea1art"),
         QStringLiteral("fl3art"), QStringLiteral("desgru"), QStringLiteral("dessot"), QStringLiteral("desfor"),
         QStringLiteral("tipges"), QStringLiteral("tipart")});

    Modulo1 &m = mod();
    for (qint64 n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        try {
            // Reset for each line, so a line left early keeps artapp at 0.
            m.artapp = 0;
            const qint64 year = wholeValue(line, oldpro::year);
            const qint64 number = wholeValue(line, oldpro::number);
            // Set before the listing test, so the line that stops the import is the one left in
            // promatt.
            m.promatt.annpro = toInt32(double(year));
            m.promatt.numatt = toInt32(double(number));
            // break, not continue: the lines already taken are still committed below, with both
            // stopped and ran true.
            if (!isListed(year, number, shop, participations)) {
                result.stopped = true;
                break;
            }
            m.parneg.codcli = 1;
            double code = 0;
            // A code that is not a number skips the line without counting it.
            if (!promotions::number(line, oldpro::code, &code))
                continue;
            m.artapp = toInt32(code);
            const QString ean = text(line, oldpro::ean);
            // An article is considered only together with a new EAN, so a known EAN or the no-EAN
            // text writes nothing for the line.
            if (ean == kNoEan || findEan.find(ean))
                continue;
            addEan.insert({ean, QStringLiteral("PROM"), m.artapp});
            ++result.eans;
            if (findArticle.find(m.artapp))
                continue;
            // Pack and cost get no value when their text is not a number; the cost is in
            // thousandths, so 12500 becomes 12.5.
            double pack = 0, cost = 0;
            const bool packRead = promotions::number(line, oldpro::pack, &pack);
            const bool costRead = promotions::number(line, oldpro::cost, &cost);
            addArticle.insert({m.artapp, QStringLiteral("PROM"), text(line, oldpro::description),
                               text(line, oldpro::unit), packRead ? db::Value(pack) : db::Value(),
                               newArticleVat(text(line, oldpro::vat)), costRead ? db::Value(cost / 1000.0) : db::Value(),
                               ean, QStringLiteral("Si"), QStringLiteral("PROMOZIONI"),
                               QStringLiteral("ARTICOLI IN PROMOZ."), QStringLiteral(".."),
                               managementType(text(line, oldpro::delivery)), QStringLiteral("S")});
            ++result.articles;
        } catch (const db::DbError &e) {
            // Index 0 is reported as Riga 1; the throw skips the commit.
            throw lineError(files.promotions, n, e);
        }
    }
    tr.commit();
    result.ran = true;
    return result;
}

} // namespace brex::promotions
