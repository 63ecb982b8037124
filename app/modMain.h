// Start-up of the program: from launch to the main window.
#pragma once

#include <QString>

#include <functional>

namespace kalvor {

// True when another copy of the program runs on this program folder. The
// first copy holds a lock for its whole run.
bool IsAlreadyRunning();

// The connect strings of the two servers, built from the options file.
extern QString SqlConnectString;
extern QString DbfServerConnectString;
void BuildConnectStrings();

// ";PWD=" and the local database's password.
QString LocalDbConnect();

// Opens "BazeDate\DB.mdb" into LocalDb. A missing file is reported and ends
// the program; a file that cannot be opened is reported the same way.
bool OpenLocalDatabase();

// Pings the servers, sets the online flags, opens those that answered; every
// error of an open is listed, one box each, and the start-up goes on.
void ConnectServers();

// Makes the missing links of the servers that answered, re-opening LocalDb;
// each group's line goes to the splash window. A failed re-open is reported
// and the first handle stays in use.
void RelinkLocalDatabase();

// Makes Qt's own dialogs (print, page set-up, files, colours, the standard
// buttons) speak Romanian, once; false when no translation could be loaded.
bool LoadQtTranslations();

// The whole start-up, the translations first; false when the program is to end.
bool RunStartup();

// Closes the servers, the local database and every other open database of
// the engine, leaving no lock or log file beside them.
void CloseProgramDatabases();

// Ends the program (the login's refusal, a missing local database): the
// databases close first, then the event loop ends. Tests replace the ending
// with a function of their own.
void EndProgram();
void SetProgramEnd(std::function<void()> end);

} // namespace kalvor
