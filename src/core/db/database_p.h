#pragma once

// What the record sets and data sources share of a database connection (internal).

#include <QHash>
#include <QString>
#include <memory>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/jetsql_p.h"

namespace brex::db {

struct Database::Private {
    QString windowsPath;
    QString hostFile;
    sqlite3 *db = nullptr;

    QHash<QString, sqlite3_stmt *> statements;                      // prepared once per SQL text
    QHash<QString, std::shared_ptr<const detail::TableInfo>> tables; // by lower-case name; null = absent
    int schemaVersion = -1;

    int transactionDepth = 0;
    bool transactionFailed = false;

    ~Private();

    // A prepared statement for the SQL text, kept for the life of the connection. Callers reset it after
    // use (Statement below does).
    sqlite3_stmt *prepare(const QString &sql);
    void finalizeAll();

    // The table or view, or null when there is none; cached until the schema changes.
    std::shared_ptr<const detail::TableInfo> table(const QString &name);
    detail::TableLookup lookup();
    // Drops the caches when another connection or execute() changed the schema.
    void checkSchema();

    // Runs a statement that returns no rows (no caching).
    void exec(const QString &sql);

    // The error for the last SQLite failure; inside a transaction it also dooms it.
    [[noreturn]] void fail(const QString &what, const QString &sql = QString());
    [[noreturn]] void raise(const QString &message, const QString &sql = QString()) const;
    void noteFailure();
};

namespace detail {

// Uses a cached statement for one operation and leaves it reset.
class Statement {
public:
    Statement(Database::Private *d, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    void bind(int index, const QVariant &stored);
    // True for a row, false at the end; failures raise DbError.
    bool step();
    void run(); // steps to the end
    const QString &sql() const { return m_sql; }

private:
    Database::Private *m_d;
    QString m_sql;
    sqlite3_stmt *m_stmt;
    bool m_own = false; // the cached one was busy: a private one, finalized at the end
};

} // namespace detail
} // namespace brex::db
