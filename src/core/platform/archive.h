#pragma once

// Extraction of the zip and rar archives the program downloads (price lists, invoices, program update),
// over libarchive, in place of the Windows archivers that the program's batch files call.
// Paths here are host (Linux) paths; the caller maps Windows paths first.
//
// Nothing is ever written outside the target folder: members with an absolute name, a drive, a ".."
// part, and links of any kind are refused (and reported), and a folder of the target that is a link
// leading elsewhere is not followed.
//
// All or nothing: a refused member refuses the whole archive before anything is written, and any failure
// while writing removes what the extraction wrote and the folders it made; the existing files are replaced
// only once every member has been written in full. The members must fit the free space of the target's
// disk, leaving a margin: each file and folder takes its size rounded up to the disk's block, and at least
// one block. The sizes the archive declares are checked first, and the bytes actually written are counted
// against the same room, since a member can hold more than it declares. Where the disk counts its files,
// the files and folders to make must fit the files it may still hold, leaving a margin as well.
//
// A member whose data the archive library finds failing their checksum or recorded sizes (a warning while
// they are read) is damage: the whole archive is refused. Warnings about the headers alone, whose data then
// check out, do not refuse it.
//
// Names are matched in letter case as on Windows, against the files already there and the members
// extracted before: two members whose names differ only in letter case make one file, under the first
// one's name.

#include <QString>
#include <QStringList>

#include <functional>

namespace brex::platform {

struct ExtractOptions {
    // true: every file lands directly in the target folder under its own name, as "rar e" and wzunzip
    // without -d do; false: the stored folders are recreated below the target folder ("rar x").
    bool flatten = false;
    // true: an existing file is replaced ("-o+"); false: it is kept and the member skipped ("-o-").
    bool overwrite = true;
    // Members to extract, as names or wildcard patterns ("*", "?", case ignored) matched against the
    // stored path and its last part; empty = every member.
    QStringList members;
};

struct ExtractResult {
    bool ok = false;              // archive read to its end with nothing refused and nothing failed
    QStringList extracted;        // host paths written, in archive order (none when not ok)
    QStringList skipped;          // members not written because the file existed and overwrite was off
    QStringList refused;          // member names refused as unsafe (absolute, "..", links, devices)
    QString error;                // Italian text of the first problem, empty when ok
};

ExtractResult extractArchive(const QString &archivePath, const QString &targetFolder,
                             const ExtractOptions &options = {});

// What a disk may still take, as statvfs tells it to an unprivileged user.
struct DiskSpace {
    qint64 freeBytes = 0; // f_bavail blocks of f_frsize bytes (0 when unknown)
    qint64 blockSize = 0; // f_frsize: the least a file takes on the disk
    qint64 files = 0;     // f_files: the files the disk holds in all, 0 when it does not count them
    qint64 freeFiles = 0; // f_favail: the files that may still be made
};
DiskSpace diskSpace(const QString &hostFolder);
// Bytes an unprivileged user may still write on the disk holding a host folder (0 when unknown).
qint64 freeDiskSpace(const QString &hostFolder);
// Room the program leaves free on a disk beyond what it extracts or joins there: it still has to write its
// databases and files.
inline constexpr qint64 kFreeSpaceMargin = 16 * 1024 * 1024;
// Files an extraction leaves to be made on a disk that counts them, for the same reason.
inline constexpr qint64 kFreeFilesMargin = 1000;
// Why bytes do not fit a disk with free bytes left, in Italian: "Spazio insufficiente sul disco per " + what
// + ": i file occupano …, liberi … (ne restano liberi almeno …)." The largest figure a qint64 holds stands
// for a sum that went beyond it: "oltre …".
QString noRoomText(const QString &what, qint64 bytes, qint64 free);
// Tests: replaces the disk's figures, so a full disk is tried without filling one; an empty function goes
// back to the disk's own figures.
void setDiskSpaceForTests(std::function<DiskSpace(const QString &hostFolder)> probe);
// Tests: the same with the free bytes only; the disk then has blocks of 4,096 bytes and does not count its
// files.
void setFreeDiskSpaceForTests(std::function<qint64(const QString &hostFolder)> probe);

} // namespace brex::platform
