#include "collections/reporttools.h"

#include "app/modReport.h"
#include "platform/report/report.h"

namespace kalvor::collections
{

void HandlePdfTool(report::Report& report, const QString& fileName, const QString& subFolder)
{
    QObject::connect(&report, &report::Report::toolbarClick, &report,
                     [&report, fileName, subFolder](int id) {
                         if (id != ToolPDF) return;
                         const QString pdf = QStringLiteral("PDF");
                         const bool written = fileName.isEmpty()
                                                  ? ExportReport(report, pdf)
                                                  : ExportReportAs(report, pdf, fileName, subFolder);
                         if (written) ConfirmReportExport(fileName);
                     });
}

} // namespace kalvor::collections
