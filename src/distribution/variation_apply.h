#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "distribution/variation_review.h"

// A variation file applied at once (lis06b's "Variazioni"): each record adds, edits or deletes the article in
// `articolo`, adds its EAN to `codean` and, when the store program's database is there, gives the EAN row and
// the article row of the store program the new price. Nothing is reviewed and nothing is said at the end: the
// file stays, so running it again repeats every change. Both databases change by one commit: a failure or the
// program dying at any point leaves both as they were or both with the whole file.
namespace brex::distribution {

struct ApplyFileRun {
    QString mainDb;          // Windows path of the main database (perdat)
    QString storeDb;         // Windows path of the store program's database (permer); missing: left out
    QString fileWindowsPath; // the variation file
    bool all = false;        // "Tutti": every known EAN gets the price again, not only those at another price
    QDate today;
    // Called before each slot and after the last one (the record's boxes); a test may throw from it.
    std::function<void(const ReviewStep &)> progress;
};

struct ApplyFileResult {
    QString refusal;  // the file could not be read; empty when it ran
    qint64 counter = 0;
    int articles = 0; // records that wrote an article
    bool storePresent = false;
};

// Runs the file in one transaction on each database (the store program's committed first). A database failure
// throws db::DbError and leaves both databases as they were. A file without any record with an article code
// changes nothing.
ApplyFileResult applyVariationFile(const ApplyFileRun &run);

} // namespace brex::distribution
