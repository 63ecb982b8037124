// The PDF tool of the account reports: the report written into the export
// folder, and the "Export raport" box only when the file was written.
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

} // namespace kalvor::collections
