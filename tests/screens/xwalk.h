// The user's hand in the program's windows on a display with a window
// manager: a click through the X server, and the moment the server and the
// program take to settle after it.
#pragma once

#include "tests/common/xsession.h"
#include "tests/screens/programwalk.h"

namespace kalvor::test {

inline void Settle()
{
    XSession::settle(200);
    Flush();
}

inline void Click(QWidget* w)
{
    ASSERT_TRUE(w && w->isVisible() && w->isEnabled());
    XSession::click(w);
    Settle();
}

} // namespace kalvor::test
