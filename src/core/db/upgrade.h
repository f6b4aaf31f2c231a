#pragma once

// The schema upgrade run by every load of the main window: it adds to the main database the tables and
// columns that later versions of the program need, when an older database lacks them.

#include <QString>
#include <QStringList>
#include <array>

#include "core/db/dbtypes.h"

namespace brex::db {

// One row of the upgrade list: the column `column` of `table`, with the engine's type word and, for a
// text, its size "(n)".
struct UpgradeEntry {
    const char *table;
    const char *column;
    const char *type;
    const char *size;
};

// The fixed list, in the order it is applied (60 rows; row 29 repeats row 24 on purpose).
const std::array<UpgradeEntry, 60> &upgradeList();

// Brings the database at `perdat` (a Windows path) up to the list, outside any transaction, one statement
// at a time, in two passes:
//   1. each listed table that no table of the database names (names compared trimmed of blanks and without
//      regard to case) is created with the column of its first row:
//        "create table [unita] ([codice] text(2)) "
//   2. each listed column that its table lacks (same comparison) is added:
//        "alter table unita add [descrizione] text(20)"
//   3. the program's own tables that the database lacks (the record of imported files, set_aside.h);
//   4. every yes/no column holding Null gets false there, as the engine never held Null in one:
//        "UPDATE [movimenti] SET [bflag3] = 0 WHERE [bflag3] IS NULL"
// Returns the statements executed, in order (none on an up-to-date database).
// A file that is not a database of the program (one without its base tables clienti, sedi, testa, movimenti,
// articolo, codean; an empty file is refused by opening it) is left untouched: DbError, no statement run.
// A statement the engine refuses ends the upgrade with UpgradeError, which names the database file and the
// statement; the statements executed before it stay in effect. A database that cannot be opened: DbError.
QStringList inserisco_nuovi_campi(const QString &perdat);

// The failure of one upgrade statement; executed() holds what had been executed before it.
class UpgradeError : public DbError {
public:
    UpgradeError(const QString &message, const QString &file, const QString &sql, QStringList executed);
    QStringList executed() const { return m_executed; }

private:
    QStringList m_executed;
};

} // namespace brex::db
