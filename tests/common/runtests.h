// The end of every test main: CTest counts a test program's run as skipped by
// its exit code alone, since GoogleTest prints "skipped" also for the tests of
// a suite whose set-up failed.
#pragma once

#include <gtest/gtest.h>

namespace kalvor::test
{

constexpr int kSkippedExitCode = 77;

// RUN_ALL_TESTS, answering kSkippedExitCode for a run that failed nothing and
// passed nothing because it skipped what it ran.
inline int RunAllTests()
{
    const int rc = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return rc == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 ? kSkippedExitCode : rc;
}

} // namespace kalvor::test
