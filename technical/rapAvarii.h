// The breakdown register's two prints: rapAvarii lists the filtered events
// grouped by date with the counts of incidents, breakdowns and planned
// stops and the totals of blocks and flats; rapStatisticaAvarii prints the
// monthly counts grouped by year with the yearly and grand totals. Both
// print ReportTitle and ReportSubtitle and the rows they are handed.
#pragma once

#include "platform/report/report.h"

#include <cstdint>

namespace kalvor::technical
{

class rapAvarii : public report::Report
{
    Q_OBJECT
public:
    rapAvarii();
    // The counters of the last run.
    std::int32_t Incidente() const { return m_incidents; }
    std::int32_t Avarii() const { return m_breakdowns; }
    std::int32_t Planificari() const { return m_planned; }

private:
    std::int32_t m_incidents = 0;
    std::int32_t m_breakdowns = 0;
    std::int32_t m_planned = 0;
};

class rapStatisticaAvarii : public report::Report
{
    Q_OBJECT
public:
    rapStatisticaAvarii();
};

// The single instances, made on first use.
rapAvarii& RapAvarii();
rapStatisticaAvarii& RapStatisticaAvarii();

} // namespace kalvor::technical
