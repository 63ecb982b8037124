// The test programs' exit code, by which CTest tells a skipped run: a suite
// whose set-up failed prints its tests as skipped and must still fail.
#include "tests/common/runtests.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

bool Probing() { return qEnvironmentVariableIsSet("KALVOR_RUN_PROBE"); }

struct SetUpFailsProbe : ::testing::Test {
    static void SetUpTestSuite()
    {
        if (Probing()) throw std::runtime_error("Disk or network error.");
    }
};

int ExitCodeOf(const QString& filter)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALVOR_RUN_PROBE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForFinished(60000)) return -1;
    return child.exitCode();
}

} // namespace

// Run only by the test below, in a second process.
TEST_F(SetUpFailsProbe, Probe)
{
    if (!Probing()) GTEST_SKIP() << "helper of TestMain.ASkippedRunIsToldByItsExitCode";
}

TEST(TestMainProbe, Skips)
{
    GTEST_SKIP() << "helper of TestMain.ASkippedRunIsToldByItsExitCode";
}

TEST(TestMainProbe, Passes)
{
    if (!Probing()) GTEST_SKIP() << "helper of TestMain.ASkippedRunIsToldByItsExitCode";
}

TEST(TestMain, ASkippedRunIsToldByItsExitCode)
{
    EXPECT_EQ(ExitCodeOf(QStringLiteral("SetUpFailsProbe.Probe")), 1);
    EXPECT_EQ(ExitCodeOf(QStringLiteral("TestMainProbe.Skips")), kalvor::test::kSkippedExitCode);
    EXPECT_EQ(ExitCodeOf(QStringLiteral("TestMainProbe.*")), 0);
}
