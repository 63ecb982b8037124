// Every row of a DBF file of a billing month folder, read with the DBF
// engine, field names in lower case.
#pragma once

#include "platform/dbf/clsDBF.h"
#include "platform/sys/variant.h"

#include <QString>

#include <map>
#include <vector>

namespace kalvor::test
{

using MonthFileRow = std::map<QString, Variant>;

inline std::vector<MonthFileRow> ReadMonthFile(const QString& windowsPath)
{
    clsDBF t;
    t.SetSilent(true);
    std::vector<MonthFileRow> rows;
    if (!t.OpenFile(windowsPath, 0, true)) return rows;
    for (bool on = t.MoveFirst(); on && !t.NoRecord(); on = t.MoveNext()) {
        MonthFileRow row;
        for (int i = 0; i < t.FieldsCount(); ++i)
            row[t.GetFieldName(i).toLower()] = t.GetFieldValue(Variant(i));
        rows.push_back(row);
    }
    t.CloseFile();
    return rows;
}

} // namespace kalvor::test
