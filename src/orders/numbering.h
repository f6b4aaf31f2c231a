#pragma once

#include <QDate>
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

// The fields every new order header starts with: its year and number, the order date and the state "I" (open,
// not yet transmitted). `headers` is a Recordset or DataSource just after addNew().
template <class Rows>
void setNewHeaderFields(Rows &headers, qint32 year, qint32 number, const QDate &date)
{
    headers.setField(QStringLiteral("anno"), year);
    headers.setField(QStringLiteral("numero"), number);
    headers.setField(QStringLiteral("dataor"), date);
    headers.setField(QStringLiteral("fl3ts"), QStringLiteral("I"));
}

} // namespace brex::orders
