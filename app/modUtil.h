// Small system utilities of the forms layer.
#pragma once

#include <QString>

class QWidget;

namespace kalvor {

// The workstation's name, as the status bar and the audit columns show it.
QString ComputerName();

// The system's major version as the sizing code reads it: 10 on this system
// (no adjustment of form heights).
int WindowsVersion();
// The system's name and version, for the About box.
QString SystemNameAndVersion();

// Whether a well-known web address answers, within a short time-out.
bool InternetAvailable(int timeoutMs = 1500);

// Every text box of the form gets an empty text; other controls are untouched.
void ClearTextBoxes(QWidget* form);

// The keystrokes the forms send: "{TAB}" moves the focus to the next field.
void SendKeysShell(const QString& keys, bool wait = false);

} // namespace kalvor
