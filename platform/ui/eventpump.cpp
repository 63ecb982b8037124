#include "platform/ui/eventpump.h"

#include "platform/sys/pendingevents.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qeventpoint_p.h>
#include <QtGui/private/qguiapplication_p.h>

#include <deque>
#include <utility>
#include <vector>

namespace kalvor::ui
{

namespace
{

// How often an event kept for a window that a box covers asks again.
constexpr int kBlockedRetryMs = 20;

bool IsHeldType(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    case QEvent::MouseMove:
        // A drag belongs with its press; a plain move only hovers.
        return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

bool IsKey(const QEvent* e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
}

QWidget* WidgetOfWindow(const QWindow* window)
{
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

QWindow* WindowOf(QObject* o)
{
    if (!o) return nullptr;
    if (o->isWindowType()) return static_cast<QWindow*>(o);
    if (o->isWidgetType()) return static_cast<QWidget*>(o)->window()->windowHandle();
    return nullptr;
}

// The widget an event aimed at a window reaches: the one under the pointer,
// or the one with the focus.
QWidget* WidgetReached(QObject* o, const QEvent* e)
{
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
    if (IsKey(e) || e->type() == QEvent::InputMethod) return QApplication::focusWidget();
    QWidget* top = WidgetOfWindow(static_cast<QWindow*>(o));
    if (!top) return nullptr;
    if (e->isSinglePointEvent()) {
        const QPoint at = static_cast<const QSinglePointEvent*>(e)->position().toPoint();
        if (QWidget* child = top->childAt(at)) return child;
    }
    return top;
}

// Whether o belongs to the window top or to a window of its own over it (a
// combo's list in a dialog).
bool Within(QObject* o, QWidget* top)
{
    if (!o || !top) return false;
    if (o->isWindowType()) {
        for (QWindow* w = static_cast<QWindow*>(o); w; w = w->transientParent())
            if (w == top->windowHandle()) return true;
        o = WidgetOfWindow(static_cast<QWindow*>(o));
        if (!o) return false;
    }
    if (!o->isWidgetType()) return false;
    for (QWidget* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
        if (w == top) return true;
    return false;
}

// A copy of the event as it is now. The points of a pointer event share
// their data with the device's, which the next move overwrites: the copy's
// are its own.
std::unique_ptr<QEvent> Copy(const QEvent* e)
{
    std::unique_ptr<QEvent> copy(e->clone());
    if (copy->isPointerEvent()) {
        auto* pointer = static_cast<QPointerEvent*>(copy.get());
        for (qsizetype i = 0; i < pointer->pointCount(); ++i)
            QMutableEventPoint::detach(pointer->point(i));
    }
    return copy;
}

bool Shown(QObject* o)
{
    if (!o) return false;
    if (o->isWindowType()) return static_cast<QWindow*>(o)->isVisible();
    return o->isWidgetType() && static_cast<QWidget*>(o)->isVisible();
}

bool Blocked(QObject* o)
{
    QWindow* w = WindowOf(o);
    return w && QGuiApplicationPrivate::instance() && QGuiApplicationPrivate::instance()->isWindowBlocked(w);
}

class InputHold : public QObject
{
public:
    static InputHold* Get()
    {
        // A program without widgets (a tool, a bench) has no user input to hold.
        static QPointer<InputHold> instance;
        if (!instance && qobject_cast<QApplication*>(QCoreApplication::instance()))
            instance = new InputHold(QCoreApplication::instance());
        return instance.data();
    }

    int Begin(std::initializer_list<QWidget*> keep)
    {
        if (m_scopes.empty()) {
            // First in the line of the application's filters, whoever came after.
            QCoreApplication::instance()->installEventFilter(this);
            m_modalAtStart = QApplication::activeModalWidget();
            m_popupAtStart = QApplication::activePopupWidget();
        }
        Scope s;
        s.token = ++m_lastToken;
        for (QWidget* w : keep)
            if (w) s.keep.emplace_back(w);
        m_scopes.push_back(std::move(s));
        return m_lastToken;
    }

    void End(int token)
    {
        for (auto it = m_scopes.begin(); it != m_scopes.end(); ++it) {
            if (it->token == token) {
                m_scopes.erase(it);
                break;
            }
        }
        if (m_scopes.empty()) {
            m_modalAtStart = nullptr;
            m_popupAtStart = nullptr;
            if (!m_held.empty()) postReplay();
        }
    }

    bool Busy() const { return !m_scopes.empty(); }
    int HeldCount() const { return int(m_held.size()); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool shortcut = e->type() == QEvent::ShortcutOverride;
        if (!shortcut && !IsHeldType(e)) return false;
        if (!o->isWidgetType() && !o->isWindowType()) return false;
        // What was kept for a window since closed is gone with it.
        while (!m_held.empty() && !m_held.front().receiver)
            m_held.pop_front();
        if (!holds(o, e)) return false;
        if (shortcut) {
            // Taken by the window: no shortcut acts now; its key press follows,
            // is kept, and finds its shortcut when it is handed on.
            e->accept();
            return true;
        }
        m_held.push_back(Held{QPointer<QObject>(o), Copy(e)});
        return true;
    }

private:
    explicit InputHold(QObject* parent) : QObject(parent) {}

    struct Scope {
        int token = 0;
        std::vector<QPointer<QWidget>> keep;
    };
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool holds(QObject* o, const QEvent* e) const
    {
        if (Busy()) {
            if (openedByTheWork(o) || kept(o, e)) return false;
            return true;
        }
        // An event handed on, and what its handling sends on (the window's
        // event to the widget, a shortcut), acts now.
        if (m_replaying > 0) return false;
        if (m_held.empty()) return false;
        // In line behind what is kept; unless what is kept waits for a box
        // and this is for the box.
        if (Blocked(targetOf(m_held.front())) && !Blocked(o)) return false;
        return true;
    }

    bool openedByTheWork(QObject* o) const
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup != m_popupAtStart && Within(o, popup)) return true;
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_modalAtStart && Within(o, modal);
    }

    bool kept(QObject* o, const QEvent* e) const
    {
        QWidget* reached = nullptr;
        bool asked = false;
        for (const Scope& s : m_scopes) {
            for (const QPointer<QWidget>& k : s.keep) {
                if (!k) continue;
                if (!asked) {
                    reached = WidgetReached(o, e);
                    asked = true;
                }
                if (reached && (reached == k || k->isAncestorOf(reached))) return true;
            }
        }
        return false;
    }

    // A key goes to the window with the focus when it is handed on, as a key
    // typed ahead does; anything else to where it was aimed.
    static QObject* targetOf(const Held& h)
    {
        QObject* to = h.receiver.data();
        if (to && to->isWindowType() && IsKey(h.event.get()))
            if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
        return to;
    }

    void postReplay()
    {
        if (m_replayPosted) return;
        m_replayPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_replayPosted = false;
                replayOne();
            },
            Qt::QueuedConnection);
    }

    void retryLater()
    {
        if (m_retryArmed) return;
        m_retryArmed = true;
        QTimer::singleShot(kBlockedRetryMs, this, [this] {
            m_retryArmed = false;
            replayOne();
        });
    }

    void replayOne()
    {
        // Busy again: the end of that work hands them on.
        if (Busy()) return;
        while (!m_held.empty() && !m_held.front().receiver)
            m_held.pop_front();
        if (m_held.empty()) return;
        QObject* to = targetOf(m_held.front());
        if (!Shown(to)) {
            // The window closed meanwhile: nobody can click what is not shown.
            m_held.pop_front();
            postReplay();
            return;
        }
        if (Blocked(to)) {
            retryLater();
            return;
        }
        const std::unique_ptr<QEvent> event = std::move(m_held.front().event);
        m_held.pop_front();
        // The next one goes from whatever loop runs next, a box this one
        // opens included.
        if (!m_held.empty()) postReplay();
        struct Replaying {
            int& depth;
            explicit Replaying(int& d) : depth(d) { ++depth; }
            ~Replaying() { --depth; }
        } replaying(m_replaying);
        if (IsKey(event.get())) {
            // Not spontaneous, so the key's shortcut is looked for first.
            QCoreApplication::sendEvent(to, event.get());
        } else {
            // As it came: a click still gives the focus, a wheel still goes
            // up to the parents.
            QCoreApplication::instance()->notify(to, event.get());
        }
    }

    std::vector<Scope> m_scopes;
    int m_lastToken = 0;
    QPointer<QWidget> m_modalAtStart;
    QPointer<QWidget> m_popupAtStart;
    std::deque<Held> m_held;
    int m_replaying = 0;
    bool m_replayPosted = false;
    bool m_retryArmed = false;
};

// The operating-system stand-ins (an echo waited for) let events run here too.
[[maybe_unused]] const bool g_pumpInstalled = [] {
    sys::SetEventPump([] { LetEventsRun(); });
    return true;
}();

} // namespace

Busy::Busy() : Busy({}) {}

Busy::Busy(std::initializer_list<QWidget*> keepInput)
{
    InputHold* hold = InputHold::Get();
    m_token = hold ? hold->Begin(keepInput) : 0;
}

Busy::~Busy()
{
    if (m_token == 0) return;
    if (InputHold* hold = InputHold::Get()) hold->End(m_token);
}

void LetEventsRun(std::initializer_list<QWidget*> keepInput)
{
    if (!QCoreApplication::instance()) return;
    const Busy busy(keepInput);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool IsBusy()
{
    InputHold* hold = InputHold::Get();
    return hold && hold->Busy();
}

int HeldInputCount()
{
    InputHold* hold = InputHold::Get();
    return hold ? hold->HeldCount() : 0;
}

struct WaitLoop::Impl {
    QEventLoop loop;
    bool quit = false;
};

WaitLoop::WaitLoop() : d(std::make_unique<Impl>()) {}

WaitLoop::~WaitLoop() = default;

bool WaitLoop::Run(int milliseconds)
{
    if (d->quit) return true;
    const Busy busy;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &d->loop, &QEventLoop::quit);
    timer.start(std::max(0, milliseconds));
    d->loop.exec();
    return d->quit;
}

void WaitLoop::Quit()
{
    d->quit = true;
    d->loop.quit();
}

} // namespace kalvor::ui
