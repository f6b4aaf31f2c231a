#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The variation file imported for review: `variazioni` is emptied and rebuilt from the file, one row per EAN,
// each ticked "X", with the store program's current public price and cost of the EAN, the change and the
// margins. Nothing else is written: the browser `art08` shows the rows and applies those the user keeps ticked.
namespace brex::distribution {

// The record in work as the window shows it.
struct ReviewStep {
    qint64 counter = 0; // slots passed so far
    qint64 total = 0;   // slots the pass goes over (at least 5000)
    bool hasArticle = false;
    QString ean;         // the 13 characters of the record
    QString description; // the 30 characters of the record
    QString cost;        // the file's cost in the Italian form; empty when the field is no number
    QString vat;         // the 2 characters of the record
    QString price;       // the public price in the Italian form
};

struct TravarValues;

// Puts the record in hand into the step (an article code of 0 marks it as no article and leaves the boxes as
// they were); a cost or price field that is no number shows empty.
void showRecord(ReviewStep &step, const QString &record, const TravarValues &v);

struct ReviewRun {
    QString mainDb;          // Windows path of the main database (perdat)
    QString storeDb;         // Windows path of the store program's database (permer)
    QString fileWindowsPath; // the variation file
    QString flgtut;          // "N": only rows whose price changed are kept; anything else: every row
    // Called before each slot and after the last one; a test may throw from it to stop the run half-way.
    std::function<void(const ReviewStep &)> progress;
};

struct ReviewResult {
    QString refusal; // why nothing was done (store database missing, file unreadable); empty when it ran
    int saved = 0;   // rows written into variazioni
    qint64 counter = 0;
};

// The store program's database missing: nothing is done, since every article would look new.
QString storeDatabaseMissingText();

// Runs the import in one transaction; the file is deleted after the commit. A database failure throws
// db::DbError and leaves `variazioni` and the file as they were.
ReviewResult importVariationsForReview(const ReviewRun &run);

} // namespace brex::distribution
