#include "platform/ui/blockedkeys.h"

#include "platform/ui/keyroute.h"
#include "platform/ui/objectkind.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>

#include <xcb/xcb.h>

#include <algorithm>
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

namespace
{

constexpr size_t kGivenWatched = 64;

// Whether Qt's key event is the window system's key: the same key, press or
// release, with the same server time.
bool Same(const QKeyEvent* k, const QByteArray& native)
{
    const auto* x = reinterpret_cast<const xcb_key_press_event_t*>(native.constData());
    const bool press = (x->response_type & 0x7f) == XCB_KEY_PRESS;
    return k->nativeScanCode() == x->detail && k->timestamp() == x->time &&
           press == (k->type() != QEvent::KeyRelease);
}

} // namespace

void BlockedKeys::Seen(QObject* o, const QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowBlocked:
        if (QWindow* window = AsWindow(o)) windowBlocked(window);
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Delivered: it and any given on before it are through.
        if (!e->spontaneous() || m_given.empty() || !AsWindow(o)) break;
        const auto* k = static_cast<const QKeyEvent*>(e);
        const auto it = std::find_if(m_given.begin(), m_given.end(),
                                     [k](const Given& g) { return Same(k, g.key); });
        if (it != m_given.end()) m_given.erase(m_given.begin(), it + 1);
        break;
    }
    default:
        break;
    }
}

// Qt delivers nothing more to a blocked window: what it has of the keys given
// on there is the dialog's, read before any it keeps from now on.
void BlockedKeys::windowBlocked(QWindow* window)
{
    std::vector<QByteArray> late;
    QSet<quint8> pressed;
    for (auto it = m_given.begin(); it != m_given.end();) {
        if (it->window == window) {
            // A release whose press went before stays where its press went.
            const auto* x = reinterpret_cast<const xcb_key_press_event_t*>(it->key.constData());
            if ((x->response_type & 0x7f) == XCB_KEY_PRESS) pressed.insert(x->detail);
            if (pressed.contains(x->detail)) late.push_back(std::move(it->key));
            it = m_given.erase(it);
        } else {
            ++it;
        }
    }
    QWindow* over = KeyGoesTo(window, true);
    if (!over || over == window) return;
    for (auto key = late.rbegin(); key != late.rend(); ++key) keep(over, std::move(*key), true);
}

void BlockedKeys::keep(QWindow* over, QByteArray key, bool ahead)
{
    if (m_dialog != over) {
        m_kept.clear();
        m_onTheirWay = 0;
    }
    m_dialog = over;
    m_kept.insert(ahead ? m_kept.begin() : m_kept.end(), std::move(key));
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
    if (!window) return false;
    if (!m_blocked(window)) {
        // Watched until Qt delivers it; a long run of them is long through.
        if (m_given.size() >= kGivenWatched) m_given.pop_front();
        m_given.push_back({copy, window});
        return false;
    }
    // Kept for where the key goes, until it has the window system's focus.
    QWindow* over = KeyGoesTo(window, true);
    if (!over || over == window) return false;
    keep(over, copy, false);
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
