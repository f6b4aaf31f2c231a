/*
 * Starts outside programs for the windows. prepare() turns a program name into an executable,
 * arguments, environment and working folder, and refuses anything outside the allowed kinds before
 * a process runs. start() hands the prepared process off detached, and run() waits for it inside a
 * local event loop. isAvailable() repeats the lookup without starting anything. launcher() returns
 * the real launcher or one installed with setLauncher(); RecordingLauncher keeps every request and
 * answers from a set of programs marked missing.
 */
#include "core/platform/launcher.h"

#include "core/platform/paths.h"
#include "core/platform/settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace brex::platform {

namespace {
// Set by setLauncher(); not owned, and nullptr means the real launcher.
Launcher *g_launcher = nullptr;

// Created on first use and kept to program exit; reached only through launcher().
Launcher &realLauncher()
{
    static Launcher l;
    return l;
}

// Desktop helpers the program may start by name (found on PATH).
bool isDesktopHelper(const QString &program)
{
    return program == QLatin1String("x-terminal-emulator") || program == QLatin1String("xdg-open") ||
           program == QLatin1String("xdg-email");
}

// The folder plus '/' must prefix the file, so neither the folder itself nor a sibling such as
// "/drives2/x" against "/drives" counts. An empty folder, when the drives root has no canonical
// path because it does not exist, refuses every file.
bool isInside(const QString &canonicalFile, const QString &canonicalFolder)
{
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Key of the missing set: "C:/Brex/Ord.EXE" and "c:\brex\ord.exe" both become "c:\brex\ord.exe".
QString missingKey(const QString &program)
{
    QString k = program.toCaseFolded();
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return k;
}

} // namespace

QString windowStyleName(WindowStyle style)
{
    switch (style) {
    case WindowStyle::Hidden:
        return QStringLiteral("hidden");
    case WindowStyle::NormalFocus:
        return QStringLiteral("normal");
    case WindowStyle::MinimizedFocus:
        return QStringLiteral("minimized");
    case WindowStyle::MaximizedFocus:
        return QStringLiteral("maximized");
    case WindowStyle::NormalNoFocus:
        return QStringLiteral("normal-nofocus");
    case WindowStyle::MinimizedNoFocus:
        return QStringLiteral("minimized-nofocus");
    }
    return QStringLiteral("normal");
}

QString programNotFoundText(const QString &program)
{
    return QStringLiteral("Programma non trovato: %1").arg(program);
}

Launcher::~Launcher() = default;

// Decides in this order: desktop helper, then brexbat by name or by its configured path (used as
// given, not mapped), then a Windows path mapped with hostPath(). A mapped .bat file runs through
// brexbat with the batch's canonical host path as first argument, so "C:\Brex\agg.bat" with ["x"]
// gives brexbat with [<host path of agg.bat>, "x"].
bool Launcher::prepare(const QString &program, const QStringList &args, WindowStyle style,
                       const QMap<QString, QString> &extraEnv, QProcess &p, QString &error)
{
    const QString brexbat = settingText(QStringLiteral("programs/brexbat"));
    QString exe;
    QStringList argv = args;
    const auto fail = [&error](const QString &text) {
        error = text;
        return false;
    };

    if (isDesktopHelper(program)) {
        exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty())
            return fail(programNotFoundText(program));
    } else if (program == QLatin1String("brexbat") || (!brexbat.isEmpty() && program == brexbat)) {
        if (brexbat.isEmpty())
            return fail(QStringLiteral("Programma brexbat non configurato (chiave programs/brexbat)"));
        if (!QFileInfo(brexbat).isFile())
            return fail(programNotFoundText(brexbat));
        exe = brexbat;
    } else {
        const QString host = hostPath(program);
        const QFileInfo fi(host);
        if (!fi.isFile())
            return fail(programNotFoundText(program));
        // Only the program's own drives: a path (or a link in them) leading elsewhere is refused.
        const QString canonical = fi.canonicalFilePath();
        if (!isInside(canonical, QFileInfo(drivesRoot()).canonicalFilePath()))
            return fail(QStringLiteral("Programma non consentito: %1").arg(program));
        if (fi.suffix().compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0) {
            if (brexbat.isEmpty())
                return fail(QStringLiteral("Programma brexbat non configurato (chiave programs/brexbat)"));
            if (!QFileInfo(brexbat).isFile())
                return fail(programNotFoundText(brexbat));
            exe = brexbat;
            // The canonical path is passed rather than the given one, so brexbat runs exactly the
            // file that passed the drives-root check.
            argv.prepend(canonical);
        } else {
            exe = canonical;
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BREX_WINDOW_STYLE"), windowStyleName(style));
    // Inserted after the style, so an extra BREX_WINDOW_STYLE entry replaces it, and keys already
    // in the system environment are overwritten.
    for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
        env.insert(it.key(), it.value());

    p.setProgram(exe);
    p.setArguments(argv);
    p.setProcessEnvironment(env);
    const QString work = installFolderHost();
    // The mapped install folder when it exists, else this process's current folder.
    p.setWorkingDirectory(QFileInfo(work).isDir() ? work : QDir::currentPath());
    // The program reads an empty standard input and cannot block waiting for input from this
    // process.
    p.setStandardInputFile(QProcess::nullDevice());
    return true;
}

LaunchResult Launcher::start(const QString &program, const QStringList &args, WindowStyle style,
                             const QMap<QString, QString> &extraEnv)
{
    LaunchResult r;
    QProcess p;
    if (!prepare(program, args, style, extraEnv, p, r.error))
        return r;
    // Only a failure to launch is reported; the detached program is not tied to this QProcess,
    // which is destroyed on return.
    if (!p.startDetached()) {
        r.error = QStringLiteral("Impossibile avviare il programma %1").arg(program);
        return r;
    }
    r.started = true;
    return r;
}

RunResult Launcher::run(const QString &program, const QStringList &args, WindowStyle style,
                        const QMap<QString, QString> &extraEnv)
{
    RunResult r;
    QProcess p;
    if (!prepare(program, args, style, extraEnv, p, r.error))
        return r;
    // Its output is not read; left unread in pipes it could fill them and stop the program.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    p.start();
    // The loop is skipped when the start has already failed, because errorOccurred would then have
    // sent its quit before exec() and the loop would never end.
    if (p.state() != QProcess::NotRunning || p.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (p.error() == QProcess::FailedToStart) {
        r.error = QStringLiteral("Impossibile avviare il programma %1").arg(program);
        return r;
    }
    r.started = true;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Follows prepare()'s three cases and starts nothing; for a Windows path it checks only that the
// mapped path is a file.
bool Launcher::isAvailable(const QString &program)
{
    if (isDesktopHelper(program))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QString brexbat = settingText(QStringLiteral("programs/brexbat"));
    if (program == QLatin1String("brexbat") || (!brexbat.isEmpty() && program == brexbat))
        return !brexbat.isEmpty() && QFileInfo(brexbat).isFile();
    return QFileInfo(hostPath(program)).isFile();
}

// Resolved at every call, so a launcher installed later is used from then on.
Launcher &launcher() { return g_launcher ? *g_launcher : realLauncher(); }

void setLauncher(Launcher *l) { g_launcher = l; }

LaunchResult RecordingLauncher::start(const QString &program, const QStringList &args, WindowStyle style,
                                      const QMap<QString, QString> &extraEnv)
{
    // Recorded before the missing check, so refused programs appear in starts() too.
    m_starts.append(LaunchRecord{program, args, style, extraEnv});
    LaunchResult r;
    if (m_missing.contains(missingKey(program))) {
        r.error = programNotFoundText(program);
        return r;
    }
    r.started = true;
    return r;
}

RunResult RecordingLauncher::run(const QString &program, const QStringList &args, WindowStyle style,
                                 const QMap<QString, QString> &extraEnv)
{
    const LaunchResult started = start(program, args, style, extraEnv);
    // last() is the record start() just appended; waited tells tests that run() was used.
    m_starts.last().waited = true;
    RunResult r;
    r.started = started.started;
    r.error = started.error;
    // A program that was not started keeps exitCode -1, as in the real run().
    if (r.started)
        r.exitCode = m_exitCode;
    return r;
}

bool RecordingLauncher::isAvailable(const QString &program)
{
    return !m_missing.contains(missingKey(program));
}

void RecordingLauncher::setMissing(const QString &program, bool missing)
{
    if (missing)
        m_missing.insert(missingKey(program));
    else
        m_missing.remove(missingKey(program));
}

} // namespace brex::platform
