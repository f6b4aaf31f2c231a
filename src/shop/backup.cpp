/*
 * Carries out the database backup and the Windows-style path arithmetic of the pickers.
 * backupDatabase checks the target, opens the database, copies it with SQLite's online backup into
 * a temporary file beside the target and renames that file over the target. Every refusal comes
 * back as a failed BackupResult with its message. The folder helpers only work on text in the
 * "C:\" or "C:\Brex" form, and persfo is one static value shared by every caller.
 */
#include "shop/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/db/database.h"
#include "core/platform/paths.h"

namespace brex::shop {

namespace {

BackupResult refused(const QString &error)
{
    return {false, error};
}

QString sqliteError(sqlite3 *db, int rc)
{
    // With a connection, its latest message is used; without one, or when it gives no text, the
    // generic text of the result code is used.
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(text ? text : sqlite3_errstr(rc));
}

// Copies the whole database of `source` into the (empty) file `hostFile`. The copy restarts by itself when
// another connection writes meanwhile; a lock held by another program is waited for up to the layer's busy
// time-out.
QString copyPages(sqlite3 *source, const QString &hostFile)
{
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString error = sqliteError(dest, rc);
        sqlite3_close(dest);
        return error;
    }
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        // sqlite3_backup_init reports its failure on the destination connection, so the error is
        // read there.
        const QString error = sqliteError(dest, sqlite3_errcode(dest));
        sqlite3_close(dest);
        return error;
    }
    int waited = 0;
    do {
        rc = sqlite3_backup_step(backup, -1);
        // Busy or locked steps are retried every 100 ms; after 50 waits (waited reaches 5000) the
        // next busy step breaks out, and its non-DONE code becomes the error.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited >= 5000)
                break;
            sqlite3_sleep(100);
            waited += 100;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    QString error;
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errstr(rc));
    // A failed close is reported only when the copy itself gave no error.
    if (sqlite3_close(dest) != SQLITE_OK && error.isEmpty())
        error = QStringLiteral("chiusura della copia non riuscita");
    return error;
}

} // namespace

BackupResult backupDatabase(const QString &perdat, const QString &target)
{
    if (target.trimmed().isEmpty())
        return refused(QStringLiteral("Indicare il percorso del file di backup."));
    const QString host = platform::hostPath(target);
    const QFileInfo info(host);
    if (info.isDir())
        return refused(QStringLiteral("%1 è una cartella: indicare il nome del file di backup.").arg(target));
    // absolutePath is the target's folder; it must already exist.
    if (!QFileInfo(info.absolutePath()).isDir())
        return refused(QStringLiteral("La cartella del file %1 non esiste.").arg(target));

    std::shared_ptr<db::Database> db;
    try {
        db = db::Database::open(perdat);
    } catch (const db::DbError &e) {
        return refused(e.text());
    }
    // Copying the database onto itself would destroy it (the old program did so without a word).
    const QString live = QFileInfo(db->hostFile()).canonicalFilePath();
    // Canonical paths make two spellings of one file compare equal; a target that does not exist
    // yet cannot be the database, so its empty canonical path is never compared.
    if (info.exists() && info.canonicalFilePath() == live)
        return refused(QStringLiteral("Il file di backup non può essere il database in uso (%1).").arg(perdat));

    // Made beside the target (same file system, so the rename is one step), readable by the user only.
    QTemporaryFile partial(info.absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    if (!partial.open())
        return refused(
            QStringLiteral("Impossibile scrivere nella cartella del file %1: %2").arg(target, partial.errorString()));
    // Closed but kept: the file exists under its unique name for SQLite to open, and auto-remove,
    // still on, deletes it on every early return below.
    partial.close();

    const QString error = copyPages(db->handle(), partial.fileName());
    if (!error.isEmpty())
        return refused(QStringLiteral("Copia del database %1 in %2 non riuscita: %3").arg(perdat, target, error));
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(host).constData()) != 0)
        return refused(QStringLiteral("Impossibile sostituire il file %1: %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename nothing is left under the temporary name, so the file object must not try
    // to remove it.
    partial.setAutoRemove(false);
    return {true, {}};
}

QString backupDoneText(const QString &target)
{
    return QStringLiteral("Copia di backup eseguita nel file %1").arg(target);
}

QString backupFailedText(const QString &error)
{
    return QStringLiteral("Copia di backup non eseguita.\n") + error;
}

QStringList driveNames()
{
    QStringList names;
    const QDir root(platform::drivesRoot());
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only one-letter names count, and lowercasing merges "C" and "c" into one "c:": entries
        // c, D and home give c: and d:.
        if (entry.size() == 1 && entry.at(0).isLetter()) {
            const QString name = entry.toLower() + QLatin1Char(':');
            if (!names.contains(name))
                names.append(name);
        }
    }
    // With no letter found, the program's own drive is listed, so the box is never empty.
    if (names.isEmpty())
        names.append(platform::programDrive().toLower());
    return names;
}

QString driveRoot(const QString &drive)
{
    return drive.left(1).toUpper() + QStringLiteral(":\\");
}

QString normalFolder(const QString &folder)
{
    QString f = folder;
    // Trailing backslashes go but never below three characters: "C:\Brex\\" becomes "C:\Brex", and
    // a bare "C:" gains its backslash.
    while (f.size() > 3 && f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    if (f.size() == 2 && f.at(1) == QLatin1Char(':'))
        f += QLatin1Char('\\');
    return f;
}

QString parentFolder(const QString &folder)
{
    const QString f = normalFolder(folder);
    if (f.size() <= 3)
        return f;
    const qsizetype i = f.lastIndexOf(QLatin1Char('\\'));
    // "C:\Brex\Dati" is cut at index 7 to "C:\Brex"; "C:\Brex" has its backslash at index 2, so it
    // gives the root "C:\" with its backslash kept.
    return i <= 2 ? f.left(3) : f.left(i);
}

QString childFolder(const QString &folder, const QString &name)
{
    const QString f = normalFolder(folder);
    return f.endsWith(QLatin1Char('\\')) ? f + name : f + QLatin1Char('\\') + name;
}

QString pickedFilePath(const QString &folder, const QString &file)
{
    return folder.size() < 4 ? folder + file : folder + QLatin1Char('\\') + file;
}

FixedText<40> &persfo()
{
    // Created on the first call and shared by all callers for the rest of the run.
    static FixedText<40> value;
    return value;
}

} // namespace brex::shop
