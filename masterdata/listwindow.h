// What the module's list windows share: the find box's state over the list,
// the row-number column, and the words of a server that failed a list.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace kalvor
{
class VbError;
}

namespace kalvor::ui
{
class DataGrid;
}

namespace kalvor::masterdata
{

// The find box and its label work only over a list with rows; a disabled
// box takes the colour of button faces.
void ShowFindBoxState(QLabel* label, QLineEdit* box, bool rows);

// Column 0: the row numbers under "NR", 500 twips wide.
void LayOutNumberColumn(ui::DataGrid* grid);

// The server's own words first, then the engine's, one a line.
QString ServerFailure(const VbError& e);

} // namespace kalvor::masterdata
