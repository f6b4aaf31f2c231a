/*
 * Reads and writes the order header in `testa`, looks up a site's mark-up in `sedi`, deletes an
 * order or its empty header, hands an order to the store record of `clienti` and sets a header
 * back to state "I". Each function opens its own data source on dbPath. Only deleteOrder() wraps
 * its work in a transaction. readHeader(), testata() and writeHeaderSite() use the same header
 * query, so they address the same row.
 */
#include "orders/order_header.h"

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "core/values/dates.h"
#include "orders/numbering.h"
#include "orders/order_lines.h"

namespace brex::orders {

using db::openSource;

namespace {

// The header as the editor's load step selects it.
QString editorHeaderQuery(qint32 year, qint32 number)
{
    return QStringLiteral("SELECT * FROM testa WHERE numero = ") + db::sqlNumber(number) + QStringLiteral(" and  anno = ")
           + db::sqlNumber(year);
}

} // namespace

HeaderRow readHeader(const QString &dbPath, qint32 year, qint32 number)
{
    HeaderRow row;
    db::DataSource header = openSource(dbPath, editorHeaderQuery(year, number));
    // With no header, the returned row has exists false and every field an invalid QVariant.
    if (header.recordCount() == 0)
        return row;
    header.moveFirst();
    row.exists = true;
    row.cliente = header.field(QStringLiteral("cliente"));
    row.codsede = header.field(QStringLiteral("codsede"));
    row.dsccliente = header.field(QStringLiteral("dsccliente"));
    row.dscsede = header.field(QStringLiteral("dscsede"));
    row.fl3ts = header.field(QStringLiteral("fl3ts"));
    row.fl1ts = header.field(QStringLiteral("fl1ts"));
    row.codlis = header.field(QStringLiteral("codlis"));
    return row;
}

HeaderWrite testata(const QString &dbPath, const HeaderValues &values)
{
    // The zero check comes before any database access, so an order without a customer or number
    // never gets a header.
    if (values.codcli == 0 || values.number == 0)
        return HeaderWrite::Skipped;
    db::DataSource header = openSource(dbPath, editorHeaderQuery(values.year, values.number));
    HeaderWrite result;
    if (header.recordCount() == 0) {
        // A new header takes its key fields and date from setNewHeaderFields(). fl1ts is set to 1
        // only here, so an existing header keeps its own value.
        header.addNew();
        setNewHeaderFields(header, values.year, values.number, values.today);
        header.setField(QStringLiteral("fl1ts"), 1);
        result = HeaderWrite::Created;
    } else {
        header.moveFirst();
        header.edit();
        result = HeaderWrite::Updated;
    }
    // These fields are written on both paths, after addNew() or edit(), and update() then stores
    // the row.
    header.setField(QStringLiteral("dsccliente"), values.dsccli);
    header.setField(QStringLiteral("cliente"), values.codcli);
    header.setField(QStringLiteral("codlis"), values.lisatt);
    header.setField(QStringLiteral("dscsede"), values.dscsed);
    header.setField(QStringLiteral("codsede"), values.sedatt);
    header.update();
    return result;
}

bool writeHeaderSite(const QString &dbPath, qint32 year, qint32 number, const QString &dscsed, qint16 sedatt)
{
    db::DataSource header = openSource(dbPath, editorHeaderQuery(year, number));
    if (header.recordCount() == 0)
        return false;
    header.moveFirst();
    header.edit();
    header.setField(QStringLiteral("dscsede"), dscsed);
    header.setField(QStringLiteral("codsede"), sedatt);
    header.update();
    return true;
}

std::optional<qint32> siteMarkup(const QString &dbPath, qint32 codcli, qint16 sedatt)
{
    db::DataSource site = openSource(dbPath, QStringLiteral("SELECT * FROM sedi WHERE codcliente= ") + db::sqlNumber(codcli)
                                                 + QStringLiteral(" and  codsede= ") + db::sqlNumber(qint64(sedatt)));
    if (site.recordCount() == 0)
        return std::nullopt;
    site.moveFirst();
    // The cast truncates toward zero, so a `ric` of 12.7 gives 12. A Null `ric` becomes 0 through
    // numericValue(), not nothing.
    return qint32(numericValue(site.field(QStringLiteral("ric"))));
}

bool orderHasLines(const QString &dbPath, qint32 year, qint32 number)
{
    // Only [bns] is selected, because only the row count is used.
    db::DataSource lines = openSource(dbPath, QStringLiteral("SELECT [bns] FROM movimenti ") + allLinesWhere(year, number));
    return lines.recordCount() > 0;
}

void deleteOrder(const QString &dbPath, qint32 year, qint32 number)
{
    db::DataSource lines = openSource(dbPath, QStringLiteral("SELECT * FROM movimenti ") + allLinesWhere(year, number));
    db::DataSource header = openSource(dbPath, headerQuery(year, number));
    // The transaction uses the lines' database. If the order has lines but no header, the lines
    // are still deleted.
    db::Transaction tr(lines.database());
    db::deleteAllRows(lines);
    if (header.recordCount() > 0) {
        header.moveFirst();
        header.deleteCurrent();
    }
    tr.commit();
}

bool deleteHeaderIfEmpty(const QString &dbPath, qint32 year, qint32 number)
{
    // An order that still has lines keeps its header, and the function returns false without
    // opening it.
    if (orderHasLines(dbPath, year, number))
        return false;
    db::DataSource header = openSource(dbPath, headerQuery(year, number));
    if (header.recordCount() == 0)
        return false;
    header.moveFirst();
    header.deleteCurrent();
    return true;
}

bool writeHandOff(const QString &dbPath, const HandOff &handOff)
{
    db::DataSource store = openSource(dbPath, QStringLiteral("SELECT * FROM clienti where codcliente = 1"));
    if (store.recordCount() == 0)
        return false;
    store.moveFirst();
    store.edit();
    store.setField(QStringLiteral("numord"), handOff.numtra);
    store.setField(QStringLiteral("annord"), handOff.anntra);
    // The date box holds a dd/mm/yyyy text; one that is no date leaves the field empty rather than failing.
    QDate date;
    // For example "05/03/2024" is stored as a date, while "5 marzo" stores Null.
    if (parseItalianDate(handOff.dattra, &date))
        store.setField(QStringLiteral("datord"), date);
    else
        store.setField(QStringLiteral("datord"), QVariant());
    store.setField(QStringLiteral("totord"), handOff.totatt.toDouble());
    store.update();
    return true;
}

bool reactivateOrder(const QString &dbPath, qint32 year, qint32 number)
{
    db::DataSource header = openSource(dbPath, QStringLiteral("SELECT * FROM testa WHERE Anno = ") + db::sqlNumber(year)
                                                   + QStringLiteral(" and numero = ") + db::sqlNumber(number));
    if (header.recordCount() == 0)
        return false;
    header.moveFirst();
    header.edit();
    // "I" is written whatever state the header had before.
    header.setField(QStringLiteral("fl3ts"), QStringLiteral("I"));
    header.update();
    return true;
}

} // namespace brex::orders
