// brexbat: runs one of the batch files the program writes (program update, archives, mail, FTP script) as a
// separate process, so that a batch such as the program update outlives brex. The launcher starts it in the
// install folder, in a terminal window when the desktop has one.
//
//   brexbat <batch file> [arguments]
//
// The batch file is a host path or a Windows path of the program ("C:\Brex\aggiorna.bat"). Exit status: 0
// when every command succeeded, the batch's EXIT code, 1 when a command failed or is not supported, 2 for
// a wrong call.

#include "core/platform/batch.h"
#include "core/platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

void writeLine(FILE *stream, const QString &line)
{
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Waits for one key when a person is at the terminal; without one there is nothing to wait for.
void waitForKey()
{
    if (!::isatty(STDIN_FILENO))
        return;
    termios saved {};
    const bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios single = saved;
        single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        single.c_cc[VMIN] = 1;
        single.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &single);
    }
    char c = 0;
    [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (raw)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        writeLine(stderr, QStringLiteral("uso: brexbat <file.bat>"));
        return 2;
    }

    QString batch = args.at(1);
    if (!batch.startsWith(QLatin1Char('/')))
        batch = brex::platform::hostPath(batch);
    if (!QFileInfo(batch).isFile()) {
        writeLine(stderr, QStringLiteral("brexbat: file batch non trovato: %1").arg(args.at(1)));
        return 2;
    }

    brex::platform::BatchRunner runner;
    runner.setOutput([](const QString &line) { writeLine(stdout, line); });
    runner.setErrorOutput([](const QString &line) { writeLine(stderr, line); });
    runner.setPauseHandler(&waitForKey);
    // The launcher starts batches in the install folder; outside the drives the program drive's root is used.
    QString here = brex::platform::windowsPathOf(QDir::currentPath());
    if (here.isEmpty()) {
        // The working folder comes resolved from the system; the drives root may be named through a link.
        const QString root = QFileInfo(brex::platform::drivesRoot()).canonicalFilePath();
        const QString cwd = QDir::currentPath();
        if (!root.isEmpty() && cwd.startsWith(root + QLatin1Char('/')))
            here = brex::platform::windowsPathOf(brex::platform::drivesRoot() + cwd.mid(root.size()));
    }
    runner.setCurrentFolder(here.isEmpty() ? brex::platform::programDrive() + QLatin1Char('\\') : here);

    const int code = runner.runFile(batch);
    // In a terminal window that closes with the batch, a failure would vanish unseen.
    if (code != 0 && ::isatty(STDIN_FILENO)) {
        writeLine(stderr, QStringLiteral("Il file batch non è stato eseguito completamente. Premere un tasto per chiudere."));
        waitForKey();
    }
    return code;
}
