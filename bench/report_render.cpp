// Report speed: a report of 10,000 receipts in two group levels with sums is
// laid out, its first page timed as the preview gets it, then rendered to
// PDF. Prints the times and the pages per second.
#include "platform/report/export.h"
#include "platform/report/report.h"
#include "tests/report/samplereport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kalvor;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    test::WriteSampleLogo(logo);
    const auto rows = test::SampleRows(250, 40);

    test::SampleReport report(logo);
    report.setRowSource(test::SampleSource(rows));
    QElapsedTimer t;
    t.start();
    report.start();
    while (report.document().finishedPages() == 0 && report.step(5)) {
    }
    const double firstPageMs = t.nsecsElapsed() / 1e6;
    report.finish();
    const double layoutMs = t.nsecsElapsed() / 1e6;
    const int pages = report.document().pageCount();

    t.restart();
    QString error;
    if (!report::WritePdf(report.document(), dir.filePath(QStringLiteral("bench.pdf")), report.caption(), &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = t.nsecsElapsed() / 1e6;

    t.restart();
    if (!report::WriteXlsx(report.document(), dir.filePath(QStringLiteral("bench.xlsx")), report.caption(), &error)) {
        std::fprintf(stderr, "XLSX failed: %s\n", qPrintable(error));
        return 1;
    }
    const double xlsxMs = t.nsecsElapsed() / 1e6;

    std::printf("rows %zu, pages %d\n", rows.size(), pages);
    std::printf("first page ready   %8.1f ms\n", firstPageMs);
    std::printf("layout, all pages  %8.1f ms  (%.0f pages/s)\n", layoutMs, pages * 1000.0 / layoutMs);
    std::printf("PDF                %8.1f ms  (%.0f pages/s)\n", pdfMs, pages * 1000.0 / pdfMs);
    std::printf("layout + PDF       %8.1f ms  (%.0f pages/s)\n", layoutMs + pdfMs, pages * 1000.0 / (layoutMs + pdfMs));
    std::printf("spreadsheet        %8.1f ms\n", xlsxMs);
    return 0;
}
