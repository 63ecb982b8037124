// Shows the message service's boxes as real windows.
#pragma once

#include "platform/sys/msgbox.h"

#include <QIcon>

class QWidget;

namespace kalvor::ui {

// Installs the QMessageBox-backed handler. Boxes are owned by the active
// window, or by `owner` when it is set. Beeps sound through the desktop too.
void InstallMessageBoxes(QWidget* owner = nullptr);

// Shows one box and answers the result id of the button pressed. Esc, and a
// box whose loop ended without an answer, answer its escapeResult().
int ExecMessageBox(const MessageBoxRequest& request, QWidget* owner);

// A box of a form: owned by it, with the form's own picture (its window icon,
// or the picture given) as the box's icon and in its title bar. The buttons
// and the default come from the style bits; an icon bit is used only when the
// form has no picture.
int FormMsgBox(QWidget* form, const QString& prompt, int style = vbOKOnly,
               const QString& title = {}, const QIcon& picture = {});

} // namespace kalvor::ui
