#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include "core/values/currency.h"
#include "distribution/records.h"

// The variation files `vara*.txt` of the distribution centre: one `travar` record a line, 393 characters, or a
// short record of 121 holding the first 121 columns (every field from column 127 on is missing). Both variation
// imports (the review into `variazioni` and the one applied at once) read them alike.
namespace brex::distribution {

enum class Travar {
    Unread,
    VariationCode, // "10" and "15" delete the article
    ArticleCode,
    Ean,
    Description,
    PieceSize,
    Unit,
    Vat,
    Group,
    PublicPrice, // hundredths
    Cost,        // hundredths
    Pack,
    Department,
};

struct TravarColumn {
    Travar field;
    int column; // 1-based
    int width;
    const char *use;
};

inline constexpr TravarColumn kTravarLayout[] = {
    {Travar::Unread, 1, 6, "not read"},
    {Travar::VariationCode, 7, 2, "variation code (codvar); 10 and 15 delete the article"},
    {Travar::Unread, 9, 8, "not read"},
    {Travar::ArticleCode, 17, 14, "article code (codart); not a number or 0: the record is skipped"},
    {Travar::Ean, 31, 13, "EAN, 13 digits (ea1art, codean.eanare)"},
    {Travar::Description, 44, 30, "description (desart)"},
    {Travar::PieceSize, 74, 6, "piece size (pezzatura)"},
    {Travar::Unread, 80, 6, "not read"},
    {Travar::Unread, 86, 2, "not read"},
    {Travar::Unit, 88, 2, "unit of measure (umart)"},
    {Travar::Vat, 90, 2, "VAT code (ivart)"},
    {Travar::Unread, 92, 1, "not read"},
    {Travar::Unread, 93, 14, "not read"},
    {Travar::Unread, 107, 20, "not read (a short record holds its first 15 characters)"},
    {Travar::Unread, 127, 30, "not read"},
    {Travar::Unread, 157, 1, "not read"},
    {Travar::Group, 158, 12, "group code (codgru), review import only"},
    {Travar::Unread, 170, 1, "not read"},
    {Travar::PublicPrice, 171, 8, "public price in hundredths (przpub)"},
    {Travar::Cost, 179, 8, "cost in hundredths (przart)"},
    {Travar::Unread, 187, 6, "not read"},
    {Travar::Unread, 193, 14, "not read"},
    {Travar::Pack, 207, 5, "pieces per package (imbart)"},
    {Travar::Unread, 212, 1, "not read"},
    {Travar::Unread, 213, 3, "not read"},
    {Travar::Unread, 216, 3, "not read"},
    {Travar::Department, 219, 4, "department (codrep), import applied at once only"},
    {Travar::Unread, 223, 13, "not read"},
    {Travar::Unread, 236, 2, "not read"},
    {Travar::Unread, 238, 2, "not read"},
    {Travar::Unread, 240, 2, "not read"},
    {Travar::Unread, 242, 8, "not read"},
    {Travar::Unread, 250, 8, "not read"},
    {Travar::Unread, 258, 5, "not read"},
    {Travar::Unread, 263, 1, "not read"},
    {Travar::Unread, 264, 3, "not read"},
    {Travar::Unread, 267, 8, "not read"},
    {Travar::Unread, 275, 3, "not read"},
    {Travar::Unread, 278, 2, "not read"},
    {Travar::Unread, 280, 6, "not read"},
    {Travar::Unread, 286, 10, "not read"},
    {Travar::Unread, 296, 4, "not read"},
    {Travar::Unread, 300, 4, "not read"},
    {Travar::Unread, 304, 1, "not read"},
    {Travar::Unread, 305, 1, "not read"},
    {Travar::Unread, 306, 40, "not read"},
    {Travar::Unread, 346, 40, "not read"},
    {Travar::Unread, 386, 1, "not read"},
    {Travar::Unread, 387, 1, "not read"},
    {Travar::Unread, 388, 6, "not read"},
};

inline constexpr int kTravarLength = 393;
inline constexpr int kTravarShortLength = 121;

// The field of a record (shorter or empty where the record ends before it). Not for Travar::Unread.
QString travarField(const QString &record, Travar field);

// How a variation file is cut: records of 393 and 121 characters, a long last line cut every 394.
RecordLayout travarLayout();

// The values both imports take from a record.
struct TravarValues {
    qint32 code = 0;                   // 0: the record is skipped
    QString ean;                       // 13 digits; "0000000000000" when the field is no number
    QString vat;                       // two digits
    QString description;               // as read
    std::optional<Currency> price;     // only from a field of digits
    std::optional<Currency> cost;      // only from a field of digits
    bool deleting = false;             // variation code "10" or "15"
};
TravarValues travarValues(const QString &record);

// A field of digits as a number (blank or anything else: none).
std::optional<qint64> travarNumber(const QString &record, Travar field);

} // namespace brex::distribution
