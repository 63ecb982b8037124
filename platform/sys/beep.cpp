/*
 * Keeps one process-wide handler that Beep() calls, or rings the terminal when it is empty.
 */
#include "platform/sys/beep.h"

#include <cstdio>

namespace kalvor
{

namespace
{
BeepHandler& handler()
{
    static BeepHandler h;
    return h;
}
} // namespace

BeepHandler SetBeepHandler(BeepHandler h)
{
    BeepHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void Beep()
{
    if (handler()) {
        handler()();
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

BeepCounter::BeepCounter()
{
    m_previous = SetBeepHandler([this] { ++m_count; });
}

// Nested counters must end in reverse order, since each puts back the handler it found.
BeepCounter::~BeepCounter() { SetBeepHandler(std::move(m_previous)); }

} // namespace kalvor
