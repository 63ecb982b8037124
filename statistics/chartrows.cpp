/*
 * Feeds the chart drawing: ForEachRow hands its callback a clone standing on each record, while
 * NumberOf and TextOf check with IsEmptyIn before they convert a field.
 */
#include "statistics/chartrows.h"

#include "app/modUtil.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::statistics
{

void ForEachRow(db::Recordset& rs, const std::function<void(const db::Recordset& row)>& f)
{
    if (!rs) return;
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
        f(walk);
    walk.Close();
    if (rs.RecordCount() > 0) rs.MoveFirst();
}

bool IsEmptyIn(const db::Recordset& row, const QString& field)
{
    // Must come before the read: crosstabs lack the columns of values that did not occur.
    if (!FieldExists(row, field)) return true;
    const Variant v = row(field).Value();
    return v.isNull() || v.isEmpty();
}

double NumberOf(const db::Recordset& row, const QString& field)
{
    return IsEmptyIn(row, field) ? 0.0 : CDbl(row(field).Value());
}

QString TextOf(const db::Recordset& row, const QString& field)
{
    return IsEmptyIn(row, field) ? QString() : CStr(row(field).Value());
}

} // namespace kalvor::statistics
