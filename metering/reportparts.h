// Pieces the module's reports share: the total line, the page footer and
// the PDF tool.
#pragma once

#include "platform/report/report.h"

namespace kalvor::metering
{

// A total line between rules: every control of the section.
void RulesAround(report::Section& s);
// A rule across `width` twips, the product and version on the left, the
// page count on the right.
void AddPageFooter(report::Report& r, int width);
// The toolbar's PDF tool: "Raport.pdf" in the export folder, then the
// confirmation.
void ExportPdf(report::Report& r, int tool);

} // namespace kalvor::metering
