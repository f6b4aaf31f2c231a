#include "core/db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

#include "core/db/dbtypes.h"
#include "core/db/jettext_p.h"

// Q_INIT_RESOURCE declares a global function, so it must be expanded outside any namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace brex::db {

namespace {

QString resourceOf(SchemaKind kind)
{
    switch (kind) {
    case SchemaKind::Main:
        return QStringLiteral(":/brex/db/schema/dati.sql");
    case SchemaKind::Inventory:
        return QStringLiteral(":/brex/db/schema/inventory.sql");
    case SchemaKind::Store:
        return QStringLiteral(":/brex/db/schema/store.sql");
    case SchemaKind::Articles:
        return QStringLiteral(":/brex/db/schema/articles.sql");
    }
    return {};
}

int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return detail::compareText(std::string_view(static_cast<const char *>(a), size_t(lengthA)),
                               std::string_view(static_cast<const char *>(b), size_t(lengthB)));
}

QString errorOf(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("memoria insufficiente");
}

// Runs every statement of the script; the first failure is thrown with its statement.
void runScript(sqlite3 *db, const QString &hostFile, const QString &script)
{
    const QByteArray utf8 = script.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *start = tail;
        if (sqlite3_prepare_v2(db, start, int(end - start), &stmt, &tail) != SQLITE_OK) {
            const QString why = errorOf(db);
            throw DbError(QStringLiteral("Schema non valido: %1").arg(why), hostFile,
                          QString::fromUtf8(start, int(tail - start)).trimmed());
        }
        if (!stmt) // only blanks or comments were left
            continue;
        const int rc = sqlite3_step(stmt);
        const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).trimmed();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw DbError(QStringLiteral("Creazione dell'archivio non riuscita: %1").arg(errorOf(db)), hostFile, sql);
    }
}

void exec(sqlite3 *db, const QString &hostFile, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = message ? QString::fromUtf8(message) : errorOf(db);
        sqlite3_free(message);
        throw DbError(QStringLiteral("Creazione dell'archivio non riuscita: %1").arg(why), hostFile,
                      QString::fromUtf8(sql));
    }
}

} // namespace

void registerResources()
{
    static std::once_flag once;
    std::call_once(once, initSchemaResource);
}

QString schemaSql(SchemaKind kind)
{
    registerResources(); // harmless when main() already did it; a database is never made without its schema
    QFile file(resourceOf(kind));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Schema dell'archivio non disponibile (%1).").arg(file.fileName()));
    QString sql = QString::fromUtf8(file.readAll());
    sql.replace(QStringLiteral("@TEXT@"), QString::fromLatin1(kTextCollation));
    // A named index of a table is the SQLite index "<table>__<index>", in lower case.
    static const QRegularExpression indexName(QStringLiteral("@INDEX\\(([^,()]+),([^,()]+)\\)@"));
    QString out;
    qsizetype last = 0;
    for (auto it = indexName.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sql).mid(last, m.capturedStart() - last);
        out += (m.captured(1).trimmed() + QStringLiteral("__") + m.captured(2).trimmed()).toLower();
        last = m.capturedEnd();
    }
    out += QStringView(sql).mid(last);
    return out;
}

void createDatabase(const QString &hostFile, SchemaKind kind)
{
    const QFileInfo target(hostFile);
    if (target.exists() || target.isSymLink())
        throw DbError(QStringLiteral("L'archivio esiste già e non viene sovrascritto."), hostFile);
    if (!target.dir().exists())
        throw DbError(QStringLiteral("La cartella dell'archivio non esiste."), hostFile);

    const QString script = schemaSql(kind);

    // Built under a temporary name beside the target and renamed at the end, so that nobody ever opens a
    // half-made database under the real name, and a failure leaves nothing behind.
    const QString temp = target.absoluteFilePath() + QStringLiteral(".new-")
                         + QUuid::createUuid().toString(QUuid::Id128).left(12);
    sqlite3 *db = nullptr;
    auto discard = [&] {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    try {
        if (sqlite3_open_v2(temp.toUtf8().constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr)
            != SQLITE_OK)
            throw DbError(QStringLiteral("Impossibile creare l'archivio: %1").arg(errorOf(db)), hostFile);
        // Indexes on text columns are built with the program's text collation.
        if (sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("Impossibile creare l'archivio: %1").arg(errorOf(db)), hostFile);
        exec(db, hostFile, "PRAGMA journal_mode=DELETE");
        exec(db, hostFile, "BEGIN IMMEDIATE");
        try {
            runScript(db, hostFile, script);
            exec(db, hostFile, "COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (sqlite3_close(db) != SQLITE_OK)
            throw DbError(QStringLiteral("Impossibile chiudere l'archivio: %1").arg(errorOf(db)), hostFile);
        db = nullptr;
        // A hard link refuses an existing name, so a file that appeared meanwhile is not replaced either.
        if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(hostFile).constData()) == 0) {
            QFile::remove(temp);
        } else if (errno == EEXIST) {
            throw DbError(QStringLiteral("L'archivio esiste già e non viene sovrascritto."), hostFile);
        } else if (!QFile::rename(temp, hostFile)) { // a file system without hard links
            throw DbError(QStringLiteral("Impossibile creare l'archivio con il suo nome."), hostFile);
        }
    } catch (...) {
        discard();
        throw;
    }
}

} // namespace brex::db
