/*
 * Starts the brexbat program with no arguments and expects exit code 2 and its usage line on
 * standard error.
 */
#include <QProcess>
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

class Programs : public brex::test::BrexTest {};

TEST_F(Programs, BatchRunnerWithoutArgumentsShowsUsage)
{
    QProcess p;
    p.start(QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat"), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("uso: brexbat"));
}

} // namespace
