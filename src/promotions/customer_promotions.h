#pragma once

#include <QString>
#include <QtGlobal>

#include "promotions/promotion_import.h"

// The customer promotion import: every promotion replaced by one promotion, number 1 of kind "P", made of the
// lines of a customer's own promotion file. Nothing in the program names that file or the second database the
// articles are also looked up in: the caller gives both.
namespace brex::promotions {

struct CustomerImportResult {
    bool ran = false;    // false: the file was missing (the user was told), nothing was changed
    qint64 shopCode = 0; // the store record's `codfat` as a number ("Codice Cedi")
    qint64 lines = 0;    // promotion lines stored
};

// `elabora_orla`: in one transaction on the main database at `dbPath`, empties both promotion tables and stores
// each line of kind "O", "N" or "H" of `file` in promotion 1 of the current order's year (the current year when
// none is set), the header taking the offer type (promatt tipoff) and the first line's dates. Each article is
// looked up in the second database's `articolo` (at `secondDbPath`, only read), through the EAN table and in the
// supplier price list. `progress` gets the progress bar's value after each line stored. Leaves promatt numatt 1,
// annpro the year, tippro 1, fordes the last supplier found; codcli 1. The site's mark-up is not changed.
// Database failures throw db::DbError naming the file line; nothing is then changed.
CustomerImportResult elabora_orla(const QString &file, const QString &secondDbPath, const QString &dbPath,
                                  const Progress &progress = {});

} // namespace brex::promotions
