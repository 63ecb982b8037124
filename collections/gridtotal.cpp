#include "collections/gridtotal.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

namespace kalvor::collections
{

int AddTotalRow(ui::DataGrid* grid, const TotalRow& total)
{
    if (total.clear) grid->Subtotal(ui::flexSTClear);
    if (grid->Rows() <= 1) return 0;
    grid->SetSubtotalPosition(ui::flexSTBelow);
    for (int col : total.columns)
        grid->Subtotal(ui::flexSTSum, -1, col, total.format, kTotalBack, Qt::white);
    const int row = grid->Rows() - 1;
    grid->SetTextMatrix(row, total.captionColumn, total.caption);
    grid->ShowCell(row, total.captionColumn);
    return row;
}

} // namespace kalvor::collections
