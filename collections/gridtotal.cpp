#include "collections/gridtotal.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QLabel>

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

void ShowRunOutcome(bool succeeded, ui::DataControl* control, ui::DataGrid* grid,
                    std::initializer_list<QLabel*> texts, ui::ToolBar* tools)
{
    // The list tools: 1 prints, 2 exports.
    tools->SetButtonEnabled(1, succeeded);
    tools->SetButtonEnabled(2, succeeded);
    if (succeeded) return;
    grid->Subtotal(ui::flexSTClear);
    control->SetRecordset({});
    for (QLabel* text : texts) text->clear();
}

} // namespace kalvor::collections
