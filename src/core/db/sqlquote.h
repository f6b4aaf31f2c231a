#pragma once

// The only way values typed by the user or read from files enter an SQL text: each helper returns a
// fragment that the engine reads back as exactly that value, whatever characters it holds.

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace brex::db {

// Every helper drops NUL characters (a NUL pasted into a search box): SQLite would end the statement's text
// there and fail on an unterminated literal. The value is searched as if the NUL had never been typed.
QString withoutNul(const QString &text);

// A quoted text literal: L'OLIO -> 'L''OLIO'.
QString sqlText(const QString &text);

// The BODY of a like pattern that matches the typed text literally, without the quotes: the wildcard
// characters `*`, `?`, `#` and `[` become `[*]`, `[?]`, `[#]`, `[[]` and an apostrophe is doubled.
// The caller adds its own wildcards and the quotes:  "desart like '*" + sqlLikePattern(typed) + "*'".
// `%` and `_` need nothing: the engine's like treats them as ordinary characters.
QString sqlLikePattern(const QString &typed);

// A bare number: 12.5 -> 12.5 (a point, never the locale's comma), 123 -> 123.
QString sqlNumber(double value);
QString sqlNumber(qint64 value);
inline QString sqlNumber(int value) { return sqlNumber(qint64(value)); }

// A quoted date 'dd/mm/yyyy'; compared with a date column it is read as that day (the layer turns it into
// the stored form), and compared with a text column holding dates it is the text the program writes.
QString sqlDate(const QDate &date);

} // namespace brex::db
