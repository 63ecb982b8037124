/*
 * Finds and runs outside programs and turns what goes wrong into GoogleTest results. RunTool looks
 * the tool up through ToolPath: a missing one becomes a skip, a failed run a test failure, and
 * both answer nullopt, which the caller has to check before using the output. PythonWith tries
 * interpreters in turn and remembers the answer. ReportsOf captures such results instead of
 * letting them count, and DescribeReports puts them into words.
 */
#include "tests/common/tools.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest-spi.h>

namespace kalvor::test {

QString ToolPath(const QString& tool) { return QStandardPaths::findExecutable(tool); }

QString PythonWith(const QString& module)
{
    // The first python3 on PATH may be a private one without the system's
    // modules (a pyenv shim): each is asked in turn.
    static QHash<QString, QString> known;
    // An empty answer is remembered too, so a module costs its interpreter starts once per
    // process.
    const auto it = known.constFind(module);
    if (it != known.cend()) return *it;
    QStringList candidates;
    for (const QString& dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        const QFileInfo exe(QDir(dir).filePath(QStringLiteral("python3")));
        if (exe.isFile() && exe.isExecutable()) candidates << exe.absoluteFilePath();
    }
    candidates << QStringLiteral("/usr/bin/python3");
    QString found;
    for (const QString& python : candidates) {
        // The fallback path was added without a check, so it is checked here.
        if (!QFileInfo(python).isExecutable()) continue;
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        // Exit code 0 means the import worked; an interpreter that takes over 30 seconds counts as
        // a no and the next is asked.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            found = python;
            break;
        }
    }
    known.insert(module, found);
    return found;
}

void MarkNotInstalled(const QString& what)
{
    // GTEST_SKIP returns from the function it is in: this one only.
    [&] { GTEST_SKIP() << what.toStdString() << " is not installed"; }();
}

std::optional<QByteArray> RunTool(const QString& tool, const QStringList& args, int timeoutMs)
{
    const QString exe = ToolPath(tool);
    if (exe.isEmpty()) {
        MarkNotInstalled(tool);
        return std::nullopt;
    }
    const std::string command = (QStringList{tool} + args).join(u' ').toStdString();
    QProcess p;
    p.start(exe, args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << command << ": does not start: " << p.errorString().toStdString();
        return std::nullopt;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end, so that `p` is not destroyed while it still runs.
        p.waitForFinished();
        ADD_FAILURE() << command << ": still running after " << timeoutMs << " ms";
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << command << ": "
                      << (p.exitStatus() == QProcess::NormalExit ? "exit code " + std::to_string(p.exitCode())
                                                                  : std::string("crashed"))
                      << "\n"
                      << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    // An empty array here is a successful run that printed nothing, unlike nullopt.
    return p.readAllStandardOutput();
}

std::vector<::testing::TestPartResult> ReportsOf(const std::function<void()>& call)
{
    ::testing::TestPartResultArray parts;
    {
        // Lives in its own scope so that the real reporter is back before the results are copied
        // out. Reports made on other threads are not captured.
        const ::testing::ScopedFakeTestPartResultReporter keep(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &parts);
        call();
    }
    std::vector<::testing::TestPartResult> out;
    for (int i = 0; i < parts.size(); ++i)
        out.push_back(parts.GetTestPartResult(i));
    return out;
}

std::string DescribeReports(const std::vector<::testing::TestPartResult>& parts)
{
    std::string out;
    for (const ::testing::TestPartResult& p : parts)
        out += std::string(p.skipped() ? "skip: " : p.failed() ? "failure: " : "success: ") + p.message() + "\n";
    return out.empty() ? "nothing reported" : out;
}

} // namespace kalvor::test
