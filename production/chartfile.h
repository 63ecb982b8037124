// The chart picture the production windows hand to their reports (see
// ChartFilePath in app/modReport.h).
#pragma once

namespace kalvor::chart
{
class Chart;
}

namespace kalvor::production
{

// Saves the chart picture; a file that cannot be written is an error.
void SaveChartFile(chart::Chart& chart);

} // namespace kalvor::production
