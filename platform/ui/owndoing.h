// Whose doing a change on screen is. What the user's own input does to the
// widget it was given to is seen at once, as they make it: the list their
// wheel, scroll bar, keys or find box moved, the window or box they closed.
// What the program does on its own account, a command's load included,
// needs the reading time.
#pragma once

class QAbstractItemView;
class QWidget;

namespace kalvor::ui
{

// The control steers the list: what the user types into it moves the list
// (a find box). Forgotten when the control goes.
void SteersList(QWidget* control, QAbstractItemView* list);

// Whether input given to `reached` acts on the list itself: its rows, its
// scroll bars, the list, or a control that steers it.
bool GivenToList(const QWidget* reached, const QAbstractItemView* list);

// Whether input given to `reached` was given inside `window` (a top-level
// window, or a child window of the work area).
bool GivenInside(const QWidget* reached, const QWidget* window);

} // namespace kalvor::ui
