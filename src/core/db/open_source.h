#pragma once

#include <QString>

#include "core/db/datasource.h"

namespace brex::db {

// A data source on `dbPath` filled with the rows of `sql` (DbError when the query fails).
DataSource openSource(const QString &dbPath, const QString &sql);

// Deletes every row `source` holds; returns how many went.
int deleteAllRows(DataSource &source);

} // namespace brex::db
