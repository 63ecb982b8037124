/*
 * Runs the installed pump, or else Qt's own event processing; with neither a pump nor an
 * application object it does nothing.
 */
#include "platform/sys/pendingevents.h"

#include <QCoreApplication>

namespace kalvor::sys
{

namespace
{
EventPump g_pump = nullptr;
}

void SetEventPump(EventPump pump) { g_pump = pump; }

void LetPendingEventsRun()
{
    if (g_pump)
        g_pump();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace kalvor::sys
