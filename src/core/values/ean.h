#pragma once

#include <QString>

// Bar codes as the printer's bar-code font "Code EAN13" spells them. The text names each digit in one of the
// EAN number sets and the guards, and the printer draws the bars from it (platform/printer_barcode.h):
//   EAN-13  first digit as itself, digit 2 in set A ("A" + d), digits 3-7 in set A or B ("K" + d) as the first
//           digit's parity pattern says, "*", digits 8-13 in set C ("a" + d), "+"
//   EAN-8   ":", digits 1-4 in set A, "*", digits 5-8 in set C, "+"
// Every report that prints a bar code takes its text from here.
namespace brex {

// `code` must be exactly 12 digits: its EAN-13 check digit is appended to it (13 digits) and the font text of
// the whole code is returned. Anything else (11 or 13 characters, a blank, a letter) gives the empty text and
// leaves `code` as it was; so a second call on the same variable is refused, its code being complete.
QString ean13(QString &code);

// The same for EAN-8 on exactly 7 digits (8 after the call).
QString ean8(QString &code);

// The check digit of a code of 7 or 12 digits, by the EAN rule (weights 3 and 1 from the right); -1 when the
// code is not all digits.
int eanCheckDigit(const QString &digits);

} // namespace brex
