// The test programs' exit code, by which CTest tells a skipped run: a suite
// whose set-up failed prints its tests as skipped and must still fail.
#include "tests/common/runtests.h"
#include "tests/common/scratchdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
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

// CTest run in a scratch folder over every test of the build, so that its log
// stays apart from the run that started this test.
struct CTestRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

CTestRun RunCTest(const QString& scratch, const QStringList& args)
{
    QFile file(scratch + QStringLiteral("/CTestTestfile.cmake"));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("subdirs(\"" KALVOR_TESTS_BINARY_DIR "\")\n");
    file.close();
    QProcess ctest;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALVOR_RUN_PROBE"), QStringLiteral("1"));
    ctest.setProcessEnvironment(env);
    ctest.setWorkingDirectory(scratch);
    ctest.start(QStringLiteral(KALVOR_CTEST_COMMAND), args);
    if (!ctest.waitForFinished(300000)) return {};
    return {ctest.exitCode(), ctest.readAllStandardOutput(), ctest.readAllStandardError()};
}

} // namespace

// Run only by the tests below, in a second process.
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

// CTest itself reports a probe whose suite set-up failed as failed, however
// its program's cases were discovered (the folder's function, a plain call
// with the defaults, after the build), and no case of the build has a text
// that would make its run a skip.
TEST(TestMain, CTestCountsASetUpFailureAsAFailure)
{
    kalvor::test::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid());

    const QStringList probes = {QStringLiteral("SetUpFailsProbe.Probe"), QStringLiteral("DiscoveryProbe.SetUpFails"),
                                QStringLiteral("PostBuild.DiscoveryProbe.SetUpFails")};
    for (const QString& name : probes) {
        const CTestRun probe =
            RunCTest(scratch.path(), {QStringLiteral("-R"), u'^' + QRegularExpression::escape(name) + u'$'});
        EXPECT_NE(probe.exitCode, 0) << name.toStdString() << '\n' << probe.output.toStdString();
        EXPECT_TRUE(probe.output.contains("0% tests passed, 1 tests failed out of 1"))
            << name.toStdString() << '\n' << probe.output.toStdString();
        EXPECT_FALSE(probe.output.contains("Skipped")) << name.toStdString() << '\n' << probe.output.toStdString();
    }

    const CTestRun listed = RunCTest(scratch.path(), {QStringLiteral("--show-only=json-v1")});
    ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    const QJsonArray tests = QJsonDocument::fromJson(listed.output).object().value(QStringLiteral("tests")).toArray();
    QStringList skippedByText;
    QMap<QString, int> probeExitCodes;
    for (const QJsonValue& t : tests)
        for (const QJsonValue& p : t[QStringLiteral("properties")].toArray()) {
            const QString property = p[QStringLiteral("name")].toString();
            const QString test = t[QStringLiteral("name")].toString();
            if (property == QLatin1String("SKIP_REGULAR_EXPRESSION")) skippedByText << test;
            if (property == QLatin1String("SKIP_RETURN_CODE") && probes.contains(test))
                probeExitCodes[test] = p[QStringLiteral("value")].toVariant().toInt();
        }
    EXPECT_EQ(skippedByText, QStringList());
    for (const QString& name : probes)
        EXPECT_EQ(probeExitCodes.value(name), kalvor::test::kSkippedExitCode) << name.toStdString();
}
