#pragma once

// Common types of the database layer: the error, the field value and the text collation's name.

#include <QString>
#include <QVariant>
#include <stdexcept>

#include "core/values/currency.h"

namespace brex::db {

// Name of the collation declared on every text column (schema files write `COLLATE JETTEXT1` after each
// text(n) type; Database::execute adds it to the text columns of "create table" and "alter table ... add").
// It ignores case (È = è) and trailing blanks ("BEVANDE" = "BEVANDE   "), keeps accents significant
// (e ≠ è) and sorts an accented letter right after its base letter. The number is a version: a future
// change of the ordering gets a new name, so an index built with the old rules is never read with new ones.
inline constexpr const char *kTextCollation = "JETTEXT1";

// Every failure of the layer: the message is Italian and names the database file and, where a statement
// was involved, its SQL text.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &file = QString(), const QString &sql = QString());

    QString message() const { return m_message; } // without file and SQL
    QString file() const { return m_file; }
    QString sql() const { return m_sql; }
    QString text() const { return QString::fromUtf8(what()); } // the whole message

private:
    QString m_message;
    QString m_file;
    QString m_sql;
};

// A field value. A default-constructed (invalid) QVariant is Null. What a read gives, by declared type:
//   text(n)                         QString, trailing blanks as stored
//   long, int, short, byte, counter int (qlonglong only if a stored value does not fit)
//   single, double                  double (single values come back with their float's shortest digits)
//   currency                        double with at most 4 decimals (toCurrency() for exact arithmetic)
//   date                            QDateTime (a time alone is on 1899-12-30; displayText() for the text)
//   yes/no                          int, -1 for true, 0 for false
// Writes accept QString, numbers, bool, QDate, QTime, QDateTime and brex::Currency, converted as the
// engine converts (see Recordset::setField).
using Value = QVariant;

inline bool isNull(const Value &v) { return !v.isValid(); }

// The value as the original program's text conversion shows it: a date at midnight "dd/mm/yyyy", a time
// alone (on 1899-12-30) "hh:mm:ss", otherwise both "dd/mm/yyyy hh:mm:ss"; numbers with a decimal comma and
// no thousands separator; Null gives an empty text.
QString displayText(const Value &v);

// A currency (or any numeric) value as the 4-decimal currency type; Null gives 0.
brex::Currency toCurrency(const Value &v);

} // namespace brex::db
