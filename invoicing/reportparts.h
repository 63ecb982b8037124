// Pieces the module's monthly lists share: the month line, the shaded
// headings, the rules above totals and the page footer with its PDF tool.
#pragma once

#include "platform/report/report.h"

#include <initializer_list>

namespace kalvor::invoicing
{

// The printable width of the module's portrait lists, in twips.
inline constexpr int kReportWidth = 10770;

// "Octombrie 2026" from the current row's luna and an.
QString MonthLabel(report::Report& r);
// Shaded heading cells with a thin frame.
void Shade(report::Report& r, std::initializer_list<const char*> names);
// A rule above each named total.
void RuleAbove(report::Report& r, std::initializer_list<const char*> names);
// "Kalvor" and the version on the left, the page count on the right; the
// preview's PDF tool writes the report and says where.
void AddPageFooter(report::Report& r);

} // namespace kalvor::invoicing
