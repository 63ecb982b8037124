// The end of every test main: CTest counts a test program's run as skipped by
// its exit code alone, since GoogleTest prints "skipped" also for the tests of
// a suite whose set-up failed.
#pragma once

#include <gtest/gtest.h>

namespace testing::internal
{
// Set by GoogleTest's flag parsing for --help and for a flag it does not know;
// its own header for it is not installed.
GTEST_API_ extern bool g_help_flag;
} // namespace testing::internal

namespace kalvor::test
{

constexpr int kSkippedExitCode = 77;

// Takes GoogleTest's flags out of argv and answers whether the run only lists
// the cases or prints the help. The mains then answer at once, before the
// application, the browser or a display exists: CTest lists every program's
// cases in its own environment, leak check included, and what Qt leaves
// behind at exit must not fail a listing.
inline bool OnlyListing(int* argc, char** argv)
{
    ::testing::InitGoogleTest(argc, argv);
    return GTEST_FLAG_GET(list_tests) || ::testing::internal::g_help_flag;
}

// RUN_ALL_TESTS, answering kSkippedExitCode for a run that failed nothing and
// passed nothing because it skipped what it ran.
inline int RunAllTests()
{
    const int rc = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return rc == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 ? kSkippedExitCode : rc;
}

} // namespace kalvor::test
