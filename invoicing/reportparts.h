// Pieces the module's monthly lists share: their opening, the month line,
// the shaded headings, the rules above totals and the page footer with its
// PDF tool.
#pragma once

#include "platform/report/report.h"

#include <initializer_list>

namespace kalvor::invoicing
{

// The printable width of the module's portrait lists, in twips.
inline constexpr int kReportWidth = 10770;

// The list's object name, caption and Arial 8 text.
void BeginList(report::Report& r, const char* name, const char* caption);
// "Octombrie 2026" from the current row's luna and an.
QString MonthLabel(report::Report& r);
// Shaded heading cells with a thin frame.
void Shade(report::Report& r, std::initializer_list<const char*> names);
// A rule above each named total.
void RuleAbove(report::Report& r, std::initializer_list<const char*> names);
// The total of a PT/CT ruled above and the total of its sector shaded, each
// adding up its two columns over its group: lblTotalPT, sumPTApa and
// sumPTInc over ghPT, lblTotalSector, sumSectorApa and sumSectorInc over
// ghSector.
void FramePTAndSectorTotals(report::Report& r);
// "Kalvor" and the version on the left, the page count on the right; the
// preview's PDF tool writes the report and says where.
void AddPageFooter(report::Report& r);

} // namespace kalvor::invoicing
