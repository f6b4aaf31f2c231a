/*
 * Puts a counting layer between SQLite and the system's own file layer, so a test can make one
 * chosen disk change fail or stop the process just before it. faultVfs builds the layer once,
 * wrapping whatever was the default VFS at that moment. vfsOpen places the system's file record
 * right after a File record and gives SQLite kFileMethods, whose functions pass each call on to
 * the system's methods. Writes, truncates, syncs and deletes first ask strikes whether they are
 * the armed call. One static State holds the armed fault and the count, and FaultVfs's methods
 * read and set it.
 */
#include "support/fault_vfs.h"

#include <QByteArray>
#include <cstring>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace brex::test {

namespace {

// `real` is the wrapped VFS, set once in faultVfs. `at` is the 1-based index of the call to
// strike. `counted` counts only the changing calls on matching files. An empty `fileEnd` matches
// any file.
struct State {
    sqlite3_vfs *real = nullptr;
    bool armed = false;
    FaultVfs::Action action = FaultVfs::Fail;
    int at = 0;
    int counted = 0;
    bool struck = false;
    QByteArray fileEnd;
};

// A function-local static, so the state exists on first use, whether that comes from faultVfs or
// from FaultVfs.
State &state()
{
    static State s;
    return s;
}

// Our file: the system's file follows it in the same block (szOsFile covers both).
struct File {
    sqlite3_file base;
    sqlite3_file *real;
    // A copy of the path SQLite opened, cut by vfsOpen to 511 bytes plus the terminator; only
    // strikes reads it.
    char name[512];
};

// The pointer is set in vfsOpen to the bytes right after the File record.
sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

// True when this changing call is the one to fail; kills the process when that is the fault.
bool strikes(const char *name)
{
    State &s = state();
    if (!s.armed)
        return false;
    // A null name (SQLite opens some temporary files without one) has length 0. With a non-empty
    // fileEnd it is rejected before memcmp; with an empty one it matches. Example: fileEnd
    // "-journal" (8) and name "/x/db-journal" (13) compare name+5, which matches.
    const size_t length = name ? std::strlen(name) : 0;
    const size_t endLength = size_t(s.fileEnd.size());
    if (endLength > 0 && (length < endLength || std::memcmp(name + length - endLength, s.fileEnd.constData(), endLength) != 0))
        return false;
    // At counted == at the call strikes. Later calls push counted past `at`, so a Fail fault
    // happens once. With `at` at 0 or below, no call ever strikes.
    if (++s.counted != s.at)
        return false;
    s.struck = true;
    // SIGKILL cannot be caught, so the process ends here and the real call never runs.
    if (s.action == FaultVfs::Kill)
        ::kill(::getpid(), SIGKILL);
    return true;
}

int fileClose(sqlite3_file *f)
{
    // If the real file has no methods, the close is skipped; clearing pMethods marks this file
    // closed.
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int fileRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), p, n, at); }
int fileWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 at)
{
    // A struck write returns the error without touching the file. Truncate and sync below follow
    // the same pattern.
    if (strikes(reinterpret_cast<File *>(f)->name))
        return SQLITE_IOERR_WRITE;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (strikes(reinterpret_cast<File *>(f)->name))
        return SQLITE_IOERR_TRUNCATE;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file *f, int flags)
{
    if (strikes(reinterpret_cast<File *>(f)->name))
        return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fileLock(sqlite3_file *f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int fileUnlock(sqlite3_file *f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int fileReserved(sqlite3_file *f, int *out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fileSector(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileCharacteristics(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
// Shared-memory calls (WAL mode) exist only from io_methods version 2. With an older real file,
// map and lock report SQLITE_IOERR, while barrier and unmap do nothing.
int fileShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **p)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmMap(realOf(f), region, size, extend, p) : SQLITE_IOERR;
}
int fileShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmLock(realOf(f), offset, n, flags) : SQLITE_IOERR;
}
void fileShmBarrier(sqlite3_file *f)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    if (m->iVersion >= 2)
        m->xShmBarrier(realOf(f));
}
int fileShmUnmap(sqlite3_file *f, int deleteFlag)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmUnmap(realOf(f), deleteFlag) : SQLITE_OK;
}
// Without version 3 memory mapping, a null *p with SQLITE_OK makes SQLite read through xRead
// instead.
int fileFetch(sqlite3_file *f, sqlite3_int64 at, int n, void **p)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    if (m->iVersion >= 3)
        return m->xFetch(realOf(f), at, n, p);
    *p = nullptr;
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    const sqlite3_io_methods *m = realOf(f)->pMethods;
    return m->iVersion >= 3 ? m->xUnfetch(realOf(f), at, p) : SQLITE_OK;
}

// Version 3 makes SQLite use the shared-memory and fetch slots. Each wrapper checks the real
// file's own version.
const sqlite3_io_methods kFileMethods = {
    3,           fileClose,      fileRead,       fileWrite,      fileTruncate,        fileSync,
    fileSize,    fileLock,       fileUnlock,     fileReserved,   fileControl,         fileSector,
    fileCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    // SQLite gives each file szOsFile bytes, the File record plus the system's record; file + 1 is
    // the first byte after the File record.
    File *file = reinterpret_cast<File *>(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->name[0] = 0;
    if (name)
        std::strncat(file->name, name, sizeof file->name - 1);
    const int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
    // This file gets the layer's methods only when the real open set methods.
    file->base.pMethods = file->real->pMethods ? &kFileMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    // Deleting a file, such as a rollback journal, counts as a change like a write.
    if (strikes(name))
        return SQLITE_IOERR_DELETE;
    return state().real->xDelete(state().real, name, syncDir);
}
// Queries and the remaining VFS calls pass through uncounted.
int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return state().real->xAccess(state().real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return state().real->xFullPathname(state().real, name, n, out);
}
void *vfsDlOpen(sqlite3_vfs *, const char *name) { return state().real->xDlOpen(state().real, name); }
void vfsDlError(sqlite3_vfs *, int n, char *out) { state().real->xDlError(state().real, n, out); }
void (*vfsDlSym(sqlite3_vfs *, void *h, const char *symbol))(void) { return state().real->xDlSym(state().real, h, symbol); }
void vfsDlClose(sqlite3_vfs *, void *h) { state().real->xDlClose(state().real, h); }
int vfsRandomness(sqlite3_vfs *, int n, char *out) { return state().real->xRandomness(state().real, n, out); }
int vfsSleep(sqlite3_vfs *, int us) { return state().real->xSleep(state().real, us); }
int vfsCurrentTime(sqlite3_vfs *, double *out) { return state().real->xCurrentTime(state().real, out); }
int vfsLastError(sqlite3_vfs *, int n, char *out) { return state().real->xGetLastError(state().real, n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return state().real->xCurrentTimeInt64(state().real, out);
}

sqlite3_vfs &faultVfs()
{
    // Built on the first call. The constructor calls this before registering, so
    // sqlite3_vfs_find(nullptr) still returns the system's default.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        state().real = real;
        sqlite3_vfs v{};
        v.iVersion = 2;
        // Room for both records of each open file (see vfsOpen).
        v.szOsFile = int(sizeof(File)) + real->szOsFile;
        v.mxPathname = real->mxPathname;
        v.zName = "brex_faults";
        v.xOpen = vfsOpen;
        v.xDelete = vfsDelete;
        v.xAccess = vfsAccess;
        v.xFullPathname = vfsFullPathname;
        v.xDlOpen = vfsDlOpen;
        v.xDlError = vfsDlError;
        v.xDlSym = vfsDlSym;
        v.xDlClose = vfsDlClose;
        v.xRandomness = vfsRandomness;
        v.xSleep = vfsSleep;
        v.xCurrentTime = vfsCurrentTime;
        v.xGetLastError = vfsLastError;
        v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        return v;
    }();
    return vfs;
}

} // namespace

FaultVfs::FaultVfs()
{
    // Initialises SQLite first, so its default VFS is registered before faultVfs looks it up.
    sqlite3_initialize();
    sqlite3_vfs &vfs = faultVfs();
    // With makeDflt set to 1, connections opened from now on use this layer.
    sqlite3_vfs_register(&vfs, 1);
    // Leaves no fault armed until arm is called.
    disarm();
}

FaultVfs::~FaultVfs()
{
    disarm();
    // Connections still open on it keep working: the layer itself never goes away.
    sqlite3_vfs_register(state().real, 1);
}

// Resets the count and the struck flag, and sets armed last.
void FaultVfs::arm(Action action, int n, const QString &fileEnd)
{
    State &s = state();
    s.action = action;
    s.at = n;
    s.counted = 0;
    s.struck = false;
    s.fileEnd = fileEnd.toUtf8();
    s.armed = true;
}

void FaultVfs::disarm()
{
    state().armed = false;
}

int FaultVfs::counted() const { return state().counted; }

bool FaultVfs::struck() const { return state().struck; }

} // namespace brex::test
