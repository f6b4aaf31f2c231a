#pragma once

// The article files of the cooperative group Vira and the variation file `varart.txt` written from them for
// the Telxon terminals. Fixed columns, Windows-1252, CR LF. Each record is read as a line of its own width: a
// longer line is cut, a shorter one filled with blanks, so missing columns read as blanks (a number as 0).
// The layouts are data: each field names its 1-based column, its width and how it is read.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <iterator>

#include "core/values/currency.h"

namespace brex::pricelist {

enum class CoopField {
    Unread,
    Code,        // article code (codart)
    Description, // desart, the 30 characters as they stand
    Unit,        // umart
    Pack,        // imbart
    Vat,         // ivart
    Price,       // przart
    Ean,         // ea1art and codean.eanare, the 13 characters as they stand
};

enum class CoopReading {
    Text,  // the characters as they stand
    Plain, // the number the field begins with (0 when none)
    Whole, // the same, rounded to the nearest whole number, halves to even
};

struct CoopColumn {
    CoopField field;
    int column; // 1-based
    int width;
    CoopReading reading;
    const char *use;
};

struct CoopLayout {
    const char *name;
    int width; // the record's length
    const CoopColumn *columns;
    int count;
    int priceDivisor; // the price field holds the price times this (1000: thousandths)
};

// `traart`: the articles with their EAN, read by TrxArt; the price is in thousandths.
inline constexpr CoopColumn kTraartColumns[] = {
    {CoopField::Code, 1, 6, CoopReading::Whole, "article code (codart)"},
    {CoopField::Description, 7, 30, CoopReading::Text, "description (desart), also in varart.txt"},
    {CoopField::Unit, 37, 2, CoopReading::Text, "unit of measure (umart)"},
    {CoopField::Pack, 39, 3, CoopReading::Plain, "pieces per package (imbart); the 3 characters go to varart.txt"},
    {CoopField::Vat, 42, 2, CoopReading::Whole, "VAT rate (ivart)"},
    {CoopField::Price, 44, 7, CoopReading::Whole, "cession price in thousandths (przart)"},
    {CoopField::Ean, 51, 13, CoopReading::Text, "EAN (ea1art, codean.eanare), key of varart.txt"},
};
inline constexpr CoopLayout kTraart{"traart", 63, kTraartColumns, int(std::size(kTraartColumns)), 1000};

// `traarn`: the articles without EAN of art_vira.txt, read by TrxArt2; the price is stored as it stands.
inline constexpr CoopColumn kTraarnColumns[] = {
    {CoopField::Code, 1, 7, CoopReading::Whole, "article code (codart)"},
    {CoopField::Description, 8, 30, CoopReading::Text, "description (desart)"},
    {CoopField::Unit, 38, 2, CoopReading::Text, "unit of measure (umart)"},
    {CoopField::Unread, 40, 2, CoopReading::Text, "not read"},
    {CoopField::Pack, 42, 3, CoopReading::Plain, "pieces per package (imbart)"},
    {CoopField::Vat, 45, 2, CoopReading::Whole, "VAT rate (ivart)"},
    {CoopField::Unread, 47, 3, CoopReading::Text, "not read"},
    {CoopField::Price, 50, 7, CoopReading::Whole, "cession price, unscaled (przart)"},
    {CoopField::Unread, 57, 14, CoopReading::Text, "not read"},
};
inline constexpr CoopLayout kTraarn{"traarn", 70, kTraarnColumns, int(std::size(kTraarnColumns)), 1};

// `traean`: the EAN codes of codean.txt, read by TrxArt3; the article is the one with this description.
inline constexpr CoopColumn kTraeanColumns[] = {
    {CoopField::Unread, 1, 1, CoopReading::Text, "not read"},
    {CoopField::Ean, 2, 13, CoopReading::Text, "EAN (ea1art, codean.eanare)"},
    {CoopField::Description, 15, 30, CoopReading::Text, "description, key of the article (index desart)"},
    {CoopField::Unread, 45, 5, CoopReading::Text, "not read"},
};
inline constexpr CoopLayout kTraean{"traean", 49, kTraeanColumns, int(std::size(kTraeanColumns)), 1};

// The raw text of a field of a line taken as its record (blank-filled to the field's width). Empty when the
// layout has no such field.
QString coopText(const CoopLayout &layout, const QString &line, CoopField field);

// One record, read. Fields the layout does not have stay empty or 0.
struct CoopRecord {
    qint32 code = 0;
    QString description; // 30 characters
    QString unit;        // 2 characters
    QString packText;    // the pack's 3 characters as they stand
    double pack = 0;
    qint16 vat = 0;
    Currency price;      // traart: thousandths / 1000; traarn: as it stands
    QString ean;         // 13 characters
};
CoopRecord readCoopRecord(const CoopLayout &layout, const QString &line);

// A line holding nothing but blanks is no record (a blank line at the end of a file writes no article 0).
bool isCoopRecord(const QString &line);

// `varart.txt`, 47 characters a line: the key (13), then blanks or the description (30) and the pack (3),
// then "*". A record gives a key line and a data line keyed by its EAN, and a second pair keyed by its code
// (13 digits, zeros on the left) when its code differs from the previous record's (0 before the first).
inline constexpr int kVarartWidth = 47;
QString varartKeyLine(const QString &key);
QString varartDataLine(const QString &key, const CoopRecord &record);
QString varartCodeKey(qint32 code);
QStringList varartLines(const CoopRecord &record, qint32 previousCode);

} // namespace brex::pricelist
