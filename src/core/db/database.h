#pragma once

// One database file of the program (dati.mdb, datinv.mdb, the store program's dati.mdb), kept as an SQLite
// file in rollback-journal mode and used with the semantics the program's code was written for.
//
// Schema conventions (the shipped schema files and every test schema follow them):
//   * Column types are declared with the engine's own type words, and values are always read and written
//     by that declared type: text(n) (text alone = text(255), memo = unlimited), long, int, integer, short,
//     byte, counter, single, double, currency, date, yesno (also bit, logical). Every text column carries
//     `COLLATE JETTEXT1` (kTextCollation).
//   * A named index of the engine is an SQLite index called "<table>__<index>" in lower case, two
//     underscores between: index `primary` of `articolo` is `articolo__primary`, `keyean` of `codean` is
//     `codean__keyean`. Recordset::setIndex(name) looks the SQLite index up by that name, so the same
//     index name can exist on several tables. The index columns use the columns' own collation (write no
//     COLLATE in the index).
//   * On these connections `like` is the engine's like (`*`, `?`, `#`, `[...]`; case ignored): `%` and `_`
//     are ordinary characters there, so SQL run on handle() must not rely on SQLite's own LIKE.
//   * A view that data sources update declares, for each base table whose rows it shows, the column
//     "_rid_<table>" holding that table's rowid (`doppio` has `articolo.rowid AS _rid_articolo`); those
//     columns are hidden from callers. A view column named with a dot, such as "codean.eanare", is found
//     when an SQL text writes it bare (codean.eanare) against that view.

#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/dbtypes.h"
#include "core/db/recordset.h"

struct sqlite3;

namespace brex::db {

class Database : public std::enable_shared_from_this<Database> {
public:
    // The database at a Windows path ("C:\brex\dati.mdb"), mapped to its host file. Every caller naming
    // the same host file (whatever the letter case of the path) shares one connection, opened here on
    // first use and closed when the last Database, Recordset or DataSource using it is released.
    // A missing file is an error (DbError): no database is ever created by opening it.
    static std::shared_ptr<Database> open(const QString &windowsPath);

    // The database at another Windows path on this database's connection (SQLite's ATTACH), for a run that
    // writes both files: a Transaction made on either covers both, and its one COMMIT changes both files or
    // neither (SQLite's super-journal, which the rollback journal of both gives), also when the process dies
    // in the middle of it; the next program to open either file puts back what a dead run left half done.
    // Its tables, record sets and bulk statements address the attached file, also where both files have a
    // table of the same name; execute() is refused on it. Attach before the transaction begins; the file is
    // detached when its last user lets go, or at the end of the transaction running then. What is attached is
    // the store program's database: a path naming this database's own file (the same path, another letter
    // case, a symbolic or hard link: the same device and inode) is refused, saying so with both paths. Other
    // connections of the process hold no lock between statements (data sources read their rows at once), so
    // they never keep the commit waiting. A transaction whose start or commit finds a file held by another
    // program names that file (both where it cannot be told).
    std::shared_ptr<Database> attach(const QString &windowsPath);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString windowsPath() const;
    QString hostFile() const;

    // A table-type record set on a whole table (keyed search needs one). Unknown table: DbError.
    Recordset openTable(const QString &name);

    // Executes one statement written in the engine's dialect (the schema upgrade's "create table" and
    // "alter table ... add"); the text columns it defines get the collation. Any other statement is
    // translated the same way and run. Failure: DbError naming the statement.
    void execute(const QString &sql);

    // Names of the tables (views and SQLite's own tables left out), as stored.
    QStringList tableNames();
    // Names of a table's (or view's) columns in their order, as stored. Unknown table: DbError.
    QStringList columnNames(const QString &table);

    // The underlying connection, for the schema builder and tests.
    sqlite3 *handle() const;

    struct Private;
    Private *d() const { return m_d.get(); }

private:
    explicit Database(std::unique_ptr<Private> d);
    std::unique_ptr<Private> m_d;
};

// How long a connection waits for a file that another program holds: each lock outside a transaction, all
// the locks of a transaction (Transaction) together. 5 s; tests shorten it, the program never changes it.
void setBusyTimeout(int milliseconds);

// Forgets every shared connection, so the next open() starts afresh (tests call it between cases).
// Connections still in use stay open until their users let go.
void resetConnectionCache();

} // namespace brex::db
