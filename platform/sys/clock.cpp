/*
 * Answers the time from one process-wide override while that is valid, else from the system clock.
 */
#include "platform/sys/clock.h"

namespace kalvor
{
namespace
{
QDateTime g_fixed; // invalid: the system clock
}

QDateTime CurrentDateTime()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Today()
{
    // Goes through CurrentDateTime(), so a fixed clock fixes the date too.
    return CurrentDateTime().date();
}

void SetClockForTests(const QDateTime& fixed)
{
    g_fixed = fixed;
}

FixedClock::FixedClock(const QDateTime& at) : m_previous(g_fixed)
{
    g_fixed = at;
}

FixedClock::~FixedClock()
{
    g_fixed = m_previous;
}

} // namespace kalvor
