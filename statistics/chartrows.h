// Reading a chart's rows: a second cursor over the data control's
// recordset, so the grid's current row does not move while a chart walks
// them.
#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <functional>

namespace kalvor::statistics
{

// Calls f for each row, from the first; the recordset is left on its first row.
void ForEachRow(db::Recordset& rs, const std::function<void(const db::Recordset& row)>& f);

// The field's value as a number; 0 for Null, empty or a missing field.
double NumberOf(const db::Recordset& row, const QString& field);
// Whether the row holds no value in the field (or has no such field).
bool IsEmptyIn(const db::Recordset& row, const QString& field);
// The field's value as text; empty for Null or a missing field.
QString TextOf(const db::Recordset& row, const QString& field);

} // namespace kalvor::statistics
