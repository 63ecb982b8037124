// Whether a box's focus-out is the user leaving it for another control of
// its own window (Tab, a click, or the window moving the focus itself): the
// moment an entry box is checked. A box whose window loses the focus (a
// window opened from the ribbon clears it, a click in another window takes
// it) is not left; its check waits until the user is back and leaves it.
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace kalvor::ui
{

inline bool LeftForOwnControl(const QWidget* form, const QEvent* e)
{
    if (!form || !e || e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(e)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
        reason != Qt::OtherFocusReason)
        return false;
    // The application's focus widget is already the one the focus went to.
    const QWidget* to = QApplication::focusWidget();
    return to && form->isAncestorOf(to);
}

} // namespace kalvor::ui
