/*
 * Opens a data source on a database file filled by a query, and empties a data source row after
 * row, counting the rows.
 */
#include "core/db/open_source.h"

namespace brex::db {

DataSource openSource(const QString &dbPath, const QString &sql)
{
    DataSource source;
    source.setDatabaseName(dbPath);
    source.setRecordSource(sql);
    source.refresh();
    return source;
}

int deleteAllRows(DataSource &source)
{
    int n = 0;
    for (source.moveFirst(); !source.eof(); source.moveNext()) {
        source.deleteCurrent();
        ++n;
    }
    return n;
}

} // namespace brex::db
