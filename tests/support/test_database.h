#pragma once

// Databases for tests, made from the shipped schema: each kind is created once per test program (in one
// transaction) and copied for every test that needs one, so a test always starts from the empty shipped
// database and pays only for a file copy.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "core/db/schema.h"

namespace brex::test {

// Host path of the empty database of `kind`, built on first use and kept until the test program ends.
// Never write to it: copy it with installDatabase().
QString templateDatabase(db::SchemaKind kind);

// Copies the empty database of `kind` to a Windows path under the current drives root (BREX_DRIVES),
// creating its folders; an existing file there is replaced. Returns the host path. Failures are reported
// as test failures (ADD_FAILURE) and give an empty text.
QString installDatabase(const QString &windowsPath, db::SchemaKind kind = db::SchemaKind::Main);

// The usual places: the main database "C:\Brex\dati.mdb", the stock-taking one "C:\Brex\datinv.mdb" and
// the store program's "C:\merca\dati.mdb".
inline QString installMainDatabase() { return installDatabase(QStringLiteral("C:\\Brex\\dati.mdb")); }
// The shop most window tests start from: the main database installed, and the install folder ("C:" +
// "\Brex\") and database path that start-up would have set pointing at it.
void installShopOnMainDatabase();
inline QString installInventoryDatabase()
{
    return installDatabase(QStringLiteral("C:\\Brex\\datinv.mdb"), db::SchemaKind::Inventory);
}
inline QString installStoreDatabase()
{
    return installDatabase(QStringLiteral("C:\\merca\\dati.mdb"), db::SchemaKind::Store);
}

// Standing in for an older database: removes a table (with its indexes), or one column of a table (with
// the indexes on it; a table left without columns keeps one placeholder column "_altro"). The database at
// the Windows path must exist; failures are test failures.
void dropTable(const QString &windowsPath, const QString &table);
void dropColumn(const QString &windowsPath, const QString &table, const QString &column);

// Adds one row through the program's own record set (so values are stored as the program stores them).
using Fields = QList<QPair<QString, QVariant>>;
void addRow(const QString &windowsPath, const QString &table, const Fields &fields);

// One field of the first row of a query on the database (an invalid QVariant when there is no row).
QVariant queryValue(const QString &windowsPath, const QString &sql, const QString &field);

// Runs SQLite statements directly on a database (for shapes the program itself never writes).
void execRaw(const QString &windowsPath, const QString &sql);

// Every row of every table of a database, tables by name and rows in rowid order, as one text: equal texts
// are equal contents.
QString databaseText(const QString &windowsPath);

} // namespace brex::test
