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

} // namespace kalvor::collections
