#include "core/db/transaction.h"

#include "core/db/database_p.h"

namespace brex::db {

namespace {

// The transaction belongs to the connection, whichever of its files the guard was made on.
Database::Private *connectionOf(const std::shared_ptr<Database> &db) { return db->d()->connection(); }

} // namespace

Transaction::Transaction(std::shared_ptr<Database> db) : m_db(std::move(db))
{
    if (!m_db)
        throw DbError(QStringLiteral("Nessun database per la transazione"));
    Database::Private *d = connectionOf(m_db);
    if (d->transactionDepth == 0) {
        d->beginRun();
        d->transactionFailed = false;
        m_outer = true;
    }
    ++d->transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // A destructor reports nothing; the connection is left without a transaction either way.
    }
}

void Transaction::commit()
{
    Database::Private *d = connectionOf(m_db);
    if (m_done)
        throw DbError(QStringLiteral("Transazione già conclusa"), d->windowsPath);
    if (!m_outer) {
        m_done = true;
        --d->transactionDepth;
        return;
    }
    if (d->transactionFailed) {
        rollback();
        throw DbError(QStringLiteral("Le modifiche sono state annullate per un errore precedente"), d->windowsPath);
    }
    // With other files attached, SQLite commits all of them at once through a super-journal: a failure
    // here leaves every one of them as it was.
    const QList<Database::Private::File> files = d->committedFiles();
    const int rc = sqlite3_exec(d->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        QString why = QString::fromUtf8(sqlite3_errmsg(d->db));
        rollback();
        if (files.size() > 1) {
            // Rolled back, the connection holds no lock: the files another program still holds are found (the
            // message names every file already, so none found adds nothing).
            if ((rc & 0xff) == SQLITE_BUSY) {
                const QStringList busy = detail::busyFiles(files, true);
                if (!busy.isEmpty())
                    why = detail::busyText(files, busy) + QStringLiteral(": ") + why;
            }
            throw DbError(QStringLiteral("Impossibile confermare le modifiche, annullate in %1 i database (%2): %3")
                              .arg(files.size() == 2 ? QStringLiteral("entrambi") : QStringLiteral("tutti"),
                                   detail::windowsPaths(files).join(QStringLiteral(", ")), why));
        }
        throw DbError(QStringLiteral("Impossibile confermare le modifiche, annullate: %1").arg(why), d->windowsPath);
    }
    m_done = true;
    d->transactionDepth = 0;
    d->endRun();
    d->detachWaiting();
}

void Transaction::rollback()
{
    Database::Private *d = connectionOf(m_db);
    if (m_done)
        return;
    m_done = true;
    if (!sqlite3_get_autocommit(d->db))
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_outer) {
        d->transactionDepth = 0;
        d->transactionFailed = false;
        d->endRun();
        d->detachWaiting();
        return;
    }
    // An inner guard gave up: the whole is undone, and the outer guard's commit will say so. What is
    // written until then goes into a new transaction that the outer guard will roll back too.
    --d->transactionDepth;
    d->transactionFailed = true;
    if (d->transactionDepth > 0)
        sqlite3_exec(d->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

} // namespace brex::db
