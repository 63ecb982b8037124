#include "platform/ui/inputclock.h"

#include <QElapsedTimer>

namespace kalvor::ui
{

namespace
{

// A stamp that would have the input made this long after its reading is not
// on the clock learned so far.
constexpr qint64 kImplausibleMs = 1000;
constexpr quint64 kWrap = quint64(1) << 32;

} // namespace

qint64 ProgramMs()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

qint64 InputClock::MadeAt(quint64 stamp, qint64 readAt)
{
    if (stamp == 0) return readAt;
    // The server's 32-bit milliseconds start again from zero after 49 days.
    if (stamp < kWrap && m_learned && stamp < m_last && m_last - stamp > kWrap / 2) ++m_wraps;
    const quint64 whole = stamp < kWrap ? stamp + m_wraps * kWrap : stamp;
    const qint64 gap = readAt - qint64(whole);
    if (!m_learned) {
        m_learned = true;
        m_offset = gap;
    } else if (gap < m_offset - kImplausibleMs) {
        return readAt;
    } else if (gap < m_offset) {
        m_offset = gap;
    }
    if (stamp < kWrap) m_last = stamp;
    return std::min(readAt, qint64(whole) + m_offset);
}

} // namespace kalvor::ui
