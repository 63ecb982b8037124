/*
 * Raises a path error naming the target when the chart picture cannot be saved, with a wait cursor
 * shown meanwhile.
 */
#include "production/chartfile.h"

#include "app/modReport.h"
#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"

namespace kalvor::production
{

void SaveChartFile(chart::Chart& chart)
{
    ui::WaitCursor wait;
    if (!SaveChartPicture(chart))
        throw VbError(vberr::PathFileAccessError, QStringLiteral("Graficul nu a putut fi salvat in ") + ChartFilePath());
}

} // namespace kalvor::production
