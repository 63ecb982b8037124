#include "app/modGlobals.h"

#include "app/CJetLinkedTables.h"

namespace kalvor {
QString OptionsFilePath;
db::Database LocalDb;
std::int16_t FirstMonth = 0;
std::int16_t LastMonth = 0;
db::Database SqlDb;
db::Database DbfServerDb;
bool SqlServerOnline = false;
bool DbfServerOnline = false;
bool OracleServerOnline = false;
std::shared_ptr<CJetLinkedTables> LinkedTables;
}
