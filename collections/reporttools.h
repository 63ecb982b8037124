// The tools of the account reports: the report written into the export
// folder, and the "Export raport" box only when the file was written; the
// export dialog on the rows the report prints.
#pragma once

#include <QString>

namespace kalvor::report
{
class Report;
}

namespace kalvor::collections
{

// Answers tool 5001 of the report's preview: "Raport.pdf" when fileName is
// empty, else fileName in the export folder's subFolder.
void HandlePdfTool(report::Report& report, const QString& fileName = {},
                   const QString& subFolder = {});

// Answers tools 5001 and 5003: the report written as ExportFileName (read at
// the click) in the export folder, PDF or XLS, each with its own box.
void HandleNamedExportTools(report::Report& report);

// Answers tool 5002: the export dialog on the opening window's rows.
void HandleExportTool(report::Report& report);

} // namespace kalvor::collections
