// The TOTAL row of the account windows' grids: the grid's subtotal rows
// cleared, one grand total of the money columns below the data, in white on
// the windows' red, and the grid scrolled to it. A grid without rows gets
// none. The row lives in the grid only; reports and exports never see it.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace kalvor::ui
{
class DataGrid;
}

namespace kalvor::collections
{

inline const QColor kTotalBack{247, 92, 70};

struct TotalRow {
    std::vector<int> columns; // summed
    QString format = QStringLiteral("##0.#0");
    QString caption = QStringLiteral("TOTAL");
    int captionColumn = 0;
    bool clear = true; // false keeps the subtotals already in the grid
};

// Answers the row added (0 when the grid has no rows).
int AddTotalRow(ui::DataGrid* grid, const TotalRow& total);

} // namespace kalvor::collections
