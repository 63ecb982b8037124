// What the module's reports share: the header of title and subtitle beside
// the letterhead and the grey heading cells.
#pragma once

#include "platform/report/report.h"

#include <QColor>

#include <initializer_list>

namespace kalvor::technical
{

inline const QColor kHeadingGrey(128, 128, 128);
inline const QColor kBandGrey(224, 224, 224);
inline const QColor kTotalGrey(192, 192, 192);

// The report's name, caption and default Arial 8.
void BeginReport(report::Report& r, const char* name, const char* caption, bool landscape);
// The letterhead (width x height twips) at the top left, lblData at the top
// right and lblDenumire below them, filled from ReportSubtitle and
// ReportTitle when the report header is formatted. Answers the top of what
// follows in the header.
int AddTitleBlock(report::Report& r, int logoWidth, int logoHeight);
// White bold text on grey cells.
void GreyHeadings(report::Report& r, std::initializer_list<const char*> names);

} // namespace kalvor::technical
