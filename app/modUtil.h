// Small system utilities of the forms layer.
#pragma once

#include <QString>

class QWidget;

namespace kalvor::db {
class Recordset;
}

namespace kalvor {

// The workstation's name, as the status bar and the audit columns show it.
QString ComputerName();

// The system's major version as the sizing code reads it: 10 on this system
// (no adjustment of form heights).
int WindowsVersion();
// The system's name and version, for the About box.
QString SystemNameAndVersion();

// The well-known web address the internet check connects to.
inline constexpr const char* InternetCheckHost = "www.google.com";
inline constexpr quint16 InternetCheckPort = 80;

// Whether a well-known web address answers, within a short time-out.
bool InternetAvailable(int timeoutMs = 1500);

// Every text box of the form gets an empty text; other controls are untouched.
void ClearTextBoxes(QWidget* form);

// The keystrokes the forms send: "{TAB}" moves the focus to the next field
// after `from` (by default the widget that has the focus).
void SendKeysShell(const QString& keys, bool wait = false, QWidget* from = nullptr);

// Whether the database file holds a table or a saved query of that name. A
// file that cannot be opened is reported in a box and answers False. The
// connect argument carries the file's password where it has one.
bool TableQueryExists(const QString& databasePath, const QString& name,
                      const QString& connect = {});

// Whether the recordset has a field of that name (letter case aside).
bool FieldExists(const db::Recordset& rs, const QString& fieldName);

// Closes every open recordset and database of the engine; errors are ignored.
// Always False.
bool CloseAllDatabases();

} // namespace kalvor
