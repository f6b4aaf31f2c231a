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

} // namespace brex::db
