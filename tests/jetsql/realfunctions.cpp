// The cases on the database layer's own jet_* functions.
#include "platform/db/jetdialect.h"
#include "standins.h"

void RegisterCaseFunctions(sqlite3* db)
{
    kalvor::db::RegisterJetFunctions(db);
}
