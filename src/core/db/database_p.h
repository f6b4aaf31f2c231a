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

    // The schema the tables are in: "main" on the file's own connection, the alias of a file attached to
    // another database's connection (Database::attach), whose Database is then `host`.
    QString schema = QStringLiteral("main");
    std::shared_ptr<Database> host;
    // On a connection's own database: the files attached to it (by host file) and the aliases whose detach
    // waits for the end of the transaction running when their last user let go.
    QHash<QString, std::weak_ptr<Database>> attached;
    QStringList detachLater;
    int aliasesMade = 0;

    QHash<QString, sqlite3_stmt *> statements;                      // prepared once per SQL text
    QHash<QString, std::shared_ptr<const detail::TableInfo>> tables; // by lower-case name; null = absent
    int schemaVersion = -1;

    // The transaction state belongs to the connection: an attached file's is its host's (connection()).
    int transactionDepth = 0;
    bool transactionFailed = false;
    // What is left of the time the connection waits for files other programs hold (the busy handler): set at
    // each lock outside a run, once for the whole run inside one (beginRun to endRun).
    qint64 busyLeftMs = 0;
    bool inRun = false;

    ~Private();

    // The owner of the connection: this, or the host of an attached file.
    Private *connection() { return host ? host->d() : this; }
    // The table's name for SQL texts: bare in the main schema, schema-qualified in an attached one (the store
    // program's file has tables named like the main one's: codean, listi01).
    QString qualified(const QString &table) const;
    // The schema's name for SQL texts ([main] or the alias), to put before sqlite_master or a pragma.
    QString quotedSchema() const;
    // The files a commit on this connection writes, the connection's own first.
    struct File {
        QString windowsPath;
        QString hostFile;
    };
    QList<File> committedFiles();
    // Starts the run's transaction (BEGIN IMMEDIATE) with the run's one wait for busy files; a busy file is
    // named (see busyFiles). endRun() ends the run's wait when its transaction ends.
    void beginRun();
    void endRun();
    // Detaches the files whose detach waited; those still busy wait on.
    void detachWaiting();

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

// Of the files of a connection whose lock failed as busy, the Windows paths of those another program holds,
// told by taking each file's lock on a connection of its own without waiting: the write lock of a transaction
// starting (another writer), or with `commit` the exclusive lock of a commit (a reader keeps it too). Call it
// with the connection holding no lock on them. Empty when none is held any longer.
QStringList busyFiles(const QList<Database::Private::File> &files, bool commit);
// The files' Windows paths, in their order.
QStringList windowsPaths(const QList<Database::Private::File> &files);
// Says which of the files are held: "il database X è occupato da un altro programma", both named where
// none is held any longer (lower case: it follows other words).
QString busyText(const QList<Database::Private::File> &files, const QStringList &busy);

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
