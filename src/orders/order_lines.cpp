/*
 * Builds the SQL pieces that select, filter and order an order's lines, plus the header query.
 * Also converts values from database fields, cycles the unit of measure and works out typed
 * amounts. OrderLines edits the rows of a data source that query() filled with one of these
 * queries. Its find, edit and delete methods work on the row findFirst() lands on, so query() must
 * run first.
 */
#include "orders/order_lines.h"

#include "core/db/sqlquote.h"
#include "core/values/numbers.h"

namespace brex::orders {

QString linesSelect()
{
    // The editor's names are aliases: Colli is [Quantita], Pezzi is [Colli] and Prezzo_C is
    // [Prezzo]. The field names OrderLines uses (prezzo_c, um, imb, totale, colli) are these
    // aliases.
    return QStringLiteral("SELECT [Articoli],[Quantita]as Colli,[eanrig] as CodiceEan ,[Descrizione],[UnitaM]as UM,"
                          "[Imballo]as Imb,[Prezzo]as Prezzo_C,[Iva],[totrig] as Totale,[Colli]as Pezzi,"
                          "[bannoc] as anno, [bnumer] as numero,[bns],[desgru],[note] FROM movimenti ");
}

QString allLinesWhere(qint32 year, qint32 number)
{
    return QStringLiteral(" WHERE bnumer = ") + db::sqlNumber(number) + QStringLiteral(" and  bannoc = ")
           + db::sqlNumber(year);
}

QString pageWhere(qint32 year, qint32 number, qint64 rigini)
{
    // Shows one page of lines, starting from line number rigini, inclusive.
    return allLinesWhere(year, number) + QStringLiteral(" and bns >= ") + db::sqlNumber(rigini);
}

QString eanSearchWhere(qint32 year, qint32 number, const QString &typed)
{
    // Uses >= with the typed text, so in eanOrder() the search lands on the first EAN at or after
    // what was typed, not only on an exact match.
    return allLinesWhere(year, number) + QStringLiteral(" and eanrig >= ") + db::sqlText(typed) + QLatin1Char(' ');
}

QString descriptionSearchWhere(qint32 year, qint32 number, const QString &typed)
{
    return allLinesWhere(year, number) + QStringLiteral(" and descrizione >= ") + db::sqlText(typed);
}

QString lineOrder()
{
    return QStringLiteral(" ORDER BY [bannoc],[bnumer],[bns]");
}

QString eanOrder()
{
    return QStringLiteral(" ORDER BY [bannoc],[bnumer],[eanrig]");
}

QString descriptionOrder()
{
    return QStringLiteral(" ORDER BY [bannoc],[bnumer],[descrizione]");
}

QString headerQuery(qint32 year, qint32 number)
{
    return QStringLiteral("SELECT * FROM testa WHERE Anno=") + db::sqlNumber(year) + QStringLiteral(" AND Numero=")
           + db::sqlNumber(number);
}

double numericValue(const QVariant &value)
{
    // An invalid value (Null) counts as 0, and text is read by leadingNumber().
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return value.toDouble();
}

QString nextUnit(const QString &unit)
{
    // The cycle is CT, PZ, BS, FR, PD and back. "PD" gives "CT" because (4 + 1) % 5 is 0. An
    // unknown unit is returned unchanged.
    static const char *const cycle[] = {"CT", "PZ", "BS", "FR", "PD"};
    for (int i = 0; i < 5; ++i)
        if (unit == QLatin1String(cycle[i]))
            return QString::fromLatin1(cycle[(i + 1) % 5]);
    return unit;
}

Currency typedAmount(const QString &unit, Currency price, double packageSize, double packages)
{
    // For example, price 2.00 with 3 packages of 12 gives 72.00 under "CT" and 6.00 under any
    // other unit.
    if (unit == QLatin1String("CT"))
        return price * (packages * packageSize);
    return price * packages;
}

void OrderLines::query(const QString &dbPath, const QString &sql)
{
    m_source->setDatabaseName(dbPath);
    m_source->setRecordSource(sql);
    m_source->refresh();
}

bool OrderLines::findLine(qint64 bns)
{
    // An empty source returns false before findFirst() is called.
    if (m_source->rowCount() == 0)
        return false;
    m_source->findFirst(QStringLiteral("bns = ") + db::sqlNumber(bns));
    return !m_source->noMatch();
}

bool OrderLines::findOrderLine(qint32 year, qint32 number, qint64 bns)
{
    if (m_source->rowCount() == 0)
        return false;
    m_source->findFirst(QStringLiteral("numero = ") + db::sqlNumber(number) + QStringLiteral(" and  anno = ")
                       + db::sqlNumber(year) + QStringLiteral(" and bns = ") + db::sqlNumber(bns));
    return !m_source->noMatch();
}

OrderLines::Edit OrderLines::typePackages(qint64 bns, const QString &typed)
{
    Edit result;
    if (!findLine(bns))
        return result;
    result.found = true;
    m_source->edit();
    const double packages = leadingNumber(typed);
    // A 0, or text that does not start with a number, leaves colli and totale unchanged, but the
    // row still goes through update().
    if (packages != 0) {
        m_source->setField(QStringLiteral("colli"), packages);
        const QVariant price = m_source->field(QStringLiteral("prezzo_c"));
        // With a Null price, colli is stored but totale keeps its old value and amountSet stays
        // false.
        if (!db::isNull(price)) {
            const Currency amount =
                typedAmount(m_source->field(QStringLiteral("um")).toString(), db::toCurrency(price),
                            numericValue(m_source->field(QStringLiteral("imb"))), packages);
            m_source->setField(QStringLiteral("totale"), amount.toDouble());
            result.amountSet = true;
        }
    }
    m_source->update();
    result.amount = m_source->field(QStringLiteral("totale"));
    return result;
}

OrderLines::Edit OrderLines::setUnit(qint64 bns, const QString &unit)
{
    Edit result;
    if (!findLine(bns))
        return result;
    result.found = true;
    m_source->edit();
    // Two blanks mean no unit was chosen, so the row is only edited and updated.
    if (unit != QLatin1String("  ")) {
        m_source->setField(QStringLiteral("um"), unit);
        const double packageSize = numericValue(m_source->field(QStringLiteral("imb")));
        // With imb 0 or less, the unit is stored but totale is left as it was.
        if (packageSize > 0) {
            const double packages = numericValue(m_source->field(QStringLiteral("colli")));
            const Currency price = db::toCurrency(m_source->field(QStringLiteral("prezzo_c")));
            // Only "PZ" uses price times packages. Every other unit multiplies by the package size
            // too, so 2.00 with imb 6 and 4 packages under "BS" gives 48.00.
            const Currency amount = unit == QLatin1String("PZ") ? price * packages : price * (packageSize * packages);
            m_source->setField(QStringLiteral("totale"), amount.toDouble2());
            result.amountSet = true;
        }
    }
    m_source->update();
    result.amount = m_source->field(QStringLiteral("totale"));
    return result;
}

bool OrderLines::deleteLine(qint64 bns)
{
    if (!findLine(bns))
        return false;
    // Removes the row that findLine() landed on.
    m_source->deleteCurrent();
    return true;
}

} // namespace brex::orders
