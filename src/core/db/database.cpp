#include "core/db/database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <sys/stat.h>

#include "core/db/database_p.h"
#include "core/db/jetsql_p.h"
#include "core/db/jettext_p.h"
#include "core/db/recordset_p.h"
#include "core/db/text_functions.h"
#include "core/platform/paths.h"

namespace brex::db {

using namespace detail;

namespace {

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, std::weak_ptr<Database>> &connectionCache()
{
    static QHash<QString, std::weak_ptr<Database>> cache;
    return cache;
}

std::atomic<int> &busyTimeoutMs()
{
    static std::atomic<int> ms{5000};
    return ms;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

// The connection's busy handler: it waits while what is left of the connection's wait lasts, in SQLite's own
// steps. Outside a run each lock has the whole wait; inside one the run's locks share it, so that a file that
// another program keeps reading makes the run wait once instead of at each spill of the page cache (a spill
// that cannot take the file's lock is given up without an error, and the next one would wait again).
int waitWhileBusy(void *connection, int count)
{
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto *d = static_cast<Database::Private *>(connection);
    if (count == 0 && !d->inRun)
        d->busyLeftMs = busyTimeoutMs();
    if (d->busyLeftMs <= 0)
        return 0;
    const int step = int(std::min<qint64>(d->busyLeftMs, kSteps[std::min<size_t>(size_t(count), std::size(kSteps) - 1)]));
    QElapsedTimer slept;
    slept.start();
    sqlite3_sleep(step);
    d->busyLeftMs -= std::max<qint64>(step, slept.elapsed());
    return 1;
}

// True when both paths name one file (the same device and inode: also through a hard link).
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when another connection holds the file's lock that a transaction starting (the write lock) or, with
// `commit`, a commit (the exclusive lock, which a reader keeps too) needs. Tried once, without waiting.
bool heldByAnother(const QString &hostFile, bool commit)
{
    sqlite3 *probe = nullptr;
    bool held = false;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(probe, commit ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        held = isBusy(rc);
        if (rc == SQLITE_OK)
            sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(probe);
    return held;
}

std::shared_ptr<const TableInfo> readTable(Database::Private *d, const QString &name)
{
    auto info = std::make_shared<TableInfo>();
    {
        Statement st(d, QStringLiteral("SELECT name, type FROM ") + d->quotedSchema()
                            + QStringLiteral(".sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?1)"));
        st.bind(1, name);
        if (!st.step())
            return nullptr;
        info->name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
        info->isView = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)), "view") == 0;
    }
    Statement cols(d, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
    cols.bind(1, info->name);
    cols.bind(2, d->schema);
    while (cols.step()) {
        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 0)));
        c.declared = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 1)));
        c.type = parseDeclaredType(c.declared);
        info->columns.push_back(c);
    }
    return info;
}

// The host file of an existing, non-empty database file, as one canonical path; DbError otherwise.
QString existingDatabaseFile(const QString &windowsPath)
{
    if (windowsPath.trimmed().isEmpty())
        throw DbError(QStringLiteral("Nessun database indicato"));
    const QString mapped = platform::hostPath(windowsPath);
    const QFileInfo fi(mapped);
    if (!fi.exists())
        throw DbError(QStringLiteral("Il database non esiste"), windowsPath);
    if (!fi.isFile())
        throw DbError(QStringLiteral("Il percorso del database non è un file"), windowsPath);
    // SQLite takes an empty file for an empty database and would build the upgrade's tables into it.
    if (fi.size() == 0)
        throw DbError(QStringLiteral("Il file non è un database valido: il file è vuoto"), windowsPath);
    return fi.canonicalFilePath();
}

// The error for a file that the journal-mode statement could not read: busy is no damage, and saying so keeps
// a sound file from being restored over or deleted.
[[noreturn]] void refuseUnreadable(int rc, const QString &why, const QString &windowsPath)
{
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw DbError(QStringLiteral("Il database è occupato da un altro programma: %1").arg(why), windowsPath);
    throw DbError(QStringLiteral("Il file non è un database valido: %1").arg(why), windowsPath);
}

// Runs one statement that may return rows; SQLITE_OK or the failure's code, with its text in *why.
int runAll(sqlite3 *db, const QString &sql, QString *firstValue, QString *why)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(st);
        if (step == SQLITE_ROW) {
            if (firstValue && firstValue->isNull())
                *firstValue = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            continue;
        }
        if (step != SQLITE_DONE)
            rc = step;
        break;
    }
    if (rc != SQLITE_OK)
        *why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
}

} // namespace

QStringList detail::busyFiles(const QList<Database::Private::File> &files, bool commit)
{
    QStringList busy;
    for (const Database::Private::File &f : files)
        if (heldByAnother(f.hostFile, commit))
            busy << f.windowsPath;
    return busy;
}

QStringList detail::windowsPaths(const QList<Database::Private::File> &files)
{
    QStringList paths;
    for (const Database::Private::File &f : files)
        paths << f.windowsPath;
    return paths;
}

QString detail::busyText(const QList<Database::Private::File> &files, const QStringList &busy)
{
    if (busy.size() == 1)
        return QStringLiteral("il database %1 è occupato da un altro programma").arg(busy.first());
    if (busy.size() > 1)
        return QStringLiteral("i database (%1) sono occupati da altri programmi").arg(busy.join(QStringLiteral(", ")));
    return QStringLiteral("uno dei database (%1) è occupato da un altro programma")
        .arg(windowsPaths(files).join(QStringLiteral(", ")));
}

// ---- Statement ----

Statement::Statement(Database::Private *d, const QString &sql) : m_d(d), m_sql(sql), m_stmt(d->prepare(sql))
{
    if (sqlite3_stmt_busy(m_stmt)) {
        const QByteArray utf8 = sql.toUtf8();
        m_stmt = nullptr;
        if (sqlite3_prepare_v2(d->db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            d->fail(QStringLiteral("Istruzione non valida"), sql);
        m_own = true;
    }
}

Statement::~Statement()
{
    if (m_own) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int index, const QVariant &stored)
{
    if (bindStored(m_stmt, index, stored) != SQLITE_OK)
        m_d->fail(QStringLiteral("Valore non accettato dall'istruzione"), m_sql);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_d->fail(QStringLiteral("Il database ha rifiutato l'operazione"), m_sql);
}

void Statement::run()
{
    while (step()) {
    }
}

// ---- Private ----

Database::Private::~Private()
{
    finalizeAll();
    if (host) {
        // The connection is the host's. Detached now when it can be, at the end of the running transaction
        // otherwise (a write transaction holds the file until its commit or rollback).
        host->d()->attached.remove(hostFile);
        host->d()->detachLater << schema;
        if (sqlite3_get_autocommit(db))
            host->d()->detachWaiting();
        return;
    }
    if (db) {
        if (transactionDepth > 0 && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}

sqlite3_stmt *Database::Private::prepare(const QString &sql)
{
    if (sqlite3_stmt *s = statements.value(sql))
        return s;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr)
        != SQLITE_OK) {
        raise(QStringLiteral("Istruzione non valida: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))), sql);
    }
    if (!s)
        raise(QStringLiteral("Istruzione vuota"), sql);
    statements.insert(sql, s);
    return s;
}

void Database::Private::finalizeAll()
{
    for (sqlite3_stmt *s : std::as_const(statements))
        sqlite3_finalize(s);
    statements.clear();
}

QString Database::Private::quotedSchema() const { return quoteName(schema); }

QString Database::Private::qualified(const QString &table) const
{
    return host ? quotedSchema() + u'.' + quoteName(table) : quoteName(table);
}

QList<Database::Private::File> Database::Private::committedFiles()
{
    Private *owner = connection();
    QList<File> files{{owner->windowsPath, owner->hostFile}};
    for (const auto &attachedDb : std::as_const(owner->attached))
        if (const auto live = attachedDb.lock())
            files.append({live->windowsPath(), live->hostFile()});
    return files;
}

void Database::Private::beginRun()
{
    const QString sql = QStringLiteral("BEGIN IMMEDIATE");
    const QList<File> files = committedFiles();
    inRun = true;
    busyLeftMs = busyTimeoutMs();
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    inRun = false;
    // SQLite does not say which of the files it could not lock: another program's lock on each file, tried
    // alone, tells it.
    if (files.size() > 1 && isBusy(sqlite3_extended_errcode(db))) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        const QStringList busy = busyFiles(files, false);
        if (busy.size() == 1)
            throw DbError(QStringLiteral("Il database è occupato da un altro programma: ") + why, busy.first(), sql);
        QString text = busyText(files, busy);
        text[0] = text[0].toUpper();
        throw DbError(text + QStringLiteral(": ") + why, QString(), sql);
    }
    fail(QStringLiteral("Il database ha rifiutato l'istruzione"), sql);
}

void Database::Private::endRun() { inRun = false; }

void Database::Private::detachWaiting()
{
    QStringList waiting;
    for (const QString &alias : std::as_const(detachLater)) {
        const QByteArray sql = (QStringLiteral("DETACH DATABASE ") + quoteName(alias)).toUtf8();
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            waiting << alias;
    }
    detachLater = waiting;
}

void Database::Private::checkSchema()
{
    int version = 0;
    {
        Statement st(this, QStringLiteral("PRAGMA ") + quotedSchema() + QStringLiteral(".schema_version"));
        if (st.step())
            version = sqlite3_column_int(st.get(), 0);
    }
    if (version != schemaVersion) {
        tables.clear();
        schemaVersion = version;
    }
}

std::shared_ptr<const TableInfo> Database::Private::table(const QString &name)
{
    const QString key = name.toLower();
    auto it = tables.find(key);
    if (it != tables.end())
        return it.value();
    auto info = readTable(this, name);
    tables.insert(key, info);
    return info;
}

TableLookup Database::Private::lookup()
{
    return [this](const QString &name) { return table(name); };
}

void Database::Private::exec(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    char *err = nullptr;
    if (sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        fail(QStringLiteral("Il database ha rifiutato l'istruzione"), sql);
    }
}

void Database::Private::noteFailure()
{
    Private *owner = connection();
    if (owner->transactionDepth == 0)
        return;
    owner->transactionFailed = true;
    // Some failures end the transaction inside SQLite; open one again so that what the caller still
    // writes before its guard ends is rolled back with the rest instead of being committed alone.
    if (sqlite3_get_autocommit(db))
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

void Database::Private::fail(const QString &what, const QString &sql)
{
    const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    noteFailure();
    QString message = what + QStringLiteral(": ") + detail;
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        message = QStringLiteral("Il database è occupato da un altro programma: ") + detail;
    else if ((code & 0xff) == SQLITE_READONLY)
        message = QStringLiteral("Il database è in sola lettura: ") + detail;
    raise(message, sql);
}

void Database::Private::raise(const QString &message, const QString &sql) const
{
    throw DbError(message, windowsPath, sql);
}

// ---- Database ----

Database::Database(std::unique_ptr<Private> d) : m_d(std::move(d)) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::open(const QString &windowsPath)
{
    const QString key = existingDatabaseFile(windowsPath);

    QMutexLocker lock(&cacheMutex());
    if (auto existing = connectionCache().value(key).lock())
        return existing;

    auto d = std::make_unique<Private>();
    d->windowsPath = windowsPath;
    d->hostFile = key;
    const QByteArray file = key.toUtf8();
    // Never SQLITE_OPEN_CREATE: a missing database is an error, not a new empty file.
    const int rc = sqlite3_open_v2(file.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QString();
        throw DbError(QStringLiteral("Impossibile aprire il database: %1").arg(why), windowsPath);
    }
    sqlite3_extended_result_codes(d->db, 1);
    sqlite3_busy_handler(d->db, &waitWhileBusy, d.get());
    // Double quotes name columns only: a double-quoted literal is turned into a text by the translator,
    // and one that slipped through must never silently become a text equal to a column's name.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (registerTextFunctions(d->db) != SQLITE_OK) {
        throw DbError(QStringLiteral("Impossibile preparare il database: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(d->db))),
                      windowsPath);
    }
    // The whole database stays in its one file (no write-ahead log beside it). Reading the schema here
    // also tells a file that is not a database.
    char *err = nullptr;
    const int journal = sqlite3_exec(d->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &err);
    if (journal != SQLITE_OK) {
        const QString why = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        refuseUnreadable(journal, why, windowsPath);
    }

    std::shared_ptr<Database> db(new Database(std::move(d)));
    connectionCache().insert(key, db);
    return db;
}

std::shared_ptr<Database> Database::attach(const QString &windowsPath)
{
    if (m_d->host)
        return m_d->host->attach(windowsPath);
    const QString key = existingDatabaseFile(windowsPath);
    // The same file (another letter case, a symbolic or hard link) would be written as two, or as this one.
    if (key == m_d->hostFile || sameFile(key, m_d->hostFile))
        throw DbError(QStringLiteral("L'archivio Merca (%1) è lo stesso file del database del negozio (%2): "
                                     "ciascuno dei due programmi deve avere il proprio database")
                          .arg(windowsPath, m_d->windowsPath));
    if (auto existing = m_d->attached.value(key).lock())
        return existing;
    // SQLite attaches only between transactions; a run attaches before it begins.
    if (!sqlite3_get_autocommit(m_d->db))
        throw DbError(QStringLiteral("Un altro database si collega solo fuori da una transazione"), windowsPath);
    m_d->detachWaiting();

    auto d = std::make_unique<Private>();
    d->windowsPath = windowsPath;
    d->hostFile = key;
    QString alias;
    do
        alias = QStringLiteral("collegato%1").arg(++m_d->aliasesMade);
    while (m_d->detachLater.contains(alias));
    d->schema = alias;

    QString why;
    QString mode;
    const QString quotedAlias = quoteName(alias);
    // The connection was opened without SQLITE_OPEN_CREATE, and so is the attached file: never a new file.
    int rc = runAll(m_d->db, QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(QString(key).replace(u'\'', u"''"_qs), quotedAlias),
                    nullptr, &why);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Impossibile aprire il database: %1").arg(why), windowsPath);
    // One commit covers both files only in rollback-journal mode (a write-ahead log commits each file alone).
    rc = runAll(m_d->db, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quotedAlias), &mode, &why);
    if (rc == SQLITE_OK && mode.compare(u"delete"_qs, Qt::CaseInsensitive) != 0) {
        rc = SQLITE_ERROR;
        why = QStringLiteral("il giornale delle modifiche è \"%1\"").arg(mode);
    }
    if (rc != SQLITE_OK) {
        const QByteArray detach = (QStringLiteral("DETACH DATABASE ") + quotedAlias).toUtf8();
        sqlite3_exec(m_d->db, detach.constData(), nullptr, nullptr, nullptr);
        refuseUnreadable(rc, why, windowsPath);
    }
    // Only now does it use the connection: until here, letting it go must not close the host's.
    d->db = m_d->db;
    d->host = shared_from_this();
    std::shared_ptr<Database> attachedDb(new Database(std::move(d)));
    m_d->attached.insert(key, attachedDb);
    return attachedDb;
}

QString Database::windowsPath() const { return m_d->windowsPath; }
QString Database::hostFile() const { return m_d->hostFile; }
sqlite3 *Database::handle() const { return m_d->db; }

Recordset Database::openTable(const QString &name)
{
    m_d->checkSchema();
    auto info = m_d->table(name);
    if (!info || info->isView)
        m_d->raise(QStringLiteral("La tabella \"%1\" non esiste").arg(name));
    auto p = std::make_unique<Recordset::Private>();
    p->db = shared_from_this();
    p->d = m_d.get();
    p->table = info;
    p->init();
    return Recordset(std::move(p));
}

void Database::execute(const QString &sql)
{
    // The translation names tables bare, which on a shared connection means the main file's.
    if (m_d->host)
        m_d->raise(QStringLiteral("Istruzione non eseguibile su un database collegato a un altro"), sql);
    m_d->checkSchema();
    Translation t;
    try {
        t = translate(sql, m_d->lookup(), false);
    } catch (const DbError &e) {
        m_d->raise(e.message(), sql);
    }
    // Statements that change the schema invalidate the prepared ones.
    m_d->finalizeAll();
    m_d->exec(t.sql);
    m_d->tables.clear();
    m_d->schemaVersion = -1;
}

QStringList Database::tableNames()
{
    QStringList names;
    Statement st(m_d.get(), QStringLiteral("SELECT name FROM ") + m_d->quotedSchema()
                                + QStringLiteral(".sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
                                                 "ORDER BY name"));
    while (st.step())
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return names;
}

QStringList Database::columnNames(const QString &table)
{
    m_d->checkSchema();
    auto info = m_d->table(table);
    if (!info)
        m_d->raise(QStringLiteral("La tabella \"%1\" non esiste").arg(table));
    QStringList names;
    for (const ColumnInfo &c : info->columns)
        names << c.name;
    return names;
}

void setBusyTimeout(int milliseconds) { busyTimeoutMs() = milliseconds; }

void resetConnectionCache()
{
    QMutexLocker lock(&cacheMutex());
    connectionCache().clear();
}

} // namespace brex::db
