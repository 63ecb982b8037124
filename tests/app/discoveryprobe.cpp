// A test program declared as a new test folder would declare it, with the
// folder's defaults for its discovery. Run by
// TestMain.CTestCountsASetUpFailureAsAFailure with KALVOR_RUN_PROBE set: its
// suite's set-up then fails.
#include <QtGlobal>
#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

struct DiscoveryProbe : ::testing::Test {
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsSet("KALVOR_RUN_PROBE")) throw std::runtime_error("Disk or network error.");
    }
};

} // namespace

TEST_F(DiscoveryProbe, SetUpFails)
{
    GTEST_SKIP() << "helper of TestMain.CTestCountsASetUpFailureAsAFailure";
}
