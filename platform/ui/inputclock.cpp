#include "platform/ui/inputclock.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace kalvor::ui
{

namespace
{

// A stamp that would have the input made this long after its reading is not
// on the clock learned so far; two such stamps this close agree.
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
        // The first gaps were read late, or this is another clock's stamp:
        // believed once a second agrees.
        if (!m_doubted || std::abs(gap - m_doubt) >= kImplausibleMs) {
            m_doubted = true;
            m_doubt = gap;
            return readAt;
        }
        m_doubted = false;
        m_offset = std::min(gap, m_doubt);
    } else if (gap < m_offset) {
        m_offset = gap;
    }
    if (stamp < kWrap) m_last = stamp;
    return std::min(readAt, qint64(whole) + m_offset);
}

bool InputClock::AskTheServer()
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t root = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && root.rem; ++i) xcb_screen_next(&root);
    bool told = false;
    quint32 time = 0;
    if (root.rem) {
        // A property changed on a window of its own: the server's notice of
        // it carries the server's time.
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
            told = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            if (told) time = reinterpret_cast<const xcb_property_notify_event_t*>(e)->time;
            std::free(e);
            if (told) break;
        }
    }
    const qint64 readAt = ProgramMs();
    xcb_disconnect(c);
    if (told) MadeAt(time, readAt);
    return told;
}

} // namespace kalvor::ui
