#include "platform/ui/blockedkeys.h"

#include "platform/ui/keyroute.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstring>

namespace kalvor::ui
{

BlockedKeys::BlockedKeys(std::function<bool(QWindow*)> blocked, QObject* parent)
    : QObject(parent), m_blocked(std::move(blocked))
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return;
    m_connection = x11->connection();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedKeys::~BlockedKeys()
{
    if (m_connection && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

QWindow* BlockedKeys::windowOf(quint32 id) const
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && w->winId() == id) return w;
    return nullptr;
}

bool BlockedKeys::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = e->response_type & 0x7f;
    if (kind == XCB_FOCUS_IN) {
        // Here, not once Qt has read it: the keys typed after come behind.
        const auto* in = static_cast<const xcb_focus_in_event_t*>(message);
        if (!m_kept.empty()) focusMoved(windowOf(in->event));
        return false;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const QByteArray copy(static_cast<const char*>(message), sizeof(xcb_key_press_event_t));
    if (m_dialog && m_onTheirWay > 0 && key->event == m_dialog->winId()) {
        // One of those sent on, back: it goes its way. One typed since waits
        // its turn behind them.
        if (e->response_type & 0x80) {
            --m_onTheirWay;
            return false;
        }
        sendTo(m_dialog, copy);
        return true;
    }
    QWindow* window = windowOf(key->event);
    if (!window || !m_blocked(window)) return false;
    // Kept for where the key goes, until it has the window system's focus.
    QWindow* over = KeyGoesTo(window, true);
    if (!over || over == window) return false;
    if (m_dialog != over) m_kept.clear();
    m_dialog = over;
    m_kept.push_back(copy);
    return true;
}

void BlockedKeys::focusMoved(QWindow* now)
{
    if (m_kept.empty()) return;
    std::vector<QByteArray> kept;
    kept.swap(m_kept);
    // Come up, the dialog takes them; gone, or another window focused, they
    // go with it.
    if (!m_dialog || now != m_dialog) return;
    for (QByteArray& key : kept) sendTo(m_dialog, std::move(key));
}

void BlockedKeys::sendTo(QWindow* dialog, QByteArray key)
{
    auto* e = reinterpret_cast<xcb_key_press_event_t*>(key.data());
    const xcb_window_t id = xcb_window_t(dialog->winId());
    e->event = id;
    e->child = XCB_NONE;
    xcb_send_event(m_connection, false, id, XCB_EVENT_MASK_NO_EVENT, key.constData());
    xcb_flush(m_connection);
    ++m_onTheirWay;
}

} // namespace kalvor::ui
