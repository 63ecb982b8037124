/*
 * Picks the window for a key from the popup, modal and focus widgets of the moment, falling back
 * to the given one.
 */
#include "platform/ui/keyroute.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace kalvor::ui
{

QWindow* KeyGoesTo(QWindow* given, bool givenBlocked)
{
    if (!given || QApplication::activePopupWidget()) return given;
    QWidget* to = givenBlocked ? QApplication::activeModalWidget() : QApplication::focusWidget();
    QWindow* window = to ? to->window()->windowHandle() : nullptr;
    return window ? window : given;
}

} // namespace kalvor::ui
