#pragma once

#include <QString>
#include <QtGlobal>

// Group promotions (kind "G", "SOC.COOP.VIRA "): rebuilt from the group-promotion file, each line's article taken
// through its EAN from the supplier price list `listi01`.
namespace brex::promotions {

// The group-promotion file: drive + install folder + "promogruppo.txt".
QString groupPromotionFile();

struct GroupImportResult {
    bool ran = false;   // false: the file was missing (the user was told), nothing was changed
    qint64 lines = 0;   // promotion lines stored
    qint64 skipped = 0; // "G" lines of a promotion of another kind, or whose prices are not numbers
};

// `elaborag`: in one transaction on the main database at `dbPath`, deletes the group headers and every
// promotion line (of every kind: the promotion import at the next opening of the promotions window rebuilds the
// others), then stores each "G" line of the file under its promotion's header. Says how many lines were
// skipped, when some were. Leaves promatt annpro and numatt at the last line read, tippro 1 and codcli 1.
// Database failures throw db::DbError naming the file line; nothing is then changed.
GroupImportResult elaborag(const QString &file, const QString &dbPath);

} // namespace brex::promotions
