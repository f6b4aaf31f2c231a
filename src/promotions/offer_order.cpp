/*
 * Turns the selected lines of the current promotion into a new order. `creo_off` takes the
 * promotion number and year from `mod()` and uses the header's kind to choose the order type. It
 * reads every `locmo` line with a positive `sel` and inserts one `movimenti` row for each line
 * whose article exists in `articolo`; the rest are listed as missing. When at least one row was
 * inserted, it adds the `testa` header, clears `sel` on every line read, commits, and records the
 * new order in `mod().ordatt`. Otherwise it returns without committing.
 */
#include "promotions/offer_order.h"

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/numbering.h"
#include "orders/orders_common.h"
#include "promotions/offer_lines.h"
#include "promotions/promotion_records.h"

namespace brex::promotions {

namespace {

double numberOf(const db::Value &v)
{
    // A null field counts as 0, so a missing cost, pack or quantity gives 0 in the products below.
    return db::isNull(v) ? 0.0 : v.toDouble();
}

// A sell-out date as the header's text column holds it; the zero date when none is set.
QString shortDate(const QDate &date)
{
    return formatDate(date.isValid() ? date : zeroDate());
}

} // namespace

QString orderType(const QString &kind)
{
    if (kind == QLatin1String("L"))
        return QStringLiteral("VOLANTINO CASH");
    if (kind == QLatin1String("V"))
        return QStringLiteral("GRAN RISPARMIO");
    // Kinds other than "L" and "V" give empty text, which is stored as no `ordine_tipo`.
    return QString();
}

OfferOrder creo_off(const QString &dbPath)
{
    Modulo1 &m = mod();
    const qint32 promotion = m.promatt.numatt;
    const qint32 promotionYear = m.promatt.annpro;
    OfferOrder result;
    result.year = m.ordatt.annatt == 0 ? Clock::currentYear() : m.ordatt.annatt;

    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);

    db::DataSource header;
    header.setDatabaseName(dbPath);
    header.setRecordSource(QStringLiteral("SELECT * FROM locte WHERE numero = ") + db::sqlNumber(promotion) +
                           QStringLiteral(" and anno = ") + db::sqlNumber(promotionYear) + QStringLiteral(" "));
    header.refresh();
    // With no header the type stays empty.
    const QString type = header.recordCount() > 0 ? orderType(db::displayText(header.field(QStringLiteral("tipo"))))
                                                  : QString();

    db::DataSource lines;
    lines.setDatabaseName(dbPath);
    // `promotionFilter` ends with a space, so "and sel > 0" joins it directly.
    lines.setRecordSource(QStringLiteral("SELECT * FROM locmo") + promotionFilter(promotion, promotionYear) +
                          QStringLiteral("and sel > 0  ORDER BY [bnumer],[bns]"));
    lines.refresh();

    db::BulkLookup article(database, QStringLiteral("articolo"), QStringLiteral("primary"), {QStringLiteral("codart")});
    db::BulkInsert addLine(
        database, QStringLiteral("movimenti"),
        {QStringLiteral("bnumer"), QStringLiteral("bannoc"), QStringLiteral("bdator"), QStringLiteral("bns"),
         QStringLiteral("articoli"), QStringLiteral("imballo"), QStringLiteral("quantita"), QStringLiteral("iva"),
         QStringLiteral("prezzo"), QStringLiteral("unitam"), QStringLiteral("eanrig"), QStringLiteral("Colli"),
         QStringLiteral("descrizione"), QStringLiteral("totrig"), QStringLiteral("desgru"), QStringLiteral("bflag1")});

    result.number = orders::nextOrderNumber(dbPath, result.year);
    const QDate today = Clock::today();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const auto f = [&lines](const char *name) { return lines.field(QLatin1String(name)); };
        m.artapp = toInt32(numberOf(f("articoli")));
        // An article missing from `articolo` is listed as "code description" and gets no row or
        // line number, yet its `sel` is still cleared below.
        if (!article.find(m.artapp)) {
            result.missing << QString::number(m.artapp) + QStringLiteral(" ") +
                                  db::displayText(f("descrizione")).trimmed();
            continue;
        }
        const double cost = numberOf(f("costof"));
        const double packages = numberOf(f("sel"));
        // For example, 3 packages of `imballo` 12 are 36 pieces. At a cost of 1.50 the line total
        // is 54.00, worked from the unrounded cost, while `prezzo` takes the cost rounded to two
        // places.
        const double pieces = packages * numberOf(f("imballo"));
        const QString vat = db::displayText(f("iva")).trimmed();
        // The running count is also the row's `bns`, so rows are numbered 1, 2 and so on in the
        // lines' `bnumer`, `bns` order.
        ++result.lines;
        addLine.insert({result.number, result.year, today, result.lines, m.artapp, f("imballo"), packages,
                        vat.isEmpty() ? db::Value() : db::Value(leadingNumber(vat)), roundTo2(cost), f("unitam"),
                        f("eanrig"), pieces, f("descrizione"), cost * pieces, f("desgru"), f("bflag1")});
    }
    // The early return leaves `missing` filled and `created` false.
    if (result.lines == 0)
        return result; // the guard rolls back: nothing was written

    db::Recordset testa = database->openTable(QStringLiteral("testa"));
    testa.addNew();
    orders::setNewHeaderFields(testa, result.year, result.number, today);
    testa.setField(QStringLiteral("dsccliente"), orders::fixedText(m.parneg.dsccli));
    testa.setField(QStringLiteral("cliente"), m.parneg.codcli);
    testa.setField(QStringLiteral("codlis"), orders::fixedText(m.parneg.lisatt));
    testa.setField(QStringLiteral("ordine_tipo"), type.isEmpty() ? db::Value() : db::Value(type));
    testa.setField(QStringLiteral("codsede"), 0);
    testa.setField(QStringLiteral("dscsede"), QStringLiteral(" "));
    testa.setField(QStringLiteral("data1"), shortDate(m.promatt.datsoi));
    testa.setField(QStringLiteral("data2"), shortDate(m.promatt.datsof));
    testa.update();

    // Every line taken gives up its quantity, with or without an article.
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        lines.edit();
        // With `sel` null the line no longer meets "sel > 0", so a later call does not take it
        // again.
        lines.setField(QStringLiteral("sel"), db::Value());
        lines.update();
    }
    tr.commit();

    result.created = true;
    // The current order is set only after the commit; an existing valid `datatt` is kept.
    m.ordatt.annatt = result.year;
    m.ordatt.numatt = result.number;
    if (!m.ordatt.datatt.isValid())
        m.ordatt.datatt = today;
    m.ordatt.numrig = qint16(result.lines);
    return result;
}

} // namespace brex::promotions
