/*
 * Builds each schema kind once into a process-wide temporary folder and gives tests copies of it.
 * The other helpers add rows through the program's own record set, read single values or whole
 * contents, and reshape a copy with raw SQLite statements. Problems are reported as non-fatal test
 * failures rather than thrown, so a test keeps running and shows every failure.
 */
#include "support/test_database.h"

#include "core/db/datasource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"

namespace brex::test {

namespace {

QTemporaryDir &templateFolder()
{
    // Created on first use and removed when the test program exits, together with every template
    // inside it.
    static QTemporaryDir folder;
    return folder;
}

QString fileNameOf(db::SchemaKind kind)
{
    switch (kind) {
    case db::SchemaKind::Main:
        return QStringLiteral("dati.mdb");
    case db::SchemaKind::Inventory:
        return QStringLiteral("datinv.mdb");
    case db::SchemaKind::Store:
        return QStringLiteral("merca.mdb");
    case db::SchemaKind::Articles:
        return QStringLiteral("articoli.mdb");
    }
    // Reached only for a value outside the four listed kinds.
    return QStringLiteral("other.mdb");
}

} // namespace

QString templateDatabase(db::SchemaKind kind)
{
    // Caches host paths by kind; a failed creation is not stored, so the next call tries again.
    static std::map<db::SchemaKind, QString> made;
    if (auto it = made.find(kind); it != made.end())
        return it->second;
    const QString path = templateFolder().path() + QLatin1Char('/') + fileNameOf(kind);
    try {
        // Registering resources here lets templates be built even when registerAllLibraries has
        // not run.
        db::registerResources();
        db::createDatabase(path, kind);
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "cannot create the test database: " << e.text().toStdString();
        return {};
    }
    made.emplace(kind, path);
    return path;
}

QString installDatabase(const QString &windowsPath, db::SchemaKind kind)
{
    const QString source = templateDatabase(kind);
    if (source.isEmpty())
        return {};
    const QString target = platform::hostPathForWrite(windowsPath);
    // Removing the target first lets the copy replace an existing file, because QFile::copy does
    // not overwrite.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "cannot copy the test database to " << target.toStdString();
        return {};
    }
    // QFile::copy keeps the template's mode; a test writes to its copy.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void addRow(const QString &windowsPath, const QString &table, const Fields &fields)
{
    try {
        auto rs = db::Database::open(windowsPath)->openTable(table);
        rs.addNew();
        for (const auto &[name, value] : fields)
            rs.setField(name, value);
        rs.update();
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "cannot add a row to " << table.toStdString() << ": " << e.text().toStdString();
    }
}

QVariant queryValue(const QString &windowsPath, const QString &sql, const QString &field)
{
    db::DataSource src;
    src.setDatabaseName(windowsPath);
    src.setRecordSource(sql);
    src.refresh();
    // With an empty result the function returns before moveFirst, giving an invalid QVariant.
    if (src.recordCount() == 0)
        return {};
    src.moveFirst();
    return src.field(field);
}

QString databaseText(const QString &windowsPath)
{
    QString out;
    auto database = db::Database::open(windowsPath);
    for (const QString &table : database->tableNames()) {
        out += table + u'\n';
        sqlite3_stmt *st = nullptr;
        // Table names are bracket-quoted and rows are ordered by rowid, so equal contents always
        // yield the same text.
        const QByteArray sql = QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table).toUtf8();
        if (sqlite3_prepare_v2(database->handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            // A table that cannot be read is reported and skipped, but its name is still in the
            // text.
            ADD_FAILURE() << "cannot read " << table.toStdString() << ": " << sqlite3_errmsg(database->handle());
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                // Every value ends with '|' and SQL NULL prints as <null>, so a row holding 1 and
                // NULL reads "1|<null>|".
                out += text ? QString::fromUtf8(text) : QStringLiteral("<null>");
                out += u'|';
            }
            out += u'\n';
        }
        sqlite3_finalize(st);
    }
    return out;
}

void execRaw(const QString &windowsPath, const QString &sql)
{
    try {
        auto db = db::Database::open(windowsPath);
        char *err = nullptr;
        // sqlite3_exec runs each statement of the text in turn and stops at the first error;
        // SQLite allocates err, which must be freed with sqlite3_free.
        if (sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            ADD_FAILURE() << "statement refused: " << sql.toStdString() << ": " << (err ? err : "");
            sqlite3_free(err);
        }
    } catch (const db::DbError &e) {
        ADD_FAILURE() << e.text().toStdString();
    }
}

void dropTable(const QString &windowsPath, const QString &table)
{
    execRaw(windowsPath, QStringLiteral("DROP TABLE [%1]").arg(table));
}

void dropColumn(const QString &windowsPath, const QString &table, const QString &column)
{
    QStringList indexes;
    int columns = 0;
    try {
        auto db = db::Database::open(windowsPath);
        // The column count is taken before any change, because it decides below between dropping
        // the column and rebuilding the table.
        columns = int(db->columnNames(table).size());
        sqlite3_stmt *st = nullptr;
        // Finds each index that includes the column, comparing names case-insensitively; DISTINCT
        // lists an index once even if it names the column twice.
        const QByteArray sql = QStringLiteral("SELECT DISTINCT il.name FROM pragma_index_list(?1) il, "
                                              "pragma_index_info(il.name) ii WHERE lower(ii.name) = lower(?2)")
                                   .toUtf8();
        sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr);
        const QByteArray t = table.toUtf8(), c = column.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            indexes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    } catch (const db::DbError &e) {
        ADD_FAILURE() << e.text().toStdString();
        return;
    }
    // Indexes go first because SQLite refuses to drop a column that an index uses.
    for (const QString &index : std::as_const(indexes))
        execRaw(windowsPath, QStringLiteral("DROP INDEX [%1]").arg(index));
    // SQLite cannot drop a table's only column, so a one-column table is replaced by one that
    // holds the placeholder column _altro.
    if (columns <= 1) {
        dropTable(windowsPath, table);
        execRaw(windowsPath, QStringLiteral("CREATE TABLE [%1] ([_altro] long)").arg(table));
    } else {
        execRaw(windowsPath, QStringLiteral("ALTER TABLE [%1] DROP COLUMN [%2]").arg(table, column));
    }
}

void installShopOnMainDatabase()
{
    installMainDatabase();
    // Fills the profile fields that start-up would set, matching the folder and path that
    // installMainDatabase just used.
    mod().perfil.disco = QStringLiteral("C:");
    mod().perfil.cartel = QStringLiteral("\\Brex\\");
    mod().perfil.perdat = QStringLiteral("C:\\Brex\\dati.mdb");
}

} // namespace brex::test
