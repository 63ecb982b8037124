// Run-time state shared by the whole program. The start-up fills it.
#pragma once

#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace kalvor {

// The program's version text, as the options file, the splash window and the
// About box show it.
inline const QString AppVersion = QStringLiteral("16.4.1");

// Program folder + "\Optiuni.ini"; set by the start-up before any option is read.
extern QString OptionsFilePath;

// The local Jet database "BazeDate\DB.mdb", open for the whole run once the
// start-up has opened it; Nothing before.
extern db::Database LocalDb;

// The two database servers, opened by the start-up when their host answered
// the ping and the open succeeded; Nothing otherwise.
extern db::Database SqlDb;       // [Retea] SQLServer
extern db::Database DbfServerDb; // [Retea] NumeServer
// The start-up ping's answers. A True flag does not mean the database is open.
extern bool SqlServerOnline;
extern bool DbfServerOnline;
extern bool OracleServerOnline;

// The user logged in: the pair last given to Get_User. Every rights look-up
// reads them.
extern QString CurrentUserName;
extern QString CurrentUserPassword;

// The first and last month of a period, set by GetMonthRange (modDB.h).
extern std::int16_t FirstMonth;
extern std::int16_t LastMonth;

// Values a window hands to the data-entry form, dialog or report it opens
// next. Each is set right before the other window opens and keeps its value
// until some window sets it again.

// 1 add, 2 modify: set by a register just before it opens its entry form.
extern std::int16_t EditMode;
// The code of the current customer (or association) handed to a dialog or report.
extern double CurrentCode;
// The registry's current document, stored by the hand-over dialog.
extern std::int64_t CurrentDocumentId;
extern std::int16_t SelectedMonth; // 1 to 12
extern std::int16_t SelectedYear;  // four digits
extern std::int16_t SelectedKind;
extern std::int16_t SelectedType;

// What a register hands to the entry form it opens, as it stands when the
// form loads. The form keeps it as its own: while the form is open the ribbon
// opens other windows that set the shared values again (and closing one
// enables the register too), and the form saves, reloads and prints the
// record it was opened with all the same.
struct HandedValues {
    std::int16_t editMode = 0;
    double code = 0;
    std::int64_t documentId = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
    std::int16_t type = 0;
};
// The shared values above as they stand now.
HandedValues TakeHandedValues();

// The name of the substation or boiler plant a window shows.
extern QString SelectedPTCT;
extern QString ReportTitle;
extern QString ReportSubtitle;
extern QString ParamText1;
extern QString ParamText2;
// The title of an energy-balance report.
extern QString BalanceTitle;
// The file name, without extension, a report's PDF and XLS tools export to.
extern QString ExportFileName;
// The analytic sheet's kind: 0 heat energy, 1 penalties.
extern std::int16_t SheetKind;
// The customer line of an account statement.
extern QString StatementCustomer;
// The dates up to which bank and cash-desk receipts are loaded, as the
// weekly collections report prints them.
extern QString BankPaymentsText;
extern QString CashPaymentsText;

// Scratch text and results of the current query; each user fills them right
// before use and nothing else relies on them.
extern QString LocalSql;
extern QString ServerSql;
extern db::Recordset ServerRecordset;    // on SqlDb
extern db::Recordset DbfServerRecordset; // on DbfServerDb

// The customer web platform's connection: only its viewer opens, uses and
// closes it.
extern db::Database PlatformDb;

// The password of the local database "BazeDate\DB.mdb" (and of the map database).
inline const QString LocalDbPassword = QStringLiteral("pelnorvix");

class CJetLinkedTables;
// The link manager in use: each user stores a fresh instance here (dropping
// the previous one), gives it a database and ends with CloseDatabase.
extern std::shared_ptr<CJetLinkedTables> LinkedTables;

} // namespace kalvor
