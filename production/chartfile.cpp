#include "production/chartfile.h"

#include "platform/chart/chart.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"

#include <QDir>

namespace kalvor::production
{

QString ChartFilePath()
{
    return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"));
}

void SaveChartFile(chart::Chart& chart)
{
    ui::WaitCursor wait;
    const bool gradient = chart.GradientVisible();
    chart.SetGradientVisible(false);
    const bool saved = chart.SaveBitmap(ChartFilePath(), 700, 300);
    chart.SetGradientVisible(gradient);
    if (!saved)
        throw VbError(vberr::PathFileAccessError, QStringLiteral("Graficul nu a putut fi salvat in ") + ChartFilePath());
}

} // namespace kalvor::production
