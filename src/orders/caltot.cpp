/*
 * Recomputes an order's line amounts and its header totals from the article table, all inside one
 * transaction on the database that the line query opened. The lines are read in line order. A line
 * whose article is found is refreshed before its stored amount is added, so taxable, VAT and total
 * are built from what each line holds after the pass.
 */
#include "orders/caltot.h"

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "orders/order_lines.h"

namespace brex::orders {

Currency lineAmount(const QString &unit, Currency price, double packageSize, double packages)
{
    // "PZ" multiplies the price by the packages alone. Any other unit, e.g. price 2.5, package
    // size 6 and 3 packages, gives 2.5 x 18 = 45.
    if (unit == QLatin1String("PZ"))
        return price * packages;
    return price * (packageSize * packages);
}

double storedTotal(Currency amount)
{
    return amount.toDouble2();
}

OrderTotals caltot(const QString &dbPath, qint32 year, qint32 number)
{
    OrderTotals totals;

    db::DataSource lines; // every line of the order, in line order
    lines.setDatabaseName(dbPath);
    lines.setRecordSource(linesSelect() + allLinesWhere(year, number) + lineOrder());
    lines.refresh();
    // Returning here, before the transaction is started, leaves the header untouched.
    if (lines.recordCount() == 0)
        return totals;
    totals.hasLines = true;

    auto database = lines.database();
    db::Transaction tr(database);
    db::Recordset articles = database->openTable(QStringLiteral("articolo"));
    articles.setIndex(QStringLiteral("primary"));

    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const db::Value code = lines.field(QStringLiteral("Articoli"));
        bool found = false;
        // A null article code skips the seek, so the line is treated like one whose article is
        // gone.
        if (!db::isNull(code)) {
            articles.seek(QStringLiteral("="), code);
            found = !articles.noMatch();
        }
        if (found) {
            const double packageSize = numericValue(articles.field(QStringLiteral("imbart")));
            const Currency amount = lineAmount(lines.field(QStringLiteral("um")).toString(),
                                               db::toCurrency(lines.field(QStringLiteral("prezzo_c"))), packageSize,
                                               numericValue(lines.field(QStringLiteral("colli"))));
            lines.edit();
            lines.setField(QStringLiteral("totale"), amount.toDouble());
            lines.setField(QStringLiteral("imb"), packageSize);
            lines.update();
        }
        // The amount is read back after the update, so a line with no article adds the amount it
        // already had; 45 at VAT 22 adds 9.9 to the VAT.
        const Currency amount = db::toCurrency(lines.field(QStringLiteral("totale")));
        totals.taxable += amount;
        totals.vat += amount * (numericValue(lines.field(QStringLiteral("iva"))) / 100.0);
        totals.packages += numericValue(lines.field(QStringLiteral("colli")));
    }
    totals.total = totals.taxable + totals.vat;

    db::DataSource header;
    header.setDatabaseName(dbPath);
    header.setRecordSource(headerQuery(year, number));
    header.refresh();
    // With no header row the totals are only returned, and headerWritten stays false.
    if (header.recordCount() > 0) {
        header.moveFirst();
        header.edit();
        header.setField(QStringLiteral("totale"), storedTotal(totals.total));
        header.setField(QStringLiteral("impon"), storedTotal(totals.taxable));
        header.setField(QStringLiteral("iva"), storedTotal(totals.vat));
        header.update();
        totals.headerWritten = true;
    }
    tr.commit();
    return totals;
}

} // namespace brex::orders
