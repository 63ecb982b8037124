/*
 * Defines the program's shared variables, which start out empty, zero or false, and lets an entry
 * form take its own copy of the handed-over ones in a single call, before another window sets them
 * again.
 */
#include "app/modGlobals.h"

#include "app/CJetLinkedTables.h"

namespace kalvor {
QString OptionsFilePath;
QString CurrentUserName;
QString CurrentUserPassword;
db::Database LocalDb;
db::Database SqlDb;
db::Database DbfServerDb;
bool SqlServerOnline = false;
bool DbfServerOnline = false;
bool OracleServerOnline = false;
std::int16_t FirstMonth = 0;
std::int16_t LastMonth = 0;
std::shared_ptr<CJetLinkedTables> LinkedTables;

std::int16_t EditMode = 0;
double CurrentCode = 0;
std::int64_t CurrentDocumentId = 0;
std::int16_t SelectedMonth = 0;
std::int16_t SelectedYear = 0;
std::int16_t SelectedKind = 0;
std::int16_t SelectedType = 0;
QString SelectedPTCT;
QString ReportTitle;
QString ReportSubtitle;
QString ParamText1;
QString ParamText2;
QString BalanceTitle;
QString ExportFileName;
std::int16_t SheetKind = 0;
QString StatementCustomer;
QString BankPaymentsText;
QString CashPaymentsText;
QString LocalSql;
QString ServerSql;
db::Recordset ServerRecordset;
db::Recordset DbfServerRecordset;
db::Database PlatformDb;

HandedValues TakeHandedValues()
{
    // Filled by position, so the order must follow the fields of HandedValues; month, year and
    // type share one integer type, and a swap would compile unnoticed.
    return {EditMode, CurrentCode, CurrentDocumentId, SelectedMonth, SelectedYear, SelectedType};
}
}
