// What the user typed and clicked while the program worked is handed on by
// the event loop once the work is done: the tests let that loop run until
// nothing waits any more, as the program's own loop would.
#pragma once

#include "platform/ui/eventpump.h"

#include <QCoreApplication>
#include <QTest>

namespace kalvor::test {

inline void HandOnHeldInput()
{
    // An event kept for a window a box covers asks again every few
    // milliseconds; a few seconds is far beyond any test's box.
    // What was posted arrives first, and may be kept on its way.
    QCoreApplication::processEvents();
    for (int i = 0; i < 2000 && (ui::HeldInputCount() > 0 || ui::IsBusy()); ++i)
        QTest::qWait(1);
    QCoreApplication::processEvents();
}

} // namespace kalvor::test
