// The one error report: a log entry in the program folder and a stop box that
// carries the program's version and asks the user to tell the administrator.
#pragma once

#include <QString>

namespace kalvor {

// Never raises; a log that cannot be written costs only the log entry.
void ReportError(const QString& module, const QString& procedure, int number,
                 const QString& description);

// The error log: program folder + "\Erori.log".
QString ErrorLogPath();

// "Eroare! Versiune program:  16. 4.0001" for version 16.4.1.
QString ErrorBoxTitle();

} // namespace kalvor
