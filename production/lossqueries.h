// The queries and titles of the energy balance window: the monthly and the
// annual balance, the losses per foreman over a year and the loss history
// over a period, each built from the window's choices as Jet SQL text.
#pragma once

#include <QString>

namespace kalvor::production
{

// Which units a balance or history takes: 0 all, 1 substations ("P..."),
// 2 boiler plants ("C...").
QString BalanceKindFilter(int kind);
QString HistoryKindFilter(int kind);

QString MonthlyBalanceSql(int kind, int month, int year);
QString AnnualBalanceSql(int kind, int year);
QString ForemenTotalsSql(int year);

// A period bound as the window forms it: the year's four digits followed by
// the month's two.
QString PeriodBound(int month, int year);
// The period filter of the history: each row's year and month as text,
// compared with the bounds written as numbers.
QString PeriodFilter(const QString& first, const QString& last);
// "01.2023 - 12.2023" from two bounds.
QString PeriodSubtitle(const QString& first, const QString& last);
QString HistorySql(int kind, bool summed, const QString& first, const QString& last);

// One unit month by month over a period (`filter` from PeriodFilter), in
// year and month order.
QString EvolutionSql(int unit, const QString& filter);
// One foreman's units in a month, the foreman as Diferente records it, in
// unit code order.
QString ForemanMonthSql(int month, int year, int foreman);
// Every unit with rows in a month, by sector, foreman and unit; with the hot
// water and heating split for the primary-secondary report.
QString SectorMonthSql(bool waterHeating, int month, int year);

QString BalanceTitleFor(int kind, bool annual);
QString HistoryTitle(int kind);

} // namespace kalvor::production
