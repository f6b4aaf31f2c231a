/*
 * Records in the database that an order was sent: the header's fl3ts becomes "T", each line's
 * bflag3 becomes true, and each line's quantities and the send moment are copied into its article.
 * markTransmitted does all of this inside one transaction that it commits at the end.
 * markHeaderTransmitted updates only the header and opens no transaction of its own.
 */
#include "transmission/marking.h"

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/db/transaction.h"
#include "core/values/numbers.h"

namespace brex::transmission {

namespace {

// A missing header is skipped without error; when several rows match, only the first one is
// edited.
void markHeader(const QString &perdat, qint32 numatt, qint32 annatt)
{
    db::DataSource header = db::openSource(
        perdat, QStringLiteral("SELECT * FROM testa WHERE numero = %1 and  anno = %2").arg(numatt).arg(annatt));
    if (header.recordCount() == 0)
        return;
    header.moveFirst();
    header.edit();
    header.setField(QStringLiteral("fl3ts"), QStringLiteral("T"));
    header.update();
}

} // namespace

void markTransmitted(const QString &perdat, qint32 numatt, qint32 annatt, const QDateTime &moment)
{
    // The transaction is opened before any query runs, and commit is reached only after every line
    // has been updated.
    db::Transaction transaction(db::Database::open(perdat));
    markHeader(perdat, numatt, annatt);

    db::DataSource lines = db::openSource(
        perdat, QStringLiteral("SELECT * FROM movimenti WHERE bnumer = %1 and  bannoc = %2").arg(numatt).arg(annatt));
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const db::Value code = lines.field(QStringLiteral("articoli"));
        // A Null article code reads as 0 and is then looked up as codart 0; the stored number goes
        // through double, so 123.0 becomes 123.
        const qint32 artapp = db::isNull(code) ? 0 : toInt32(code.toDouble());
        db::DataSource article =
            db::openSource(perdat, QStringLiteral("SELECT * FROM articolo WHERE codart = %1 ").arg(artapp));
        if (article.recordCount() > 0) {
            article.moveFirst();
            article.edit();
            // The line's Values are stored as they are, so a Null quantity or Colli also becomes
            // Null on the article.
            article.setField(QStringLiteral("quantiuo"), lines.field(QStringLiteral("quantita")));
            article.setField(QStringLiteral("colliuo"), lines.field(QStringLiteral("Colli")));
            article.setField(QStringLiteral("datauo"), moment.date());
            article.setField(QStringLiteral("orauo"), moment.time());
            article.update();
        }
        // The line is flagged even when no article matched.
        lines.edit();
        lines.setField(QStringLiteral("bflag3"), true);
        lines.update();
    }
    transaction.commit();
}

void markHeaderTransmitted(const QString &perdat, qint32 numatt, qint32 annatt)
{
    markHeader(perdat, numatt, annatt);
}

} // namespace brex::transmission
