#pragma once

// The price-list line `tralis` of the maker's files (lisbrex.txt, liBrex.txt, ageliBrex.txt): fixed columns,
// Windows-1252, one article per line. The layout is data: each field names its 1-based column, its width and
// how it is read.

#include <QString>
#include <array>
#include <optional>

#include "core/values/currency.h"

namespace brex::pricelist {

// A line is read as a 256-character record: a longer line is cut, a shorter one filled with blanks.
inline constexpr int kTralisWidth = 256;

enum class TralisField {
    Code,        // article code; the line is an article line only when this field is a number
    Description, // desart, 30 characters as they stand
    Unit,        // umart
    Pack,        // imbart
    Vat,         // ivart, per cent
    Price,       // transfer price in ten-thousandths
    Ean,         // codean.eanare and ea1art, 13 characters as they stand
    Group,       // desgru, 20 characters
    ListStart,   // listini.note
    ListEnd,     // listini.datafine
    Type,        // tipart, one letter or digit
    PublicPrice, // przpub in cents
};

enum class Reading {
    Text,    // the characters as they stand
    Italian, // the system's number format (decimal comma, "." between thousands); may be "not a number"
    Plain,   // the leading number ("." as decimal point, 0 when none)
};

struct TralisColumn {
    TralisField field;
    int column; // 1-based
    int width;
    Reading reading;
};

inline constexpr std::array<TralisColumn, 12> kTralisLayout{{
    {TralisField::Code, 1, 9, Reading::Italian},
    {TralisField::Description, 10, 30, Reading::Text},
    {TralisField::Unit, 40, 2, Reading::Text},
    {TralisField::Pack, 42, 3, Reading::Plain},
    {TralisField::Vat, 45, 2, Reading::Plain},
    {TralisField::Price, 47, 7, Reading::Plain},
    {TralisField::Ean, 54, 13, Reading::Text},
    {TralisField::Group, 67, 20, Reading::Text},
    {TralisField::ListStart, 154, 10, Reading::Text},
    {TralisField::ListEnd, 164, 10, Reading::Text},
    {TralisField::Type, 182, 1, Reading::Text},
    {TralisField::PublicPrice, 184, 7, Reading::Italian},
}};

// The raw text of one field of a line (the line taken as its 256-character record).
QString tralisText(const QString &line, TralisField field);

// One article line, read.
struct TralisLine {
    qint32 code = 0;
    QString description; // 30 characters
    QString unit;        // 2 characters
    double pack = 0;
    int vat = 0;         // rounded half to even
    Currency price;      // the field rounded half to even to whole ten-thousandths
    QString ean;         // 13 characters, as they stand
    QString group;       // 20 characters
    QString listStart;   // 10 characters
    QString listEnd;     // 10 characters
    QString type;        // 1 character
    float publicPrice = 0; // the field / 100; 0 when the field is not a number
};

// The line's values, or nothing when the code field is not a number (a header or blank line).
std::optional<TralisLine> readTralis(const QString &line);

} // namespace brex::pricelist
