/*
 * Lists the current user's processes by scanning /proc and sends SIGTERM to those whose argv[0]
 * base name ends with a given name. A process is kept only if its numeric /proc directory is owned
 * by the real uid and its cmdline has a non-empty first argument. terminator() returns the
 * ProcessTerminator installed through setTerminator when one is set, otherwise a function-local
 * static real one, so a RecordingTerminator can stand in and a null pointer brings the real one
 * back.
 */
#include "core/platform/processes.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace brex::platform {

namespace {
ProcessTerminator *g_terminator = nullptr;

ProcessTerminator &realTerminator()
{
    static ProcessTerminator t;
    return t;
}
} // namespace

QList<ProcessEntry> listOwnProcesses()
{
    QList<ProcessEntry> out;
    // Ownership is judged by the owner of the /proc/<pid> directory, compared with the real uid
    // rather than the effective one.
    const uid_t me = ::getuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        // Only directories whose whole name parses as a positive number are processes; names such
        // as "self" or "sys" fail here.
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QByteArray procDir = QByteArrayLiteral("/proc/") + e.toLatin1();
        struct stat st {};
        if (::stat(procDir.constData(), &st) != 0 || st.st_uid != me)
            continue;
        QFile cmd(QString::fromLatin1(procDir) + QStringLiteral("/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        // At most 64 KiB is read. argv[0] ends at the first NUL, so only an argv[0] longer than
        // that comes back cut.
        const QByteArray raw = cmd.read(64 * 1024);
        const qsizetype nul = raw.indexOf('\0');
        const QByteArray arg0 = nul >= 0 ? raw.left(nul) : raw;
        if (arg0.isEmpty())
            continue; // kernel thread or zombie
        out.append(ProcessEntry{pid, QFile::decodeName(arg0)});
    }
    return out;
}

QString processBaseName(const QString &argv0)
{
    const qsizetype slash = argv0.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? argv0.mid(slash + 1) : argv0;
}

ProcessTerminator::~ProcessTerminator() = default;

void ProcessTerminator::terminateEndingWith(const QString &name)
{
    if (name.isEmpty())
        return;
    // Both sides are case-folded, so the name "brex.EXE" matches a process whose argv[0] base name
    // is "TrasmissioneBrex.exe".
    const QString wanted = name.toCaseFolded();
    const qint64 self = ::getpid();
    for (const ProcessEntry &p : listOwnProcesses()) {
        // Skipping its own pid keeps the caller alive when its own name matches the pattern.
        if (p.pid == self)
            continue;
        if (processBaseName(p.argv0).toCaseFolded().endsWith(wanted))
            ::kill(pid_t(p.pid), SIGTERM); // failures ignored: the process may have ended meanwhile
    }
}

ProcessTerminator &terminator() { return g_terminator ? *g_terminator : realTerminator(); }

void setTerminator(ProcessTerminator *t) { g_terminator = t; }

} // namespace brex::platform
