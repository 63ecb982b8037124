// The outside programs the tests read the program's output with (pdftotext,
// python3 with dbfread, unzip, ...). A test skips only when such a program is
// not installed, looked up on PATH; a run of it that fails, or output the
// program should have written and did not, fails the test with what the tool
// said.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::test {

// The program's path on PATH (or the path itself when it names an executable
// file), empty when it is not installed.
QString ToolPath(const QString& tool);
// The first python3 on PATH (then /usr/bin/python3) that imports `module`,
// empty when none does.
QString PythonWith(const QString& module);

// Marks the running test skipped, naming what is not installed. The test
// goes on: its caller stops it with KALVOR_SKIP_WITHOUT_TOOL.
void MarkNotInstalled(const QString& what);

// The standard output of a run of `tool`. A tool that is not installed marks
// the test skipped (MarkNotInstalled); one that does not finish, or ends with
// an error, fails the test with its exit code and standard error. Nothing in
// both cases.
std::optional<QByteArray> RunTool(const QString& tool, const QStringList& args, int timeoutMs = 60000);

// What a call reports to the running test (failures, skips), kept from it:
// for the tests of these helpers.
std::vector<::testing::TestPartResult> ReportsOf(const std::function<void()>& call);
// Those reports one a line ("skip: …", "failure: …"), for a test's message.
std::string DescribeReports(const std::vector<::testing::TestPartResult>& parts);

} // namespace kalvor::test

// Skips the test here when the tool is not on PATH.
#define KALVOR_SKIP_WITHOUT_TOOL(tool)                                                                                 \
    do {                                                                                                               \
        if (::kalvor::test::ToolPath(QStringLiteral(tool)).isEmpty()) GTEST_SKIP() << tool " is not installed";        \
    } while (0)

// Skips the test here when no python3 imports the module.
#define KALVOR_SKIP_WITHOUT_PYTHON_MODULE(module)                                                                      \
    do {                                                                                                               \
        if (::kalvor::test::PythonWith(QStringLiteral(module)).isEmpty())                                              \
            GTEST_SKIP() << "no python3 imports " module " (it is not installed)";                                     \
    } while (0)
