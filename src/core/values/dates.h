#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace brex {

// The program's clock. Routines that use today's date or the current year ask it, so tests can fix the
// date (a new order takes the current year; a typed day and month get the current year).
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static int currentYear();
    // From now on now() returns this moment (it does not advance) until reset().
    static void setFixed(const QDateTime &moment);
    static void reset();
    static bool isFixed();
};

// Jet's zero date: a time alone is stored on this day.
inline QDate zeroDate() { return QDate(1899, 12, 30); }

// "dd/mm/yyyy".
QString formatDate(const QDate &date);
// "hh:mm:ss".
QString formatTime(const QTime &time);
// "dd/mm/yyyy hh:mm:ss".
QString formatDateTime(const QDateTime &moment);
// A stored date as the program shows it: "dd/mm/yyyy" at midnight, "hh:mm:ss" on the zero date, both otherwise.
QString formatStoredDate(const QDateTime &moment);

// Reads an Italian date, day first: "dd/mm/yyyy" or "dd/mm/yy" (one-digit day and month allowed, blanks
// around the text ignored). Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999. Only real calendar
// dates are accepted; *out is left unchanged on failure.
bool parseItalianDate(const QString &text, QDate *out);

// Two-digit year to four digits with the program's pivot (00-29 -> 2000s, 30-99 -> 1900s).
int expandTwoDigitYear(int yy);

// Reads "hh:mm" or "hh:mm:ss".
bool parseTime(const QString &text, QTime *out);

// Reads a date, a time, or a date followed by a time ("dd/mm/yyyy hh:mm[:ss]"); a time alone lies on the
// zero date, a date alone at midnight.
bool parseItalianDateTime(const QString &text, QDateTime *out);

} // namespace brex
