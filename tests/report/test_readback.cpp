// The readers of report output: a file the program did not write, wrote
// empty, or wrote so that the tool cannot read it fails the test with the
// tool's words; only a tool that is not installed skips it.
#include "platform/report/export.h"
#include "tests/report/reporttestutil.h"
#include "tests/report/samplereport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kalvor::test {
namespace {

using Part = ::testing::TestPartResult;

// The call reported one failure (not a skip) whose text holds every one of `words`.
::testing::AssertionResult FailsWith(const std::function<void()>& call, const std::vector<std::string>& words)
{
    const std::vector<Part> parts = ReportsOf(call);
    bool ok = parts.size() == 1 && parts[0].failed();
    for (const std::string& w : words)
        ok = ok && std::string(parts[0].message()).find(w) != std::string::npos;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << DescribeReports(parts);
}

class ReadBack : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A one-page PDF with a word on it.
    QString pdf(const QString& word)
    {
        const QString path = dir.filePath(QStringLiteral("proba.pdf"));
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
        painter.drawText(QPointF(500, 1000), word);
        painter.end();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ReadBack, OutputTheProgramDidNotWriteFails)
{
    const QString missing = dir.filePath(QStringLiteral("Raport.pdf"));
    const QString empty = write(QStringLiteral("Gol.pdf"), {});
    const struct {
        const char* what;
        std::function<void()> read;
        std::string words;
    } cases[] = {
        {"missing PDF", [&] { EXPECT_TRUE(PdfPages(missing).isEmpty()); }, "Raport.pdf: no PDF was written"},
        {"empty PDF", [&] { EXPECT_TRUE(PdfPages(empty).isEmpty()); }, "Gol.pdf: the PDF written is empty"},
        {"pdfinfo of a missing PDF", [&] { EXPECT_TRUE(PdfInfo(missing).isEmpty()); }, "no PDF was written"},
        {"missing workbook", [&] { EXPECT_TRUE(ReadSheet(dir.filePath("Export.xlsx")).cells.isEmpty()); },
         "Export.xlsx: no workbook was written"},
        {"member of a missing zip", [&] { ZipMember(dir.filePath("Export.xlsx"), "xl/workbook.xml"); },
         "no zip file was written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(FailsWith(c.read, {c.words}));
    }
}

TEST_F(ReadBack, AFileTheToolCannotReadFailsWithItsWords)
{
    const QString notPdf = write(QStringLiteral("Raport.pdf"), "no PDF at all\n");
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    EXPECT_TRUE(FailsWith([&] { PdfPages(notPdf); }, {"pdftotext -layout", "exit code", "Syntax"}));

    KALVOR_SKIP_WITHOUT_ZIP_READER();
    const QString notZip = write(QStringLiteral("Export.xlsx"), "no workbook at all\n");
    EXPECT_TRUE(FailsWith([&] { ReadSheet(notZip); }, {"Export.xlsx", "exit code"}));

    // A workbook the program wrote, asked for a member it does not hold.
    SampleReport r(QString{});
    r.setRowSource(SampleSource(SampleRows(2, 2)));
    r.run();
    const QString xlsx = dir.filePath(QStringLiteral("Raport.xlsx"));
    QString error;
    ASSERT_TRUE(report::WriteXlsx(r.document(), xlsx, r.caption(), &error)) << error.toStdString();
    EXPECT_TRUE(FailsWith([&] { ZipMember(xlsx, QStringLiteral("xl/lipsa.xml")); }, {"xl/lipsa.xml"}));
    EXPECT_EQ(DescribeReports(ReportsOf([&] { ReadSheet(xlsx); })), "nothing reported");
}

// Without the tool on PATH the same read only skips, naming the tool; a PDF
// that is not there still fails.
TEST_F(ReadBack, OnlyAToolThatIsNotInstalledSkips)
{
    const QString path = pdf(QStringLiteral("PROBA"));
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    std::vector<Part> parts = ReportsOf([&] { EXPECT_TRUE(PdfPages(path).value(0).contains("PROBA")); });
    EXPECT_TRUE(parts.empty()) << DescribeReports(parts);

    const QByteArray path0 = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", path0); });
    qputenv("PATH", QFile::encodeName(dir.path()));
    parts = ReportsOf([&] { EXPECT_TRUE(PdfPages(path).isEmpty()); });
    ASSERT_EQ(parts.size(), 1u) << DescribeReports(parts);
    EXPECT_TRUE(parts[0].skipped());
    EXPECT_STREQ(parts[0].message(), "pdftotext is not installed");
    EXPECT_TRUE(FailsWith([&] { PdfPages(dir.filePath("Raport.pdf")); }, {"no PDF was written"}));
}

} // namespace
} // namespace kalvor::test
