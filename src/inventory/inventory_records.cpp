/*
 * Reads the store heading record from a fixed-width text file, finds the month's highest inventory
 * line number with an ordered query, and works out an article's net cost by applying up to five
 * percentage discounts in turn. The net cost is computed twice: once in double precision, and once
 * converted to a currency amount after each discount. readRecazi only returns a value, while
 * loadRecazi stores it in the shared module state, so code that reads mod().recazi needs
 * loadRecazi to have run first.
 */
#include "inventory/inventory_records.h"

#include <QFile>

#include "core/db/datasource.h"
#include "core/db/sqlquote.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"

namespace brex::inventory {

namespace {

constexpr int kRecaziLength = 114;

// One field of the record; a field past the end of a short file reads as blanks, as fixed text does.
template <int N>
void cut(FixedText<N> &field, const QString &record, int &pos)
{
    field = record.mid(pos, N);
    pos += N;
}

} // namespace

bool isNotFoundDescription(const QString &descrizione) { return descrizione.startsWith(QLatin1String("AAA")); }

Recazi readRecazi(const QString &perazi)
{
    Recazi r;
    // The record starts as 114 blanks and the bytes read overwrite only its start, so a missing
    // file or a short read leaves the rest blank and every cut below stays inside the string.
    QString record(kRecaziLength, QLatin1Char(' '));
    QFile file(platform::hostPath(perazi));
    if (file.open(QIODevice::ReadOnly)) {
        const QString read = fromWin1252(file.read(kRecaziLength));
        record.replace(0, read.size(), read);
    }
    // Each cut moves pos on by its field's width, so these calls must follow the record's field
    // order.
    int pos = 0;
    cut(r.azicod, record, pos);
    cut(r.azirs1, record, pos);
    cut(r.azirs2, record, pos);
    cut(r.azifil1, record, pos);
    cut(r.azifil2, record, pos);
    cut(r.azifil3, record, pos);
    cut(r.azifil4, record, pos);
    cut(r.azifil5, record, pos);
    return r;
}

void loadRecazi() { mod().recazi = readRecazi(mod().perfil.perazi); }

qint16 lastInventoryNs(const QString &perinv, int anno, int mese)
{
    db::DataSource rows;
    rows.setDatabaseName(perinv);
    // Rows without ns sort first, so the last row carries the highest number.
    rows.setRecordSource(QStringLiteral("SELECT [ns] FROM inventario WHERE anno = ") + db::sqlNumber(anno) +
                         QStringLiteral(" AND mese = ") + db::sqlNumber(mese) + QStringLiteral(" ORDER BY [ns] "));
    rows.refresh();
    if (rows.rowCount() == 0)
        return 0;
    rows.moveLast();
    const db::Value ns = rows.field(QStringLiteral("ns"));
    // Only the last row is read: if it has no number, no row of the month has one, and the result
    // is 0.
    return db::isNull(ns) ? qint16(0) : qint16(ns.toInt());
}

double netCost(const ArticleCost &a)
{
    double cost = a.costo.toDouble();
    for (const db::Value *d : {&a.scontoa, &a.sconto1, &a.sconto2, &a.sconto3, &a.sconto4})
        if (!db::isNull(*d))
            cost = cost - cost / 100 * d->toDouble();
    return cost;
}

Currency netCostCurrency(const ArticleCost &a)
{
    Currency cost = db::toCurrency(a.costo);
    for (const db::Value *d : {&a.scontoa, &a.sconto1, &a.sconto2, &a.sconto3, &a.sconto4})
        if (!db::isNull(*d))
            cost = Currency::fromDouble(cost.toDouble() - cost.toDouble() * d->toDouble() / 100);
    return cost;
}

} // namespace brex::inventory
