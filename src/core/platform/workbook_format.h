#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "core/platform/workbook.h"

// Spreadsheet number formats shown the way the spreadsheet application shows them in the Italian locale.
// Format codes are stored in the files in their neutral form ("#,##0.00", "dd/mm/yyyy"); shown, the decimal
// point becomes "," and the thousands separator ".".
namespace brex::platform::detail {

// The displayed text of a value under a format code ("General" or empty: the General format).
QString formatCellText(const CellValue &value, const QString &formatCode);

// The General format: as many digits as fit in 11 characters, scientific notation beyond
// (8001234567890 -> "8,00123E+12", 1234.5 -> "1234,5", 1/3 -> "0,333333333").
QString generalNumberText(double value);

// True when the code's first section shows a date or a time.
bool isDateFormat(const QString &formatCode);

// The code of a built-in format number (0 General, 2 "0.00", 14 the short date "dd/mm/yyyy", ...);
// "General" for numbers that have none.
QString builtinFormatCode(int id);

// Date serials of the 1900 date system (with its 29/02/1900, serial 60).
double serialFromDateTime(const QDate &date, const QTime &time = QTime(0, 0));
// The calendar date of a whole serial; invalid below 1 and for the serial 60, which has no real date.
QDate dateFromSerial(qint64 days);

} // namespace brex::platform::detail
