#pragma once

#include <QString>
#include <QStringList>

#include "core/values/fixedtext.h"

// The database backup of the window `back01` and the path picking of `back01` and `back02`.
namespace brex::shop {

struct BackupResult {
    bool ok = false;
    QString error; // Italian, when !ok
};

// Copies the database at the Windows path `perdat` to the Windows path `target`, exactly as typed, replacing a
// file of that name. The copy is a consistent snapshot taken through the database's own shared connection
// (SQLite's online backup), so a write in progress elsewhere is either wholly in it or not at all; it is
// written beside the target and renamed over it only when complete, so a failed copy leaves an earlier
// backup as it was. Refused: an empty path, a folder, a target whose folder does not exist (nothing is
// created on the way) and the database itself.
BackupResult backupDatabase(const QString &perdat, const QString &target);

// The messages the backup window shows.
QString backupDoneText(const QString &target);
QString backupFailedText(const QString &error);

// Path picking with drive, folder and file lists, in Windows form: folders are "C:\" (a drive's root, with its
// backslash) or "C:\Brex" (without one).
// Drive letters present under the drives root, as "c:", in order.
QStringList driveNames();
// The root folder of a drive name ("c:" -> "C:\").
QString driveRoot(const QString &drive);
// The folder one level up; a drive's root stays where it is.
QString parentFolder(const QString &folder);
// A subfolder of a folder.
QString childFolder(const QString &folder, const QString &name);
// The folder and a file name clicked in the file list: a backslash between them, except after a folder text
// shorter than 4 characters (a drive's root, which already ends with one).
QString pickedFilePath(const QString &folder, const QString &file);
// A Windows folder path without the trailing backslash (except a drive's root): "C:\Brex\" -> "C:\Brex".
QString normalFolder(const QString &folder);

// The path chosen in the browse window `back02`, 40 characters; nothing in the program reads it. It lives with
// the window that writes it rather than in the shared records.
FixedText<40> &persfo();

} // namespace brex::shop
