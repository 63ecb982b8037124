// Grouping in one pass: the rows of a scan gathered into a hash table of
// their groups and folded as SQLite's own aggregates fold them, for a GROUP
// BY over many rows into few groups, which SQLite would sort first.
#pragma once

#include "platform/db/connection.h"

#include <QStringList>

namespace kalvor::db
{

// Runs `scanSql` (bound from params by names) and appends one row per group
// to `table`, ordered as GROUP BY orders them (by the keys). The scan's first
// `keys` columns are the group (texts equal without regard to case, an
// integer equal to the same real: as GROUP BY ... COLLATE NOCASE groups
// them); each fold in turn takes the scan's next column: "SUM",
// "COUNT", "COUNT(*)", "AVG", "MIN", "MAX", "jet_first", "jet_last", or
// empty for the value of the group's first row, as SQLite shows a column
// that is no aggregate (with a Min or Max it shows another row's: refused),
// or "=N" for the same value as the row's earlier column N (0 the first
// key), which the scan does not give again. Rows reach each group in the
// scan's order, which is the order SQLite's sort keeps them in, so sums come
// out to the same bit.
// False, with nothing written, for a value it does not fold as SQLite would
// (a text or blob summed, averaged or compared, a sum's overflow), an
// SQLite whose sums differ, or a scan whose first rows fall into nearly as
// many groups (a sort is cheaper there; that scan is then sorted at once
// the next times): the caller then groups by SQL.
bool FoldGroups(Connection& conn, const QString& scanSql, const Params& params,
                const QStringList& names, int keys, const QStringList& folds,
                const QString& table);

// Whether FoldGroups gathers at all (it does unless told); off, every
// caller groups by SQL, so that the two can be compared.
void SetGroupFolding(bool on);

} // namespace kalvor::db
