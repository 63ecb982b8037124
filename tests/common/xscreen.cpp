/*
 * Reads the root window's pixels and counts the bells over an Xlib connection of its own. The
 * constructor opens the display and asks for XKB bell events. pixels() fetches its image on
 * demand, while bells() and lastBellAt() first drain the event queue through hear(), which updates
 * the count and time they return.
 */
#include "tests/common/xscreen.h"

#include "tests/common/hand.h"

// Xlib's macros (Bool, Status) would break Qt's headers: it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kalvor::test {
namespace {

Display* D(void* d) { return static_cast<Display*>(d); }

// A window may go between reading it and asking about it.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

XScreen::XScreen(const QByteArray& display)
{
    Display* d = XOpenDisplay(display.constData());
    if (!d) return;
    // Xlib keeps one handler for the whole process, and its default one ends the program on an
    // error.
    XSetErrorHandler(ignoreXErrors);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(d, &opcode, &m_xkbEvent, &error, &major, &minor))
        XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    else
        m_xkbEvent = -1;
    XSync(d, False);
    m_display = d;
}

XScreen::~XScreen()
{
    if (m_display) XCloseDisplay(D(m_display));
}

QByteArray XScreen::pixels(QRect global)
{
    if (!m_display) return {};
    Display* d = D(m_display);
    const int screen = DefaultScreen(d);
    const QRect r = global & QRect(0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen));
    if (r.isEmpty()) return {};
    XImage* img = XGetImage(d, DefaultRootWindow(d), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()),
                            AllPlanes, ZPixmap);
    if (!img) return {};
    // Copies the data, which XDestroyImage frees.
    QByteArray bytes(img->data, qsizetype(img->bytes_per_line) * img->height);
    XDestroyImage(img);
    return bytes;
}

void XScreen::hear()
{
    if (!m_display || m_xkbEvent < 0) return;
    Display* d = D(m_display);
    // The round trip brings in events the server has already sent, so XPending sees them.
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == m_xkbEvent && reinterpret_cast<XkbAnyEvent*>(&e)->xkb_type == XkbBellNotify) {
            ++m_bells;
            // The time of draining the queue, not of the ring itself.
            m_lastBell = Hand::Now();
        }
    }
}

int XScreen::bells()
{
    hear();
    return m_bells;
}

qint64 XScreen::lastBellAt()
{
    hear();
    return m_lastBell;
}

} // namespace kalvor::test
