/*
 * Puts a row of grand totals under a grid's data and looks up a column by its header text in row
 * 0.
 */
#include "platform/ui/gridtotal.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

namespace kalvor::ui
{

int AddTotalRow(DataGrid* grid, const TotalRow& total)
{
    if (total.clear) grid->Subtotal(flexSTClear);
    // One row is the header alone, so there is nothing to total; old subtotals are already cleared
    // by then.
    if (grid->Rows() <= 1) return 0;
    grid->SetSubtotalPosition(flexSTBelow);
    if (!total.columns.empty())
        grid->Subtotals(flexSTSum, -1, total.columns, total.format, total.back, Qt::white);
    const int row = grid->Rows() - 1;
    grid->SetTextMatrix(row, total.captionColumn, total.caption);
    grid->ShowCell(row, total.captionColumn);
    return row;
}

int GridColumn(const DataGrid* grid, const QString& name)
{
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(0, c).compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

} // namespace kalvor::ui
