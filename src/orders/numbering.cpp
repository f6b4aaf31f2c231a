/*
 * Reads the year's order headers sorted by number and takes the last row's number as the highest.
 * nextOrderNumber adds one, so a year without headers gives 0 + 1 = 1.
 */
#include "orders/numbering.h"

#include "core/db/datasource.h"
#include "core/db/sqlquote.h"

namespace brex::orders {

qint32 lastOrderNumber(const QString &dbPath, qint32 year)
{
    db::DataSource headers;
    headers.setDatabaseName(dbPath);
    headers.setRecordSource(QStringLiteral("SELECT [Anno],[Numero] FROM testa WHERE Anno = ") + db::sqlNumber(year)
                            + QStringLiteral(" ORDER BY Numero"));
    headers.refresh();
    if (headers.recordCount() == 0)
        return 0;
    headers.moveLast();
    return headers.field(QStringLiteral("Numero")).toInt();
}

qint32 nextOrderNumber(const QString &dbPath, qint32 year)
{
    return lastOrderNumber(dbPath, year) + 1;
}

} // namespace brex::orders
