#pragma once

// The import of the maker's price list (lines `tralis`, tralis.h) into the article master: `articolo`, its
// EAN rows `codean`, the variations waiting for review `variazioni` and the list's dates in `listini`.
//
// Two modes share the engine:
//   Automatic - the update run after the download: every article is marked "DD" and its promotion cleared;
//               new articles are added with every field, existing ones only get the mark "OK" (and the file's
//               price when theirs is at most 0.01); every EAN row of the file is pointed at its article;
//               nothing is deleted.
//   Manual    - a list put on the PC by hand: every named article is rewritten in full and marked "Si", the
//               EAN rows are rebuilt from the file, and the articles the file no longer names are deleted
//               with their EAN rows (mark and sweep); the input file is removed once the import is stored.
// In both modes a new article or a changed price gets a `variazioni` row (the table is emptied first).
//
// Everything a run writes is one transaction: the master is changed by a whole file or not at all. Before
// anything is written the run checks the store code (automatic mode) and that the file holds at least one
// article line, so a refused run leaves every table as it was.

#include <QString>
#include <functional>

#include "core/values/currency.h"

namespace brex::pricelist {

enum class ImportMode { Automatic, Manual };

// The texts the run shows, in their order.
inline constexpr const char *kStatusChecking = "Controllo archivio.... attendere prego ";
inline constexpr const char *kStatusFailed = "Elaborazione non riuscita,riprovare più tardi ... ";
inline constexpr const char *kStatusUpdatingArticles = "AGGIORNAMENTO ARTIICOLI IN CORSO...";
inline constexpr const char *kStatusUpdatingList = "Aggiornamento Listino in corso ... Attendere prego";
inline constexpr const char *kStatusPromotions = "Aggiorno promozioni ...";
inline constexpr const char *kStatusCleaning = "Pulizia Listini ...";
inline constexpr const char *kStatusCleaned = "Pulizia Listino terminata....";
inline constexpr const char *kStatusDone = "Elaborazione terminata con successo";
inline constexpr const char *kNoStoreCode = "Attenzione !!! Codice Cliente  non inserito .Impossibile proseguire";

// The progress scale of the update window's bar.
inline constexpr int kProgressEnd = 20000;

// The file each mode reads in the install folder (`disco` + `cartel` + name): "lisbrex.txt" for the
// automatic import; "liBrex.txt" for list "01" and "ageliBrex.txt" for list "33" for the manual one. Empty for
// a manual import of any other list.
QString inputFileName(ImportMode mode, const QString &lisatt);

struct PriceListImport {
    QString dbPath;     // the main database (Windows path)
    QString inputFile;  // Windows path; empty: disco + cartel + inputFileName(mode, lisatt)
    QString disco;      // "C:"
    QString cartel;     // "\Brex\"
    qint32 codpdv = 0;  // the store's code at the distribution centre (automatic mode refuses 0)
    QString lisatt;     // the store's list code, whose `listini` row gets the dates
    ImportMode mode = ImportMode::Automatic;
    int waitMs = 10000; // how long to wait for the input file to appear

    std::function<void(const QString &)> status; // each text as the run reaches it
    std::function<void(int)> progress;            // 0 .. kProgressEnd, never beyond
    // Called once the checks passed and the file is being imported (the window hides its start button).
    std::function<void()> started;
    // The promotions import, run after the lines inside the same transaction (automatic mode only).
    std::function<void()> promotions;
};

enum class ImportOutcome {
    Completed,
    FileMissing,    // the input file did not appear in time
    UnknownList,    // a manual import of a list without a file of its own
    NoStoreCode,    // automatic mode with codpdv 0
    NoArticleLines, // an empty file, or one without any article line
    Failed,         // the database or the file refused; nothing was changed
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Failed;
    QString error;          // Failed: the cause
    QString inputFile;      // the file the run looked for
    int lines = 0;          // every line of the file
    int articleLines = 0;   // lines with an article code
    int articlesAdded = 0;
    int articlesChanged = 0; // existing articles the run wrote more than the mark into
    int variations = 0;     // `variazioni` rows written
    int eansAdded = 0;
    int articlesDeleted = 0; // manual mode: swept
    int eansDeleted = 0;     // manual mode: swept with their articles
};

// Runs the import. Message boxes (critical): the missing store code, an unknown list code, and on failure
// the cause; the status texts go to `status`.
ImportResult importPriceList(const PriceListImport &import);

// `perc` of a variation row: the change of the price in per cent as the system's own text of a currency value
// cut at 6 characters and read as a plain number, so the whole part with its sign survives (20,5 % gives 20,
// -12,75 % gives -12, -0,4 % gives 0). `stored` must not be 0.
double priceChangePercent(const Currency &stored, const Currency &newPrice);

} // namespace brex::pricelist
