// Report speed: a report of 10,000 receipts in two group levels with sums is
// laid out, its first page timed as the preview gets it, then rendered to
// PDF. Prints the times and the pages per second.
#include "platform/report/export.h"
#include "platform/report/report.h"
#include "tests/common/scratchdir.h"
#include "tests/report/samplereport.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace kalvor;

// Drives layout in small steps until a first page exists, runs it to the end, then hands the
// finished document to the PDF and spreadsheet writers in turn. Neither export figure therefore
// includes layout work. A failed export ends the program with code 1 before any result is printed.
int main(int argc, char** argv)
{
    // Set ahead of the application object, whose constructor picks the platform plugin; a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kalvor::test::ScratchDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    test::WriteSampleLogo(logo);
    const auto rows = test::SampleRows(250, 40);

    test::SampleReport report(logo);
    report.setRowSource(test::SampleSource(rows));
    QElapsedTimer t;
    t.start();
    report.start();
    // The body is empty because step(5) does the work; the loop also ends when step answers false.
    while (report.document().finishedPages() == 0 && report.step(5)) {
    }
    const double firstPageMs = t.nsecsElapsed() / 1e6;
    report.finish();
    // The timer has run on since start(), so this figure contains the first page's time.
    const double layoutMs = t.nsecsElapsed() / 1e6;
    const int pages = report.document().pageCount();

    t.restart();
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    if (!report::WritePdf(report.document(), pdf, report.caption(), &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = t.nsecsElapsed() / 1e6;

    t.restart();
    const QString xlsx = dir.filePath(QStringLiteral("bench.xlsx"));
    if (!report::WriteXlsx(report.document(), xlsx, report.caption(), &error)) {
        std::fprintf(stderr, "XLSX failed: %s\n", qPrintable(error));
        return 1;
    }
    const double xlsxMs = t.nsecsElapsed() / 1e6;

    std::printf("rows %zu, pages %d\n", rows.size(), pages);
    std::printf("first page ready   %8.1f ms\n", firstPageMs);
    // For example, 300 pages in 1500 ms give 300 * 1000 / 1500 = 200 pages a second.
    const auto perSecond = [pages](double ms) { return pages * 1000.0 / ms; };
    std::printf("layout, all pages  %8.1f ms  (%.0f pages/s)\n", layoutMs, perSecond(layoutMs));
    std::printf("PDF                %8.1f ms  (%.0f pages/s)\n", pdfMs, perSecond(pdfMs));
    std::printf("layout + PDF       %8.1f ms  (%.0f pages/s)\n", layoutMs + pdfMs,
                perSecond(layoutMs + pdfMs));
    std::printf("spreadsheet        %8.1f ms\n", xlsxMs);
    return 0;
}
