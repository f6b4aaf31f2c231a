#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QProcess;

// Starting outside programs and batch files, without waiting for them.
// The real launcher maps the program's Windows path and starts only:
//   - files inside the drives root (a ".bat" file runs through brexbat: brexbat <host path of the batch> args);
//   - "brexbat" itself (its absolute path is the settings key programs/brexbat);
//   - "x-terminal-emulator", "xdg-open", "xdg-email" (found on PATH).
// Arguments go to the program as a vector, never through a shell. The working folder is the mapped install
// folder. The window style reaches the program in the environment variable BREX_WINDOW_STYLE ("hidden",
// "normal", "minimized", "maximized", "normal-nofocus", "minimized-nofocus"); brexbat and the program's own
// executables use it, others ignore it.
namespace brex::platform {

enum class WindowStyle { Hidden, NormalFocus, MinimizedFocus, MaximizedFocus, NormalNoFocus, MinimizedNoFocus };

QString windowStyleName(WindowStyle style);

struct LaunchResult {
    bool started = false;
    QString error; // Italian text when not started
};

// A program run to its end.
struct RunResult {
    bool started = false;
    QString error;     // Italian text when not started
    int exitCode = -1; // the program's exit code (-1 when it crashed or was not started)
};

class Launcher {
public:
    virtual ~Launcher();
    virtual LaunchResult start(const QString &program, const QStringList &args = {},
                               WindowStyle style = WindowStyle::MaximizedFocus,
                               const QMap<QString, QString> &extraEnv = {});
    // Starts the program as start() does and waits for its end, processing window events meanwhile (windows
    // repaint; the caller keeps its buttons disabled).
    virtual RunResult run(const QString &program, const QStringList &args = {},
                          WindowStyle style = WindowStyle::MaximizedFocus, const QMap<QString, QString> &extraEnv = {});
    // True when start() would find the program (it starts nothing): a desktop helper on PATH, brexbat as
    // configured, a file inside the drives root.
    virtual bool isAvailable(const QString &program);

private:
    // The program, arguments, environment and working folder of a start; false with the error when the
    // program may not or cannot be started.
    static bool prepare(const QString &program, const QStringList &args, WindowStyle style,
                        const QMap<QString, QString> &extraEnv, QProcess &p, QString &error);
};

// The launcher in use (the real one unless a test installed another).
Launcher &launcher();
// nullptr restores the real launcher. Not owned.
void setLauncher(Launcher *launcher);

struct LaunchRecord {
    QString program;
    QStringList args;
    WindowStyle style = WindowStyle::MaximizedFocus;
    QMap<QString, QString> env;
    bool waited = false; // started by run()
};

// Records every start and starts nothing. Programs marked missing (compared ignoring case and the
// separator's direction) report "not there" as the real launcher does; they are recorded too.
class RecordingLauncher : public Launcher {
public:
    LaunchResult start(const QString &program, const QStringList &args = {},
                       WindowStyle style = WindowStyle::MaximizedFocus,
                       const QMap<QString, QString> &extraEnv = {}) override;
    // Recorded like start(); a started program "ends" at once with the code set by setExitCode (0 at first).
    RunResult run(const QString &program, const QStringList &args = {},
                  WindowStyle style = WindowStyle::MaximizedFocus, const QMap<QString, QString> &extraEnv = {}) override;
    void setExitCode(int code) { m_exitCode = code; }
    // Every program but those marked missing.
    bool isAvailable(const QString &program) override;

    const QList<LaunchRecord> &starts() const { return m_starts; }
    void setMissing(const QString &program, bool missing = true);
    void clear()
    {
        m_starts.clear();
        m_missing.clear();
        m_exitCode = 0;
    }

private:
    QList<LaunchRecord> m_starts;
    QSet<QString> m_missing;
    int m_exitCode = 0;
};

// The error text of a program that is not there.
QString programNotFoundText(const QString &program);

} // namespace brex::platform
