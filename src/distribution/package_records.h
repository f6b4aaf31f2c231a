#pragma once

#include <QString>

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
