#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "distribution/records.h"

// The distribution centre's price list: a file of fixed-column `tralid` records of 155 characters, imported into
// the article master `articolo` and the EAN map `codean`. `lis06a` replaces both tables from the file, `lis06b`
// updates the articles it finds and adds the others.
namespace brex::distribution {

// The fields of a `tralid` record, as a table of (column, width, use).
enum class Tralid { Code, Ean, Description, Vat, UnitCode, Package, Cost, Price, Group, Unit, Size, GroupMark };

struct TralidColumn {
    Tralid field;
    int column; // 1-based
    int width;
    const char *use;
};

inline constexpr TralidColumn kTralidLayout[] = {
    {Tralid::Code, 7, 7, "article code (codart); not a number or 0: no article"},
    {Tralid::Ean, 14, 13, "EAN, written back as 13 digits (ea1art, codean.eanare)"},
    {Tralid::Description, 27, 30, "description, first 30 characters (desart)"},
    {Tralid::Vat, 97, 2, "VAT code (ivart)"},
    {Tralid::UnitCode, 99, 2, "unit code: umconf when replacing, umart when updating"},
    {Tralid::Package, 107, 6, "pieces per package (imbart)"},
    {Tralid::Cost, 113, 11, "cost in thousandths (przart)"},
    {Tralid::Price, 124, 11, "public price in thousandths (przpub)"},
    {Tralid::Group, 135, 4, "group code (codgru), replacing import only"},
    {Tralid::Unit, 147, 2, "unit of measure (umart), replacing import only"},
    {Tralid::Size, 149, 7, "size per piece (pezzatura)"},
    {Tralid::GroupMark, 61, 3, "\"Z00\" on the file's last line: every record in group 999"},
};

inline constexpr int kTralidLength = 155;

// The field of a record.
QString tralidField(const QString &record, Tralid field);

// How the file is cut: records of 155 characters, a long last line cut every 156.
RecordLayout tralidLayout();

enum class PriceListMode {
    Replace, // lis06a: empties articolo and codean, groups from the records, 20,000 slots counted
    Update,  // lis06b: keeps both tables, group 1 (or 999), 10,000 slots counted
    // lis06c's full pass: keeps both tables, adds the missing articles as Replace writes them with the change
    // marks (artvariato "S", datagg today, ora now), gives a present article whose cost is 0.01 or less (not
    // Null) the record's cost and changes nothing else of it, adds the missing EAN rows; 20,000 slots counted
    Complete,
};

// The record in work as the window shows it.
struct PriceListStep {
    qint64 counter = 0;     // slots passed so far
    qint64 total = 0;       // slots the pass goes over
    bool hasArticle = false; // the slot wrote an article; the fields below are its own
    QString ean;            // the 13 characters of the record
    qint64 code = 0;        // the article code
    QString description;    // 35 characters
    QString cost;           // the cost in the Italian form
    QString vat;            // the 2 characters of the record
    QString package;        // the 6 characters of the record
    QString price;          // the sale price in the Italian form
};

struct PriceListResult {
    // Why nothing was written (file missing, unreadable, without records or too long); empty when it ran.
    QString refusal;
    qint64 counter = 0;
    int articles = 0; // article rows written
};

// The price-list import of one file (a Windows path in the install folder) into the main database at `dbPath`.
// The file is read and judged first; then, in one transaction, the update stamp, the emptying of the tables
// (Replace) and every record. A database failure throws db::DbError and leaves every table as it was.
PriceListResult importPriceList(const QString &dbPath, const QString &fileWindowsPath, PriceListMode mode, qint32 codcli,
                                const QDate &today, const std::function<void(const PriceListStep &)> &progress = {});

// The update stamp every distribution import writes first: the price list "01" gets `note` = today and
// `datafine` = today + 7 days ("dd/mm/yyyy"), the store record of `codcli` `dataagg` = today and `flagagg` "S".
// A missing row is skipped.
void stampUpdate(const QString &dbPath, qint32 codcli, const QDate &today);

} // namespace brex::distribution
