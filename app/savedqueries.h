// The saved queries a window owns in the local database, replaced at each
// run on the shared connection: all of them or none.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kalvor::db
{
class Database;
}

namespace kalvor
{

using SavedQuery = std::pair<QString, QString>; // name, SQL

// Deletes each query when present and creates it again with its text, in
// order, inside one transaction; then opens `probe` (a query naming the
// last of them) without rows, so that a missing table is found before the
// commit. Raises the error and leaves the earlier queries as they were.
void RebuildSavedQueries(db::Database& db, const std::vector<SavedQuery>& queries, const QString& probe);

} // namespace kalvor
