// The period of the collections charts (a month, a year or an interval of
// days) as the charts' SQL and their period texts write it.
#pragma once

#include <QString>

namespace kalvor::statistics
{

enum PeriodKindValue { pkMonth = 0, pkYear = 1, pkInterval = 2 };

struct ChartPeriod {
    int kind = pkMonth;
    int month = 0;
    int year = 0;
    int first = 1; // day numbers of the interval
    int last = 1;

    int firstYear() const;
    int lastYear() const;
};

// The condition on a date column, written with or without its table
// ("RulajAsoc.data_doc", "data_doc"): "MONTH(c)=3 AND YEAR(c)=2024",
// "YEAR(c)=2024" or "c BETWEEN #3/1/2024# AND #3/31/2024#".
QString PeriodCondition(const ChartPeriod& period, const QString& column);

// "Martie 2024", "2024", or the two days as "dd.mm.yyyy" joined by the
// separator (" - ", or "  -  " in the centralisers over all classes).
QString PeriodText(const ChartPeriod& period, const QString& separator = QStringLiteral(" - "));

// The two years of the interval joined by " - " (the annual charts).
QString PeriodYearsText(const ChartPeriod& period);

// "dd.mm.yyyy" of a day number.
QString DayText(int dayNumber);

} // namespace kalvor::statistics
