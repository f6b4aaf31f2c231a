#pragma once

#include <QString>
#include <QStringList>

// The distribution package's file acq_var.txt: one record a line (`traacq`), each marked by a three-letter
// kind. Lines end at a CR only (records.h): a file whose lines end with LF alone is one long line.
namespace brex::distribution {

// The fields every record carries, as a table of (column, width, use). The key at 47 is read by kind.
enum class Traacq { Kind, Document, Date, Article, Table, Promotion };

struct TraacqColumn {
    Traacq field;
    int column; // 1-based
    int width;
    const char *use;
};

inline constexpr TraacqColumn kTraacqLayout[] = {
    {Traacq::Kind, 11, 3, "record kind (kTraacqKinds)"},
    {Traacq::Document, 14, 6, "document number of a BLE line"},
    {Traacq::Date, 20, 8, "record date, yyyymmdd"},
    {Traacq::Article, 47, 7, "article code of MDA, MHA, MHE and MHN records"},
    {Traacq::Table, 47, 4, "table number of TAB records; \"0127\" is the merchandise classification"},
    {Traacq::Promotion, 47, 5, "promotion number of OFT records"},
};

// The kinds of record: the classification table entries, article master data, an EAN, the public price, the
// cost, promotion headers and lines, and document lines. A line of another kind, or shorter than 13
// characters, is read and skipped.
inline constexpr const char *kTraacqKinds[] = {"TAB", "MDA", "MHA", "MHE", "MHN", "OFT", "OFD", "BLE"};
inline constexpr int kTraacqShortest = 13;
inline constexpr const char *kClassificationTable = "0127";

// The offer records: a promotion header (OFT) and its lines (OFD). A line whose column 47 holds "G" gives its
// article code and price in the alternative columns, the price in hundredths (read as thousandths once a "0" is
// appended). The two layouts of a line share columns 51-52.
enum class Offer {
    HeaderNumber,
    HeaderDescription,
    StartYear,
    StartMonth,
    StartDay,
    EndYear,
    EndMonth,
    EndDay,
    Alternative,
    LineNumber,
    OfferKind,
    Article,
    Price,
    AlternativeArticle,
    AlternativePrice,
    LineMark,
};

struct OfferColumn {
    Offer field;
    int column; // 1-based
    int width;
    const char *use;
};

inline constexpr OfferColumn kOfferLayout[] = {
    {Offer::HeaderNumber, 47, 5, "OFT: promotion number, digits"},
    {Offer::HeaderDescription, 52, 30, "OFT: promotion description"},
    {Offer::StartYear, 86, 4, "OFT: first day of the sell-out, year"},
    {Offer::StartMonth, 90, 2, "OFT: first day of the sell-out, month"},
    {Offer::StartDay, 92, 2, "OFT: first day of the sell-out, day"},
    {Offer::EndYear, 98, 4, "OFT: last day of the sell-out, year"},
    {Offer::EndMonth, 102, 2, "OFT: last day of the sell-out, month"},
    {Offer::EndDay, 104, 2, "OFT: last day of the sell-out, day"},
    {Offer::Alternative, 47, 1, "line: \"G\" = article code and price in the alternative columns"},
    {Offer::LineNumber, 48, 5, "OFD: promotion number, digits"},
    {Offer::OfferKind, 53, 2, "OFD: offer kind (kOfferKinds)"},
    {Offer::Article, 55, 7, "OFD: article code"},
    {Offer::Price, 139, 12, "OFD: promotional price in thousandths"},
    {Offer::AlternativeArticle, 51, 7, "line with \"G\" at 47: article code"},
    {Offer::AlternativePrice, 108, 9, "line with \"G\" at 47: promotional price in hundredths"},
    {Offer::LineMark, 65, 1, "\"G\": a record of another kind that may be a promotion line"},
};

// The offer kind of a line and the offer code and text it gives. `offtab` is the shop's table of offer types
// (codice, descrizione): a text taken from a row that is missing stays kDefaultOfferText, and only the first
// kOfferTextWidth characters are kept. Every kind not listed (3, 4, ...) is an offer of `offtab` row 1.
struct OfferKind {
    int kind;          // the numeric value of the OFD columns; 0 also for blank or not a number
    int code;          // codpro
    int offtabRow;     // the offtab row whose descrizione is the offer text, 0 for the default text
};
inline constexpr OfferKind kOfferKinds[] = {
    {0, 1, 0},
    {1, 6, 6},
    {2, 1, 1}, // the group's offer code would name the offtab row, but no column of the record carries it
};
inline constexpr OfferKind kOtherOfferKind = {-1, 1, 1};
inline constexpr const char *kDefaultOfferText = "TAGLIO PREZZO";
inline constexpr int kOfferTextWidth = 25;

// The field of an offer record (shorter or empty when the line ends before it).
QString offerField(const QString &line, Offer field);

// The first and the last day of an OFT record's sell-out as "dd/mm/yyyy", from the characters as they stand.
QString offerStart(const QString &line);
QString offerEnd(const QString &line);

// The offer kind of an OFD record's columns.
OfferKind offerKind(const QString &line);

// The package file's name in the install folder.
inline constexpr const char *kPackageFileName = "acq_var.txt";

// Reads the package file (a Windows path) whole, lines ending at a CR: false when it is missing or cannot be read.
bool readPackageFile(const QString &file, QStringList *lines);

// The field of a line (shorter or empty when the line ends before it).
QString traacqField(const QString &line, Traacq field);

// The kind of a line: one of kTraacqKinds, or empty for a line of another kind or shorter than 13 characters.
QString traacqKind(const QString &line);

// The record date as "dd/mm/yyyy", built from the characters as they stand (day 26/2, month 24/2, year 20/4).
QString traacqDate(const QString &line);

// The article code of an article record: the field at 47/7 as a whole number, 0 when it is blank or not a
// number.
qint64 traacqArticle(const QString &line);

} // namespace brex::distribution
