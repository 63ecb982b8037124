// The run outcome of the account windows; their TOTAL row is the grid's
// (platform/ui/gridtotal.h).
#pragma once

#include "platform/ui/gridtotal.h"

#include <QString>

#include <initializer_list>
#include <vector>

class QLabel;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
}

namespace kalvor::collections
{

using ui::AddTotalRow;
using ui::kTotalBack;
using ui::TotalRow;

// The outcome of a run of an account window. A failed run (the user chose
// another customer, month or class) takes away the previous run's rows,
// totals and title, so that nothing shows or prints under the new choice,
// and leaves print and export disabled until a run succeeds.
void ShowRunOutcome(bool succeeded, ui::DataControl* control, ui::DataGrid* grid,
                    std::initializer_list<QLabel*> texts, ui::ToolBar* tools);

} // namespace kalvor::collections
