#pragma once

#include <QString>
#include <QtGlobal>

namespace brex {

// The number a text begins with, as the program reads settings kept as text and quantities in files:
// leading blanks (and tabs) are skipped, an optional sign is taken, then digits with the point as decimal
// separator; 0 when the text does not begin with a number ("  12.5abc" -> 12.5, "abc" -> 0, ".5" -> 0.5).
// No exponent is read: "12E4" is 12, so a code with a letter in it never turns into a large number.
double leadingNumber(const QString &text);

// A number read from a field of a file or from a spreadsheet cell's text: blanks, tabs and line feeds are
// dropped wherever they stand, then the number the text begins with is taken ("0 012" -> 12, "1.5" -> 1.5,
// "12,5" -> 12, "abc" -> 0). No exponent and no "&H" form is read, so a code with a letter in it never turns
// into a large number.
double fieldNumber(const QString &field);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the 64-bit range are clamped.
qint64 roundHalfEven(double value);

// Stored into a 16-bit or 32-bit integer: rounded half to even, clamped to the type's range
// (the old runtime stopped with an overflow error there; clamping keeps the program running).
qint16 toInt16(double value);
qint32 toInt32(double value);

// Formats a number with a display mask in the Italian style, whatever the machine's locale:
//   "0" a digit always shown, "#" a digit shown only when significant,
//   "," in the whole part asks for thousands grouping written as ".",
//   the first "." is the decimal point written as ",", "%" multiplies by 100 and is shown.
// Digits beyond the mask's whole part are all shown; the value is rounded half away from zero at the mask's
// decimals (after reading the double to 15 significant digits, so 1.005 with "0.00" gives "1,01").
// Examples: 1234.5 "###,###,##0.00" -> "1.234,50"; 0 "###,###,###" -> ""; 0.5 "#,###,###.00" -> ",50";
// 12 "000000" -> "000012"; 0.2307 "#0%" -> "23%". A negative value that rounds to zero shows no sign.
QString formatNumber(double value, const QString &mask);

// Reads a number typed or stored in Italian form: optional sign, "." between thousands, "," as decimal
// separator ("1.234,56", "12,5", "-3"). A text without a comma and with exactly one point reads the point as
// the decimal separator ("12.5"); several points without a comma are thousands separators ("1.234.567").
// Blanks around the number are allowed; anything else makes it false and leaves *out unchanged.
bool parseItalianNumber(const QString &text, double *out);

// Reads a number written in the program's own Italian format, where a point always groups thousands and
// only "," separates decimals: "12.345" is 12345, "9.999" is 9999, "1.234,5" is 1234.5. A point that does not
// stand between groups of three digits ("12.5", "1.23") makes it false. Blanks around the number are allowed.
// Fields of the group's files that the old program read in the machine's number format (the Italian one)
// are read this way, so a code with a thousands point is that code and never another one.
bool parseGroupedItalianNumber(const QString &text, double *out);

// The parts of a number text read as parseItalianNumber reads it: sign, whole digits ("0" when none) and
// decimal digits (possibly empty), without separators. For exact conversions (currency).
bool splitNumberText(const QString &text, bool *negative, QString *wholeDigits, QString *fractionDigits);

// The whole number written with at least `width` digits, zeros on the left ("00012"); a negative number
// gets its "-" in front of the zeros; a wider number keeps all its digits.
QString padNumber(qint64 value, int width);

} // namespace brex
