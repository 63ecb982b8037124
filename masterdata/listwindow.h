// What the module's list windows share: the find box's state over the list,
// the row-number column, the words of a server that failed a list, and the
// stored rows behind a listed one.
#pragma once

#include "platform/db/database.h"
#include "platform/db/recordset.h"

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

// The rows of the local table whose stored values are all those of `listed`
// (the current row of a list the server read, which the table's writes
// cannot go through): a cursor to change or delete them, at their end when
// another workstation changed or deleted the row since the list read it.
db::Recordset StoredRows(const QString& table, const db::Recordset& listed);

// A new row of the local table: its columns `names`, their values bound in
// the same order (named p0, p1...).
void InsertRow(const QString& table, const QStringList& names, const db::Params& values);

} // namespace kalvor::masterdata
