// A panel that shows the current row of a list and lets events run while it
// fills (a call to a server, a repaint) can be entered again by the next
// row change before it is done: a key typed meanwhile moves the list, and
// the new row's load runs inside the old one. Each load takes a ticket; once
// the ticket is no longer the newest, the load stops where it stands and
// leaves the panel to the newer one, so it never ends with its own row's
// data over another row's.
#pragma once

#include <cstdint>

namespace kalvor::ui {

class RowLoads
{
public:
    class Ticket
    {
    public:
        // No load began since this one (and none was cancelled).
        bool Current() const { return m_loads->m_newest == m_number; }

    private:
        friend class RowLoads;
        Ticket(const RowLoads* loads, std::uint64_t number) : m_loads(loads), m_number(number) {}
        const RowLoads* m_loads;
        std::uint64_t m_number;
    };

    // A new load: those under way are stale from now on.
    Ticket Begin() { return Ticket(this, ++m_newest); }
    // Every load under way is stale (the window is closing, the list is gone).
    void Cancel() { ++m_newest; }

private:
    std::uint64_t m_newest = 0;
};

} // namespace kalvor::ui
