// Where a key the window system gave one of the program's windows goes. It
// is decided once, as the key is first seen, and the key goes there once: it
// is never sent again to another widget or window after its first receiver
// took or refused it, and its release goes where it went.
// - While a popup is open (a combo's list, a menu, a calendar, a completer)
//   the key is the popup's, as Qt gives it, even when the popup closes on
//   it before it is delivered.
// - Typed while a dialog came up over the window, it goes to the dialog.
// - Typed while a window the user opened came up, which has the focus but
//   not yet the window system's, it goes to that window.
// - Otherwise to the window it was given to.
#pragma once

class QWindow;

namespace kalvor::ui
{

// givenBlocked: a modal window blocks the window the key was given to.
QWindow* KeyGoesTo(QWindow* given, bool givenBlocked);

} // namespace kalvor::ui
