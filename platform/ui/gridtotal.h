// The TOTAL row of the list windows' grids: the grid's subtotal rows
// cleared, grand totals of the summed columns in one row below the data, in
// white on the windows' red, the caption in its column, and the grid
// scrolled to it without moving the current row. A grid without rows gets
// none. The row lives in the grid only; reports and exports never see it.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace kalvor::ui
{

class DataGrid;

inline const QColor kTotalBack{247, 92, 70};

struct TotalRow {
    std::vector<int> columns; // summed
    QString format = QStringLiteral("##0.#0"); // empty: each column's own
    QString caption = QStringLiteral("TOTAL");
    int captionColumn = 0;
    bool clear = true; // false keeps the subtotals already in the grid
    QColor back = kTotalBack;
};

// Answers the row added (0 when the grid has no rows).
int AddTotalRow(DataGrid* grid, const TotalRow& total);

// The grid column whose header is the name, letter case aside; -1 when none.
int GridColumn(const DataGrid* grid, const QString& name);

} // namespace kalvor::ui
