// The one error report: a log entry in the program folder and a stop box that
// carries the program's version and asks the user to tell the administrator.
#pragma once

#include <QString>

#include <functional>

namespace kalvor {

// Goes through the reporter installed with ui::SetErrorReporter, as a trapped
// error does, so that whoever watches the program's errors sees every box;
// with none installed it is ShowErrorReport itself. Never raises.
void ReportError(const QString& module, const QString& procedure, int number,
                 const QString& description);

// What the program installs as its reporter: the log entry and the stop box.
// Never raises; a log that cannot be written costs only the log entry.
void ShowErrorReport(const QString& module, const QString& procedure, int number,
                     const QString& description);

// The error log: program folder + "\Erori.log".
QString ErrorLogPath();

// "Eroare! Versiune program:  16. 4.0001" for version 16.4.1.
QString ErrorBoxTitle();

// A save, update or delete that touched no row because the record was
// changed (3197, by another workstation) or deleted (3167, here or there)
// meanwhile: the box that says which, naming the record ("Utilizatorul
// ION"). The editor stays open with what was typed.
void StaleWriteBox(const QString& record, int number);
// Whether an engine error is such a write: the record deleted (3167) or
// changed (3197) meanwhile.
bool IsStaleWrite(int number);

// A save asked for with nothing to save under: the editor holds no rows of
// its register's (the default reason: the register was gone), or the
// register handed no kind of record. The box says so; the editor stays open
// with what was typed. An editor that holds its record saves it even after
// the register closed.
void NothingToSaveBox(const QString& why = {});

// Runs a write and answers whether it landed. `write` answers the rows it
// touched; none, or the engine's stale-write errors, is the stale-write
// box; any other error goes to the error report under module and procedure.
bool GuardedWrite(const QString& module, const QString& procedure, const QString& record,
                  const std::function<long()>& write);

} // namespace kalvor
