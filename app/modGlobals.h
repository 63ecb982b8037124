// Run-time state shared by the whole program. The start-up fills it.
#pragma once

#include "platform/db/database.h"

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

// The shared edit mode a register sets just before it opens its data-entry
// form: 1 add, 2 modify.
extern int EditMode;

// The first and last month of a period, set by GetMonthRange (modDB.h).
extern std::int16_t FirstMonth;
extern std::int16_t LastMonth;

// The password of the local database "BazeDate\DB.mdb" (and of the map database).
inline const QString LocalDbPassword = QStringLiteral("pelnorvix");

class CJetLinkedTables;
// The link manager in use: each user stores a fresh instance here (dropping
// the previous one), gives it a database and ends with CloseDatabase.
extern std::shared_ptr<CJetLinkedTables> LinkedTables;

} // namespace kalvor
