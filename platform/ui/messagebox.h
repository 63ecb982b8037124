// Shows the message service's boxes as real windows.
#pragma once

#include "platform/sys/msgbox.h"

class QWidget;

namespace kalvor::ui {

// Installs the QMessageBox-backed handler. Boxes are owned by the active
// window, or by `owner` when it is set.
void InstallMessageBoxes(QWidget* owner = nullptr);

// Shows one box and answers the result id of the button pressed
// (Esc answers Cancel when the box has it, else the only button).
int ExecMessageBox(const MessageBoxRequest& request, QWidget* owner);

} // namespace kalvor::ui
