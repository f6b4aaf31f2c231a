#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A disk that refuses writes, needing neither root nor a mount: a child process may not make a file larger than
// `limit` bytes (RLIMIT_FSIZE) and ignores SIGXFSZ, so a write past the limit fails with EFBIG as one past a
// full disk's room fails with ENOSPC. Reads and pipes are not limited.
namespace brex::test {

struct LimitedRun {
    int exitCode = -1;  // -1 when the child did not end by itself
    QByteArray output;  // what the child reported; a program's standard output and error
};

// Runs `work` in a forked child under the limit. What it returns is the child's exit code, what it puts in
// `report` comes back as output. Prepare everything the work reads before: only the work runs limited.
LimitedRun runWithFileSizeLimit(qint64 limit, const std::function<int(QByteArray &report)> &work);

// Runs a program under the limit, set before it starts, with `folder` as its current folder.
LimitedRun runProgramWithFileSizeLimit(qint64 limit, const QString &program, const QStringList &args,
                                       const QString &folder = {});

} // namespace brex::test
