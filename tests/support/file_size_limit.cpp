/*
 * Runs test code, or another program, in a child process whose file-size limit is lowered, so
 * writes past it fail. runWithFileSizeLimit forks; the child runs the callback and sends its
 * report back through a pipe. runProgramWithFileSizeLimit applies the same limit through
 * QProcess's child modifier. Both use limitFileSize.
 */
#include "support/file_size_limit.h"

#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brex::test {

namespace {

// In the child only; async-signal-safe, as a child process modifier must be.
void limitFileSize(qint64 limit)
{
    // Only the soft limit changes; the hard limit read by getrlimit is kept.
    struct rlimit r {};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(limit);
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

LimitedRun runWithFileSizeLimit(qint64 limit, const std::function<int(QByteArray &report)> &work)
{
    LimitedRun run;
    int fds[2];
    // When the pipe cannot be made, the result has exit code -1 and no output.
    if (::pipe(fds) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        limitFileSize(limit);
        ::alarm(120); // a child stuck on a lock some other thread of the parent held at the fork ends, failing the test
        QByteArray report;
        // Stays 99 when work throws.
        int code = 99;
        try {
            code = work(report);
        } catch (...) {
            report += "\nla prova ha lanciato un'eccezione";
        }
        // Loops over partial writes and retries on EINTR (n is -1 then, so done grows by 0). Any
        // other error stops the loop.
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t n = ::write(fds[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0 && errno != EINTR)
                break;
            done += std::max<ssize_t>(n, 0);
        }
        ::_exit(code); // no destructors or test teardown of the parent's objects in the child
    }
    ::close(fds[1]);
    // A failed fork (-1) skips reading and waiting, and exitCode stays -1.
    if (child > 0) {
        char buffer[4096];
        for (;;) {
            // EOF comes once the child exits; the parent closed its own write end first, or it
            // would never come.
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                run.output.append(buffer, n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal, such as SIGALRM from the alarm, gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(fds[0]);
    return run;
}

LimitedRun runProgramWithFileSizeLimit(qint64 limit, const QString &program, const QStringList &args,
                                       const QString &folder)
{
    LimitedRun run;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.setChildProcessModifier([limit] { limitFileSize(limit); });
    p.start(program, args);
    // After 60 s the program is killed and its output dropped.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.output = p.readAll();
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

} // namespace brex::test
