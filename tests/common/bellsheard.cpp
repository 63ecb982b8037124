/*
 * Opens a separate X connection, subscribes it to the keyboard extension's bell events and tallies
 * them on request; if any step of the setup fails, the count stays 0.
 */
#include "tests/common/bellsheard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace
{

Display* Of(void* d) { return static_cast<Display*>(d); }

} // namespace

BellsHeard::BellsHeard()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &m_xkbEvent, &error, &major, &minor) ||
        !XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        XCloseDisplay(d);
        return;
    }
    // Makes sure the server has handled the subscription before the constructor returns, so no
    // later ring is missed.
    XSync(d, False);
    m_display = d;
}

BellsHeard::~BellsHeard()
{
    if (m_display) XCloseDisplay(Of(m_display));
}

int BellsHeard::count()
{
    if (!m_display) return 0;
    Display* d = Of(m_display);
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == m_xkbEvent && reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify) ++m_count;
    }
    return m_count;
}
