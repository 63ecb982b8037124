// The tests' runs of outside tools: a tool that is not installed skips the
// test, naming it; a tool that ran and failed fails it with its exit code and
// what it wrote on its error output.
#include "tests/common/tools.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalvor::test {
namespace {

using Part = ::testing::TestPartResult;

TEST(TestTools, AToolThatIsNotInstalledOnlySkips)
{
    std::optional<QByteArray> out;
    // ReportsOf collects what the lambda reports, so the inner skip lands in parts and this test
    // carries on to check it.
    std::vector<Part> parts = ReportsOf([&] { out = RunTool(QStringLiteral("kalvor-no-such-tool"), {}); });
    EXPECT_FALSE(out.has_value());
    // Stops here on a wrong count, because parts[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(parts.size(), 1u) << DescribeReports(parts);
    EXPECT_TRUE(parts[0].skipped());
    EXPECT_STREQ(parts[0].message(), "kalvor-no-such-tool is not installed");

    // The macro must word its skip exactly as RunTool does.
    parts = ReportsOf([] { KALVOR_SKIP_WITHOUT_TOOL("kalvor-no-such-tool"); });
    ASSERT_EQ(parts.size(), 1u) << DescribeReports(parts);
    EXPECT_TRUE(parts[0].skipped());
    EXPECT_STREQ(parts[0].message(), "kalvor-no-such-tool is not installed");

    parts = ReportsOf([] { KALVOR_SKIP_WITHOUT_PYTHON_MODULE("kalvor_no_such_module"); });
    ASSERT_EQ(parts.size(), 1u) << DescribeReports(parts);
    EXPECT_TRUE(parts[0].skipped());
    // The lookup answers an absent module with an empty string.
    EXPECT_EQ(PythonWith(QStringLiteral("kalvor_no_such_module")), QString());
}

TEST(TestTools, AToolThatFailsFailsTheTestWithItsWords)
{
    // Used outside ReportsOf, so a machine without sh really skips this test.
    KALVOR_SKIP_WITHOUT_TOOL("sh");
    std::optional<QByteArray> out;
    // The command writes to both streams before exiting with 3, so the checks can tell that the
    // partial standard output is not returned while the error text reaches the message.
    std::vector<Part> parts = ReportsOf(
        [&] { out = RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo partial; echo broken >&2; exit 3")}); });
    EXPECT_FALSE(out.has_value());
    ASSERT_EQ(parts.size(), 1u) << DescribeReports(parts);
    EXPECT_TRUE(parts[0].nonfatally_failed());
    const std::string said = parts[0].message();
    EXPECT_NE(said.find("sh -c echo partial"), std::string::npos) << said;
    EXPECT_NE(said.find("exit code 3"), std::string::npos) << said;
    EXPECT_NE(said.find("broken"), std::string::npos) << said;

    parts = ReportsOf([&] { out = RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo whole")}); });
    EXPECT_TRUE(parts.empty()) << DescribeReports(parts);
    // The output keeps its newline, and the fallback turns a missing result into a plain mismatch
    // instead of an exception.
    EXPECT_EQ(out.value_or("<none>"), "whole\n");
}

} // namespace
} // namespace kalvor::test
