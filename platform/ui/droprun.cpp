#include "platform/ui/droprun.h"

#include "platform/ui/eventpump.h"

#include <algorithm>
#include <utility>

namespace kalvor::ui
{

namespace
{

// Key presses kept to find a run's start by.
constexpr size_t kTypedKept = 256;

} // namespace

void TypingRuns::Typed(qint64 made)
{
    m_typed.push_back(made);
    if (m_typed.size() > kTypedKept) m_typed.pop_front();
}

qint64 TypingRuns::RunStart(qint64 made) const
{
    auto it = std::upper_bound(m_typed.cbegin(), m_typed.cend(), made);
    qint64 start = made;
    while (it != m_typed.cbegin()) {
        --it;
        if (*it > start) continue;
        if (start - *it >= kReadingMs) break;
        start = *it;
    }
    return start;
}

bool DropRun::Takes(qint64 made, Input input)
{
    // Made before the drop (read late, after it): none of its doing.
    if (!m_any || made < m_at) return false;
    const bool key = input == Input::Key;
    if (made - m_at < kReadingMs) {
        if (key) m_runKey = std::max(m_runKey, made);
        return true;
    }
    if (key && m_runKey >= 0 && made - m_runKey < kReadingMs) {
        m_runKey = std::max(m_runKey, made);
        return true;
    }
    // The user saw that nothing happened and acts anew.
    if (!key || (m_runKey >= 0 && made > m_runKey)) m_runKey = -1;
    return false;
}

void DropRun::Dropped(qint64 made)
{
    m_any = true;
    m_at = made;
    m_runKey = -1;
    ++m_untold;
}

int DropRun::TakeUntold() { return std::exchange(m_untold, 0); }

} // namespace kalvor::ui
