#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "core/db/dbtypes.h"

namespace brex::db {
class Database;
}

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

// --- shared by the promotion imports ---

struct Participation;
// Reads both files whole (the participation file once, not again for every promotion line). A read failure
// throws db::DbError with the file's error.
void readPromotionFiles(const PromotionFiles &files, QStringList *lines, QList<Participation> *participations);
// Reads a promotion file of another layout whole: false, after the message "ATTENZIONE !!! Il file delle " +
// `what` + " " + path + " non esiste" (critical icon), when it is missing. A read failure throws db::DbError.
bool readImportFile(const QString &file, const QString &what, QStringList *lines);
// The store record's `codfat` as a number ("Codice Cedi"), 0 without a store record.
qint64 shopCode(const std::shared_ptr<db::Database> &database);
// The failure of a file line: the line's number and the file named before the database's own text.
db::DbError lineError(const QString &file, qint64 index, const db::DbError &e);
// The VAT code of a new article (a whole-number column): its digits, no value when it holds anything else.
db::Value newArticleVat(const QString &text);
// The management type of a new article: "D" (direct delivery) when the delivery text starts with
// "Rifatturazione", else "M".
QString managementType(const QString &delivery);

// The progress step of a file of `lineCount` lines: 20000 / count, halves to even; 0 for an empty file.
int progressStep(qint64 lineCount);
// The next progress value: value + step, back to 0 above 20000.
int nextProgress(int value, int step);

} // namespace brex::promotions
