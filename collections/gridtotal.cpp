#include "collections/gridtotal.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QLabel>

namespace kalvor::collections
{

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
