#include "app/modGlobals.h"

namespace kalvor {
QString OptionsFilePath;
db::Database SqlDb;
db::Database DbfServerDb;
bool SqlServerOnline = false;
bool DbfServerOnline = false;
bool OracleServerOnline = false;
}
