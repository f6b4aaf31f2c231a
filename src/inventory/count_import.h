#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "terminals/readers/records.h"

// The stock-taking count imports: a terminal's readings file becomes the rows of one month of `inventario`,
// each reading looked up and valued. The record layout and the article source are data; the four import
// windows (Trxinvent, Trxinvmet, Trxinvme2, acqinvsmo) only choose them, name the file and show the result.
namespace brex::inventory {

// Where the readings are priced.
enum class CountArticles {
    Own,   // the program's EAN map `codean` and articles `articolo`, at the cost price
    Store, // the store program's `articoli`, by its key, at the net cost after discounts
};

struct CountLayout {
    readers::RecordLayout record;     // the line's width, the code (1-13) and the quantity columns
    bool normaliseCode = false;       // a code ending at a blank is zero-filled to 13 digits (eacq files)
    bool skipZero = false;            // a reading with quantity 0 gives no row
    bool articleFromEan = false;      // `articolo` holds the article code the EAN map gives (else 0)
    CountArticles articles = CountArticles::Own;
};

// The layouts of the four imports. The Meteor file of store 809 carries its quantity further right.
inline constexpr qint32 kMeteorOrderFileStore = 809;
CountLayout telxonCountLayout();
CountLayout meteorCountLayout(qint32 codpdv);
CountLayout eacqCountLayout();
CountLayout storeCountLayout();

// The readings files of the imports (Windows paths). The Telxon one is named after the store code of the
// heading record (preinv + "00" + azicod + ".DAT" in the install folder): empty when that code is blank or
// holds a character no file name may hold.
QString telxonCountFile(const QString &disco, const QString &cartel, const QString &preinv, const QString &azicod);
QString meteorCountFile(const QString &disco, qint32 codpdv);

// The eacq code: with a blank at position p > 1 among the first 13 characters, the p - 1 characters before it
// zero-filled on the left to 13; otherwise the 13 characters as they stand.
QString eacqCode(const QString &code);

// The year and month typed: both present, whole numbers, a year from 2000 to 2049 and a month from 1 to 12
// (the months the month selection can open again).
enum class CountMonth { Ok, Empty, Invalid };
CountMonth checkCountMonth(const QString &annoText, const QString &meseText, int *anno, int *mese);
inline constexpr const char *kCountNoDateText = " Attenzione !!     Devi Inserire la data dell' Ordine ";
inline constexpr const char *kCountBadDateText =
    "Attenzione !!  Data dell'inventario non valida: l'anno va dal 2000 al 2049 e il mese da 1 a 12.";

struct CountImportResult {
    bool ok = false;
    QString error; // Italian, ready to show
    int rows = 0;  // rows written
};

// Called after each line read: lines done, lines in the file.
using CountProgress = std::function<void(int done, int total)>;

// Imports every reading of the file at `readingsPath` (Windows path) into year `anno`, month `mese` of the
// inventory database at perinv, in one transaction: the rows are numbered (`ns`) after the month's highest,
// and a failure leaves the month as it was. A missing, unreadable or empty file writes nothing. With
// `removeFile` the file is set aside before the commit and removed once the rows are committed (put back when
// the commit fails).
CountImportResult importCounts(const QString &readingsPath, const CountLayout &layout, int anno, int mese,
                               bool removeFile, const CountProgress &progress = {});

} // namespace brex::inventory
