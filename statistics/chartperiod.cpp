/*
 * Turns the period picked in the charts window into a Jet SQL condition and into the text shown
 * for it. PeriodCondition and PeriodText both branch on kind: month and year count for the first
 * two kinds, first and last for an interval. Day numbers become calendar dates through
 * ui::CalendarDateOf.
 */
#include "statistics/chartperiod.h"

#include "app/modDateNumber.h"
#include "platform/ui/dateedit.h"

namespace kalvor::statistics
{

namespace
{

// Gives 0 for a number that is no calendar date, so firstYear and lastYear can return 0.
int YearOf(int dayNumber)
{
    int y = 0, m = 0, d = 0;
    return ui::CalendarDateOf(dayNumber, &y, &m, &d) ? y : 0;
}

} // namespace

int ChartPeriod::firstYear() const { return YearOf(first); }
int ChartPeriod::lastYear() const { return YearOf(last); }

QString DayText(int dayNumber)
{
    int y = 0, m = 0, d = 0;
    // An invalid day number gives an empty text; otherwise day and month are padded, as in
    // "05.03.2024".
    if (!ui::CalendarDateOf(dayNumber, &y, &m, &d)) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(y, 4, 10, QLatin1Char('0'));
}

QString PeriodCondition(const ChartPeriod& period, const QString& column)
{
    switch (period.kind) {
    case pkMonth:
        return QStringLiteral("MONTH(%1)=%2 AND YEAR(%1)=%3").arg(column).arg(period.month).arg(period.year);
    case pkYear:
        return QStringLiteral("YEAR(%1)=%2").arg(column).arg(period.year);
    // An interval lands here, and so would any unknown kind. Both end days belong to the period.
    default:
        return column + QStringLiteral(" BETWEEN ") + JetDateLiteral(period.first) + QStringLiteral(" AND ") +
               JetDateLiteral(period.last);
    }
}

QString PeriodText(const ChartPeriod& period, const QString& separator)
{
    switch (period.kind) {
    case pkMonth:
        return MonthNameRo(std::int16_t(period.month), false) + u' ' + QString::number(period.year);
    case pkYear:
        return QString::number(period.year);
    default:
        return DayText(period.first) + separator + DayText(period.last);
    }
}

QString PeriodYearsText(const ChartPeriod& period)
{
    return QString::number(period.firstYear()) + QStringLiteral(" - ") + QString::number(period.lastYear());
}

} // namespace kalvor::statistics
