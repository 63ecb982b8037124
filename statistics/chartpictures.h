// The pictures of the charts module, drawn by the program: numbered as the
// chart list numbers them (bars, lines, pies, areas, tables).
#pragma once

#include <QIcon>

namespace kalvor::statistics
{

QIcon ChartPicture(int number);

} // namespace kalvor::statistics
