// The yearly disconnection crosstab: per association, the dossiers of each
// year 1999 to 2029 by the year invoicing stopped, with the total over the
// chosen years.
#pragma once

#include "platform/report/report.h"

namespace kalvor::disconnections
{

// The crosstab's statement for the years and the zone filter (empty, or
// "AND Microcentrale.ZonaUnitara=TRUE ").
QString YearCrosstabSql(int firstYear, int lastYear, const QString& zoneFilter);

class rapDebransariAsociatiiAni : public report::Report
{
    Q_OBJECT
public:
    static constexpr int kFirstYear = 1999;
    static constexpr int kYears = 31;

    rapDebransariAsociatiiAni();

    // The year heading and the year field of a column, 1 to 31.
    report::Control& txtData(int index);
    report::Control& txtIncas(int index);
};

rapDebransariAsociatiiAni& RapDebransariAsociatiiAni();

} // namespace kalvor::disconnections
