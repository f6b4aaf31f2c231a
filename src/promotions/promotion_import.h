#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The promotion import `elabora`: rebuilds the promotion headers `locte` and lines `locmo` from a promotion file,
// keeping only the promotions this shop takes part in (the participation file), adds the promoted EANs and
// articles the article tables lack, and gives the article of a line whose EAN is already known its offer price
// and period.
namespace brex::promotions {

struct PromotionFiles {
    QString promotions;     // Windows path of the `trapro` file
    QString participations; // Windows path of the `traabi` file
};

// The promotions window's pair ("promofolta.txt", "abiprofolta.txt") and the price-list window's pair
// ("promoBrex.txt", "abiproBrex.txt"), in the install folder (drive + install folder).
PromotionFiles promotionWindowFiles();
PromotionFiles priceListWindowFiles();

// Drive + install folder, ending with a backslash.
QString installFolderPath();

struct PromotionImportResult {
    bool ran = false;    // false: a file was missing (the user was told), nothing was changed
    qint64 shopCode = 0; // the store record's `codfat` as a number, 0 without a store record ("Codice Cedi")
    qint64 lines = 0;    // promotion lines stored
    qint64 skipped = 0;  // lines taken whose article code, cost or public price is not a number
};

// The progress bar's value (0 to 20000) after each line stored.
using Progress = std::function<void(int value)>;

// Runs the import on the main database at `dbPath` in one transaction. The missing-file message and, at the
// end, the count of lines skipped are shown here. A database failure throws db::DbError naming the file line;
// nothing is then changed.
// Process-wide values set as the import goes: promatt annpro, numatt, datsoi, datsof and tippro (the last line
// stored), codcli (1), ricsed (25 when it was 0), artapp and eanapp; the order in work (ordatt) is left alone.
PromotionImportResult elabora(const PromotionFiles &files, const QString &dbPath, const Progress &progress = {});

// The progress step of a file of `lineCount` lines: 20000 / count, halves to even; 0 for an empty file.
int progressStep(qint64 lineCount);
// The next progress value: value + step, back to 0 above 20000.
int nextProgress(int value, int step);

} // namespace brex::promotions
