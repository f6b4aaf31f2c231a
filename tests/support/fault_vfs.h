#pragma once

// Faults of the disk under SQLite, for tests of what a run leaves when a write fails or the program dies in
// the middle: a file layer (an SQLite VFS) that hands every call to the system's own and counts the calls that
// change files (write, sync, truncate, delete). Armed, it makes the n-th such call on a matching file fail
// with an I/O error, or kills the process (SIGKILL: nothing more is written, no destructor runs) right before
// that call reaches the disk.
//
//     FaultVfs faults;                 // connections opened from now on go through it
//     faults.arm(FaultVfs::Kill, 7);   // the 7th change of any file is never made
//
// Only connections opened while it is installed use it: reset the connection cache first.

#include <QString>

namespace brex::test {

class FaultVfs {
public:
    enum Action { Fail, Kill };

    FaultVfs();  // becomes SQLite's default file layer
    ~FaultVfs(); // the system's is the default again
    FaultVfs(const FaultVfs &) = delete;
    FaultVfs &operator=(const FaultVfs &) = delete;

    // Counts the changing calls from 0 again; the n-th (from 1) on a file whose full name ends with
    // `fileEnd` (any file when empty) fails once or kills the process.
    void arm(Action action, int n, const QString &fileEnd = QString());
    void disarm();
    // Changing calls on matching files since the last arm.
    int counted() const;
    // Whether the armed fault happened.
    bool struck() const;
};

} // namespace brex::test
