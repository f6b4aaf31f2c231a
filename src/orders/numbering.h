#pragma once

#include <QString>
#include <QtGlobal>

// Order numbers restart every calendar year. Every window that creates an order takes its number here, so
// that the rule is the same everywhere: the highest number of the year plus one, 1 for a year without orders.
// Nothing reserves a number: it is taken when the header is written, and the number of the highest order of
// a year, once deleted, is given again.
namespace brex::orders {

// Highest `numero` among the headers of `testa` with `anno` = year; 0 when the year has none.
// dbPath is the Windows path of the main database. Database failures throw brex::db::DbError.
qint32 lastOrderNumber(const QString &dbPath, qint32 year);

// The number a new order of that year takes: lastOrderNumber + 1.
qint32 nextOrderNumber(const QString &dbPath, qint32 year);

} // namespace brex::orders
