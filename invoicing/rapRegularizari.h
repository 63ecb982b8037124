// The month's regularisation lists. rapRegularizari lists every customer of
// a class with a row in the month (title block once, "Total regularizari in
// luna" at the end); rapRegularizariPTCT groups the month by sector and by
// PT/CT with their totals. Both read the rows their opener hands them and
// print ReportTitle.
#pragma once

#include "platform/report/report.h"

namespace kalvor::invoicing
{

// The monthly summary of one class: T the regularisation table, N the
// customer table.
QString RegularisationSummarySql(const QString& T, const QString& N, const QString& year, const QString& month);

// The print selection's five layouts (0 by sector, 1 all PT/CTs, 2 PTs only,
// 3 boiler plants only, 4 the tenants' list); empty for another number.
QString RegularisationLayoutSql(int layout, const QString& T, const QString& N, int year, int month);

class rapRegularizari : public report::Report
{
    Q_OBJECT
public:
    rapRegularizari();
};

class rapRegularizariPTCT : public report::Report
{
    Q_OBJECT
public:
    rapRegularizariPTCT();
    // The print selection's layout the report was printed with: only the
    // sector layout (0) heads each sector with "Sectorul ".
    int indexRaport = 0;
};

// The single instances, made on first use; they outlive their openers.
rapRegularizari& RapRegularizari();
rapRegularizariPTCT& RapRegularizariPTCT();

} // namespace kalvor::invoicing
