// The one clock of the program: Date() and Now() of the runtime, the Jet
// functions Date, Now and Time, and every window's "today" read it. Tests fix
// it so that defaults such as the current month can be checked.
#pragma once

#include <QDate>
#include <QDateTime>

namespace kalvor
{

// The workstation's local time, or the time a test fixed.
QDateTime CurrentDateTime();
QDate Today();

// Fixes the clock at a time (an invalid one lets the system clock run again).
void SetClockForTests(const QDateTime& fixed);

// Fixes the clock while it lives, then gives back the one it found.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& at);
    explicit FixedClock(const QDate& day) : FixedClock(QDateTime(day, QTime(12, 0))) {}
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    QDateTime m_previous;
};

} // namespace kalvor
