/*
 * Tests the program launcher in two ways: with real processes, where RealLauncher sets a null
 * launcher so that launcher() starts programs, and with the recording launcher the base fixture
 * provides. The real tests use a shell script that writes its working folder, BREX_WINDOW_STYLE,
 * BREX_TEST_VALUE and each argument in brackets to BREX_TEST_OUT. It writes first to a .tmp file
 * and then moves it, so the output file only appears once complete, and waitForOutput polls for
 * it. Program names are Windows paths resolved under the drives root; .bat files go through the
 * programs/brexbat runner.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include "core/platform/launcher.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;
namespace bp = brex::platform; // the fixture has helpers of the same names

// A tiny program that writes where it runs, its window style, one variable and its arguments to a file.
const QByteArray argvScript =
    "#!/bin/sh\n"
    "{ pwd; echo \"$BREX_WINDOW_STYLE\"; echo \"$BREX_TEST_VALUE\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$BREX_TEST_OUT.tmp\"\n"
    "mv \"$BREX_TEST_OUT.tmp\" \"$BREX_TEST_OUT\"\n";

// Runs real processes, so every test here waits on files written by a detached child.
class RealLauncher : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // With nullptr, launcher() starts real programs instead of only recording them as in
        // Recording.
        setLauncher(nullptr);
    }
    QString makeScript(const QString &relative) const
    {
        const QString path = writeHostFile(relative, argvScript);
        // Owner read, write and execute, which is what lets the script be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Lines written by the script, waiting for it (it runs detached).
    QStringList waitForOutput(const QString &path) const
    {
        // Polls every 20 ms for up to 10 s. On timeout the open fails and an empty list comes
        // back, so the caller's size check fails instead of hanging.
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(path) && t.elapsed() < 10000)
            QThread::msleep(20);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // A final newline leaves an empty last element: "a\nb\n" splits to a, b and "", which
        // becomes a, b.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Asks for c:\BREX\Prova.exe in a different case from the file on disk. There are three header
// lines plus four arguments, so 7 lines; the empty argument still arrives, as "[]".
TEST_F(RealLauncher, ArgumentsArriveWholeWithoutAShell)
{
    makeScript(QStringLiteral("c/Brex/prova.exe"));
    const QString out = tempPath(QStringLiteral("argv.txt"));
    const LaunchResult r = launcher().start(
        QStringLiteral("c:\\BREX\\Prova.exe"),
        {QStringLiteral("due parole"), QStringLiteral("a;touch ") + tempPath(QStringLiteral("pwned")), QStringLiteral("$(id)"),
         QString()},
        WindowStyle::NormalFocus, {{QStringLiteral("BREX_TEST_OUT"), out}, {QStringLiteral("BREX_TEST_VALUE"), QStringLiteral("v 1")}});
    ASSERT_TRUE(r.started) << r.error.toStdString();
    const QStringList lines = waitForOutput(out);
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.at(0), QDir(hostPath(QStringLiteral("c/Brex"))).canonicalPath()); // runs in the install folder
    EXPECT_EQ(lines.at(1), QStringLiteral("normal"));
    EXPECT_EQ(lines.at(2), QStringLiteral("v 1"));
    EXPECT_EQ(lines.at(3), QStringLiteral("[due parole]"));
    EXPECT_EQ(lines.at(4), QStringLiteral("[a;touch ") + tempPath(QStringLiteral("pwned")) + QLatin1Char(']'));
    EXPECT_EQ(lines.at(5), QStringLiteral("[$(id)]"));
    EXPECT_EQ(lines.at(6), QStringLiteral("[]"));
    // The arguments reach the program as single words; had a shell read them, "a;touch …" would
    // have created this file.
    EXPECT_FALSE(QFileInfo::exists(tempPath(QStringLiteral("pwned"))));
}

// Four refusals: a host path read as a missing Windows path, a link leading out of the drives, a
// missing program, and a file that exists but cannot run; plus a bare name that is not looked up
// on PATH.
TEST_F(RealLauncher, OnlyProgramsInsideTheDrivesAreStarted)
{
    // Outside the drives root: a Linux path is read as a Windows path on the program drive, so it is not there.
    LaunchResult r = launcher().start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("true")});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Programma non trovato: /bin/sh"));

    // A link inside the drives that leads out of them is refused.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/true"), hostPath(QStringLiteral("c/Brex/fuga.exe"))));
    r = launcher().start(QStringLiteral("C:\\Brex\\fuga.exe"));
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Programma non consentito: C:\\Brex\\fuga.exe"));

    r = launcher().start(QStringLiteral("C:\\merca\\merca.exe"));
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Programma non trovato: C:\\merca\\merca.exe"));

    // A file that is there but cannot run.
    writeHostFile(QStringLiteral("c/Brex/nonparte.exe"), "MZ not a Linux program");
    r = launcher().start(QStringLiteral("C:\\Brex\\nonparte.exe"));
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());

    // Names other than the desktop helpers and brexbat are not looked up on PATH.
    r = launcher().start(QStringLiteral("sh"));
    EXPECT_FALSE(r.started);
}

// Without programs/brexbat the start fails and names that key. With it set, the runner receives
// the batch file's canonical host path followed by the caller's arguments.
TEST_F(RealLauncher, BatchFilesRunThroughTheBatchRunner)
{
    writeHostFile(QStringLiteral("c/Brex/invio.BAT"), "echo ciao\r\n");
    LaunchResult r = launcher().start(QStringLiteral("C:\\brex\\invio.bat"));
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Programma brexbat non configurato (chiave programs/brexbat)"));

    // A stand-in batch runner that reports its arguments.
    const QString runner = tempPath(QStringLiteral("runner.sh"));
    QFile f(runner);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(argvScript);
    f.close();
    QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setSetting(QStringLiteral("programs/brexbat"), runner);

    const QString out = tempPath(QStringLiteral("bat.txt"));
    r = launcher().start(QStringLiteral("C:\\brex\\invio.bat"), {QStringLiteral("x y")}, WindowStyle::Hidden,
                         {{QStringLiteral("BREX_TEST_OUT"), out}});
    ASSERT_TRUE(r.started) << r.error.toStdString();
    QStringList lines = waitForOutput(out);
    // Three header lines plus two arguments: the batch path and "x y".
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), QStringLiteral("hidden"));
    // The request says invio.bat but the canonical path carries the on-disk spelling invio.BAT.
    EXPECT_EQ(lines.at(3), QStringLiteral("[") + QFileInfo(hostPath(QStringLiteral("c/Brex/invio.BAT"))).canonicalFilePath() + QStringLiteral("]"));
    EXPECT_EQ(lines.at(4), QStringLiteral("[x y]"));

    // "brexbat" by name is the configured runner.
    const QString out2 = tempPath(QStringLiteral("bat2.txt"));
    r = launcher().start(QStringLiteral("brexbat"), {QStringLiteral("a")}, WindowStyle::MaximizedFocus,
                         {{QStringLiteral("BREX_TEST_OUT"), out2}});
    ASSERT_TRUE(r.started) << r.error.toStdString();
    lines = waitForOutput(out2);
    // Three header lines plus the one argument "a".
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(1), QStringLiteral("maximized"));
    EXPECT_EQ(lines.at(3), QStringLiteral("[a]"));
}

// Keeps the base fixture's recording launcher, reached through launches().
class Recording : public brex::test::BrexTest {};

TEST_F(Recording, TheRecordingLauncherRecordsAndReportsMissingPrograms)
{
    // The missing path is given in lower case with forward slashes, yet it matches the later
    // C:\Programmi\Office\OUTLOOK.EXE.
    launches().setMissing(QStringLiteral("c:/programmi/office/outlook.exe"));
    LaunchResult r = launcher().start(QStringLiteral("C:\\brex\\trasmissionebrex.exe"), {}, WindowStyle::NormalFocus);
    EXPECT_TRUE(r.started);
    r = launcher().start(QStringLiteral("C:\\Programmi\\Office\\OUTLOOK.EXE"), {QStringLiteral("/a"), QStringLiteral("x.pdf")},
                         WindowStyle::MaximizedFocus, {{QStringLiteral("K"), QStringLiteral("V")}});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, QStringLiteral("Programma non trovato: C:\\Programmi\\Office\\OUTLOOK.EXE"));
    // Both starts are recorded, including the one reported as missing, together with program,
    // arguments, style and environment.
    ASSERT_EQ(launches().starts().size(), 2);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("C:\\brex\\trasmissionebrex.exe"));
    EXPECT_EQ(launches().starts().at(0).style, WindowStyle::NormalFocus);
    EXPECT_EQ(launches().starts().at(1).args, (QStringList{QStringLiteral("/a"), QStringLiteral("x.pdf")}));
    EXPECT_EQ(launches().starts().at(1).env.value(QStringLiteral("K")), QStringLiteral("V"));
}

} // namespace
