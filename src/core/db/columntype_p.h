#pragma once

// Declared column types and the conversions between field values and what SQLite stores (internal).

#include <QString>
#include <QVariant>
#include <sqlite3.h>

#include "core/db/dbtypes.h"

namespace brex::db::detail {

struct ColumnType {
    enum Kind { Other, Text, Integer, Single, Double, Currency, Date, YesNo };
    Kind kind = Other;
    int size = 0;         // text: most characters (0 = no limit)
    qint64 min = 0;       // whole numbers: range
    qint64 max = 0;
    bool counter = false; // numbered automatically when a new row leaves it empty

    bool isNumeric() const { return kind == Integer || kind == Single || kind == Double || kind == Currency || kind == YesNo; }
};

// From a declared type as SQLite reports it ("text(50)", "long", "currency", ...).
ColumnType parseDeclaredType(const QString &declared);

// The value to store for a field of this type, converted as the engine converts. On failure returns false
// and a short Italian reason in *why ("la data \"31/02/2024\" non è valida").
// The stored form is an invalid QVariant (NULL), qint64, double, QString or QByteArray.
bool toStorage(const Value &value, const ColumnType &type, QVariant *stored, QString *why);

// The field value of what SQLite holds, read by the declared type.
Value fromStorage(sqlite3_value *value, const ColumnType &type);
Value fromStorage(const QVariant &stored, const ColumnType &type);

// A raw SQLite value as a stored-form QVariant (see toStorage).
QVariant storedOf(sqlite3_value *value);
QVariant storedOfColumn(sqlite3_stmt *stmt, int column);

// Binds a stored-form value.
int bindStored(sqlite3_stmt *stmt, int index, const QVariant &stored);

// Dates: the stored text "yyyy-MM-dd hh:mm:ss" and the engine's readings of a typed date or time.
QString storedDateText(const QDateTime &moment);
bool parseJetDateTime(const QString &text, QDateTime *out);
bool parseStoredDate(const QString &text, QDateTime *out);

// A number typed or stored as text: "12", "-3", "12,5", "1.234,5", "12.5".
bool parseNumberText(const QString &text, double *out);

// Half to even, as the engine rounds into whole numbers and currency.
qint64 roundHalfEvenTo(double value, bool *ok);

QDate zeroDate();

} // namespace brex::db::detail
