#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The promotions the distribution package carries: acq_var.txt's offer records replace the shop's promotions.
namespace brex::distribution {

struct PackagePromotionsResult {
    // Why nothing was changed (the main database or acq_var.txt missing, a file without offer records): shown
    // with the critical icon.
    QString refusal;
    qint64 headers = 0; // promotion headers stored
    qint64 lines = 0;   // promotion lines stored
};

struct PackagePromotionsReport {
    // A status line: the time ("hh:mm:ss"), ": " and the message.
    std::function<void(const QString &line)> status;
    // After each record of the file: how many are done, of how many.
    std::function<void(qint64 done, qint64 total)> progress;
};

// `elaboraBrexNT`: in one transaction on the main database at `dbPath`, empties `locte` and `locmo` and stores a
// header (kind "P", the mark "X") for each promotion number of the file's OFT records and, for each line record,
// one line per EAN of its article, completed from the supplier price list `listi01` and the offer types
// `offtab`. A line record is an OFD record, or a record of another kind with "G" in columns 65 and 47, which
// belongs to the promotion of the last OFT record. A record whose promotion number or article code is not a
// number is skipped. The promotions are filed under the current order's year, the current year when none is
// set. Status lines: "Articolo: " and the description of each line record, "????? Articolo non trovato" for an
// article known by its EAN but missing from the price list, and, once committed, two empty lines and the
// closing line. Leaves promatt numatt, tipoff (the last header's description), datsoi and datsof (the current
// header's valid dates), tippro 1 and fordes as the last record set them, codcli 1, ricsed 25 when it was 0;
// the order in work is not touched. A database failure throws db::DbError and changes nothing.
PackagePromotionsResult elaboraBrexNT(const QString &dbPath, const QString &installFolder,
                                      const PackagePromotionsReport &report = {});

} // namespace brex::distribution
