/*
 * Connects export actions to a report's toolbarClick signal. Each handler ignores the tool numbers
 * it does not know, so several can serve one report. The report is also the connection's context
 * object, so Qt drops the handler together with the report it refers to. HandlePdfTool and
 * HandleNamedExportTools both answer ToolPDF; connecting both to one report would export it twice
 * per click.
 */
#include "collections/reporttools.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/exportservice.h"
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

void HandleNamedExportTools(report::Report& report)
{
    QObject::connect(&report, &report::Report::toolbarClick, &report, [&report](int id) {
        // The name is copied once per click, so the file and the box that confirms it agree.
        const QString name = ExportFileName;
        if (id == ToolPDF) {
            if (ExportReportAs(report, QStringLiteral("PDF"), name, {}))
                ConfirmReportExport(QStringLiteral("cu numele : ") + name + QStringLiteral(".pdf"));
        } else if (id == ToolXLS) {
            if (ExportReportAs(report, QStringLiteral("XLS"), name, {})) ConfirmReportExport(name);
        }
    });
}

void HandleExportTool(report::Report& report)
{
    QObject::connect(&report, &report::Report::toolbarClick, &report, [&report](int id) {
        if (id != ToolExport) return;
        // Without a recordset nothing opens.
        if (const db::Recordset rs = report.exportRecordset()) ExportRecordset(rs);
    });
}

} // namespace kalvor::collections
