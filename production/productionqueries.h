// The statements of the production window: Diferente joined to NomPTCT,
// narrowed by a unit filter and a period filter, as monthly rows, totals per
// unit (table) or per year (chart).
#pragma once

#include <QDate>
#include <QString>

namespace kalvor::production
{

// 0 all units, 1 substations ("P..."), 2 boiler plants ("C..."), 3 one unit.
QString ProductionUnitFilter(int kind, int unit);

// The period as the window's lists give it.
struct ProductionPeriod {
    int option = 0;                   // 0 all, 1 one year, 2 a range, 3 one month over the years
    int year = 0;                     // option 1
    int startMonth = 1, startYear = 0; // option 2
    int stopMonth = 1, stopYear = 0;
    int month = 1, fromYear = 0; // option 3
};
QString ProductionPeriodFilter(const ProductionPeriod& p);
// The report's period text; `today` for option 0 and the end of option 3.
QString ProductionSubtitle(const ProductionPeriod& p, const QDate& today);
// The report's title; `unitName` only for kind 3.
QString ProductionTitle(int kind, const QString& unitName);

QString ProductionTableSql(bool perUnit, const QString& unitFilter, const QString& periodFilter);
QString ProductionChartSql(bool perYear, const QString& unitFilter, const QString& periodFilter);

} // namespace kalvor::production
