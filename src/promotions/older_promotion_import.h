#pragma once

#include <QString>
#include <QtGlobal>

#include "promotions/promotion_import.h"

// The older promotion import `aggiorna_loc`: from promotion files of the older, narrower layout it only adds the
// promoted EANs and articles the article tables lack. It writes no promotion table and no offer field.
namespace brex::promotions {

struct OlderImportResult {
    bool ran = false;      // false: a file was missing, nothing was changed
    qint64 eans = 0;       // EAN rows added
    qint64 articles = 0;   // articles added
    bool stopped = false;  // a promotion the shop is not listed for ended the import there
};

// Runs on `files` (the price-list window's pair, priceListWindowFiles()) and the main database at `dbPath`, in one
// transaction. A missing promotion file ends it silently; a missing participation file is reported. The shop
// takes a line when a participation line names it for the line's year and number (every line with a shop code of
// 0); the first line it is not named for ends the import, the lines before it staying imported. A line whose
// article code is not a number is skipped. Sets promatt annpro and numatt (the last line read), codcli 1 and
// artapp; nothing else. Database failures throw db::DbError naming the file line; nothing is then changed.
OlderImportResult aggiorna_loc(const PromotionFiles &files, const QString &dbPath);

} // namespace brex::promotions
