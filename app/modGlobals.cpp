#include "app/modGlobals.h"

#include "app/CJetLinkedTables.h"

namespace kalvor {
QString OptionsFilePath;
QString CurrentUserName;
QString CurrentUserPassword;
int EditMode = 0;
db::Database LocalDb;
db::Database SqlDb;
db::Database DbfServerDb;
bool SqlServerOnline = false;
bool DbfServerOnline = false;
bool OracleServerOnline = false;
std::int16_t FirstMonth = 0;
std::int16_t LastMonth = 0;
std::shared_ptr<CJetLinkedTables> LinkedTables;
}
