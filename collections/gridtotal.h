// The TOTAL row of the account windows' grids: the grid's subtotal rows
// cleared, one grand total of the money columns below the data, in white on
// the windows' red, and the grid scrolled to it. A grid without rows gets
// none. The row lives in the grid only; reports and exports never see it.
#pragma once

#include <QColor>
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

// The outcome of a run of an account window. A failed run (the user chose
// another customer, month or class) takes away the previous run's rows,
// totals and title, so that nothing shows or prints under the new choice,
// and leaves print and export disabled until a run succeeds.
void ShowRunOutcome(bool succeeded, ui::DataControl* control, ui::DataGrid* grid,
                    std::initializer_list<QLabel*> texts, ui::ToolBar* tools);

} // namespace kalvor::collections
