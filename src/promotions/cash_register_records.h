#pragma once

#include <QString>

namespace brex {
class TextFileWriter;
}

namespace brex::platform {
class Printer;
}

// Article records for a cash register: one text record of kind "1" (404 characters), "4" or "5" (72 characters,
// comma-separated) for one article. Nothing in the program chooses the file or the kind: the caller does.
namespace brex::promotions {

// `ctrbar`: checks the EAN held in the process-wide `eanapp` (the part before its first blank). The digits
// before the check digit are weighted 3, 1, 3 ... from the right, as EAN-13 and EAN-8 do. A wrong check digit
// prints `eanapp` as one line on `printer` (the caller ends the document); a character that is not a digit, or a
// weighted sum of 0 (no digits, all zeros), clears `eanapp` to 13 blanks. Returns true when the EAN is in error.
bool ctrbar(platform::Printer &printer);

// `nixford`: writes the record of `kind` ("1", "4" or "5") for an article of `price`, till description
// `description` (cut or padded to 40) and VAT rate `vatRate` ("4", "10", "20", any other), with the EAN `ean`
// (kept in `eanapp`). A price of 0 writes nothing and checks nothing. The kind "1" record is written before the
// EAN is checked; kinds "4" and "5" only for an EAN the check passes. The price is written as whole hundredths,
// right-aligned in 8 characters. Returns false when the output failed (out.errorText()).
bool nixford(double price, const QString &description, const QString &vatRate, const QString &ean,
             const QString &kind, TextFileWriter &out, platform::Printer &printer);

} // namespace brex::promotions
