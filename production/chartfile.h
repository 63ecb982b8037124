// The chart picture the production windows hand to their reports: saved as
// "Grafic.bmp" in the program folder just before a report opens; the report
// loads it into its header and deletes it.
#pragma once

#include <QString>

namespace kalvor::chart
{
class Chart;
}

namespace kalvor::production
{

QString ChartFilePath();
// Writes the chart as a 700 x 300 bitmap without its panel gradient,
// replacing an earlier file; a file that cannot be written is an error.
void SaveChartFile(chart::Chart& chart);

} // namespace kalvor::production
