/*
 * Checks that listing the user's own processes finds both this test and a child started under a
 * long, mixed-case name, and that the child's argv0 keeps that full name. It also checks that
 * processBaseName drops any folder part. A second test checks that, as the fixture sets it up, the
 * terminator only records the names it is given, and that setTerminator(nullptr) replaces it.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/platform/processes.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;

class Processes : public brex::test::BrexTest {};

TEST_F(Processes, OwnProcessesAreListedByArgv0)
{
    // A child started under a long, mixed-case name keeps that whole name (the kernel's short name would not).
    const QString name = QStringLiteral("ZqList%1_LongProcessName.exe").arg(::getpid());
    // The pid in the name keeps runs that overlap from matching each other's child.
    const QString exe = tempPath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QProcess child;
    child.start(exe, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));

    bool foundSelf = false, foundChild = false;
    for (const ProcessEntry &p : listOwnProcesses()) {
        if (p.pid == ::getpid())
            foundSelf = true;
        if (p.pid == child.processId()) {
            foundChild = true;
            EXPECT_EQ(processBaseName(p.argv0), name);
        }
    }
    EXPECT_TRUE(foundSelf);
    EXPECT_TRUE(foundChild);
    // The child would otherwise sleep for 30 seconds after the test ends.
    child.kill();
    child.waitForFinished(5000);

    EXPECT_EQ(processBaseName(QStringLiteral("/usr/bin/Foo.EXE")), QStringLiteral("Foo.EXE"));
    EXPECT_EQ(processBaseName(QStringLiteral("bare")), QStringLiteral("bare"));
}

TEST_F(Processes, TheRecordingTerminatorOnlyRecords)
{
    // No process is killed here; the name only reaches terminations().
    terminator().terminateEndingWith(QStringLiteral("EXCEL.EXE"));
    EXPECT_EQ(terminations().names(), QStringList{QStringLiteral("EXCEL.EXE")});
    setTerminator(nullptr);
    EXPECT_NE(&terminator(), &terminations());
}

} // namespace
