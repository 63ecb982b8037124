/*
 * Replaces stored queries by name, ignoring case, and commits only once a probe query has opened.
 */
#include "app/savedqueries.h"

#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

namespace kalvor
{

void RebuildSavedQueries(db::Database& db, const std::vector<SavedQuery>& queries, const QString& probe)
{
    db::Transaction t(db);
    for (const auto& [name, sql] : queries) {
        db::QueryDefs defs = db.QueryDefs();
        for (const db::QueryDef& q : defs)
            if (q.Name().compare(name, Qt::CaseInsensitive) == 0) {
                // Delete changes the collection being walked, so the loop must end before its
                // iterator advances.
                defs.Delete(name);
                break;
            }
        db.CreateQueryDef(name, sql);
    }
    db.OpenRecordset(probe, db::dbOpenSnapshot).Close();
    t.Commit();
}

} // namespace kalvor
