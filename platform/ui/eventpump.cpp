#include "platform/ui/eventpump.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/pendingevents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qeventpoint_p.h>
#include <QtGui/private/qguiapplication_p.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace kalvor::ui
{

namespace
{

// The hand-on's own event: posted at low priority, so that what the work
// queued as it ended (a window's activation giving the focus to its find
// box) runs before the first key is handed on.
const QEvent::Type kHandOn = static_cast<QEvent::Type>(QEvent::registerEventType());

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

// Typed input: it acts where the focus is, not where the pointer is.
bool IsTyped(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    case QEvent::ContextMenu:
        return static_cast<const QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Mouse;
    default:
        return false;
    }
}

bool IsKey(const QEvent* e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
}

// The rest of a click: it goes wherever its press went.
bool FollowsPress(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseMove ||
           e->type() == QEvent::MouseButtonDblClick;
}

// The release that lets go of the last button ends the click.
bool EndsPress(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent*>(e)->buttons() == Qt::NoButton;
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

// Where a pointer event points, in its top-level widget's coordinates.
bool PointOf(QObject* o, const QEvent* e, QWidget** top, QPoint* at)
{
    QPoint local;
    if (e->isSinglePointEvent())
        local = static_cast<const QSinglePointEvent*>(e)->position().toPoint();
    else if (e->type() == QEvent::ContextMenu)
        local = static_cast<const QContextMenuEvent*>(e)->pos();
    else
        return false;
    if (o->isWindowType()) {
        *top = WidgetOfWindow(static_cast<QWindow*>(o));
        *at = local;
    } else if (o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        *top = w->window();
        *at = w->mapTo(*top, local);
    } else {
        return false;
    }
    return *top != nullptr;
}

// The widget a pointer event meets at its point: the one the user sees there.
QWidget* WidgetUnder(QObject* o, const QEvent* e)
{
    QWidget* top = nullptr;
    QPoint at;
    if (!PointOf(o, e, &top, &at)) return o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    QWidget* child = top->childAt(at);
    return child ? child : top;
}

// The widget an event aimed at a window reaches: the one under the pointer,
// or the one with the focus.
QWidget* WidgetReached(QObject* o, const QEvent* e)
{
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
    if (IsTyped(e)) return QApplication::focusWidget();
    return WidgetUnder(o, e);
}

QStringList RowTexts(const QModelIndex& index)
{
    QStringList texts;
    const QAbstractItemModel* model = index.model();
    if (!model) return texts;
    const QModelIndex parent = index.parent();
    for (int c = 0; c < model->columnCount(parent); ++c)
        texts << model->index(index.row(), c, parent).data(Qt::DisplayRole).toString();
    return texts;
}

// What stood under the pointer when the user clicked: the widget and, in a
// list, the row.
struct Aim {
    QPointer<QWidget> widget;
    QPointer<QAbstractItemView> view;
    bool onRow = false;
    // Follows its row while the list moves rows; a list filled anew has none,
    // and the row's texts tell whether the same row stands there.
    QPersistentModelIndex row;
    QStringList texts;
};

Aim AimOf(QObject* o, const QEvent* e)
{
    Aim a;
    a.widget = WidgetUnder(o, e);
    if (!a.widget) return a;
    // Given to a widget that another covers there: not what the user sees.
    if (o->isWidgetType() && o != a.widget.data() && !static_cast<QWidget*>(o)->isAncestorOf(a.widget)) {
        a.widget = nullptr;
        return a;
    }
    auto* view = qobject_cast<QAbstractItemView*>(a.widget->parentWidget());
    if (!view || view->viewport() != a.widget) return a;
    a.view = view;
    QWidget* top = nullptr;
    QPoint at;
    if (!PointOf(o, e, &top, &at)) return a;
    const QModelIndex index = view->indexAt(a.widget->mapFrom(top, at));
    a.onRow = index.isValid();
    if (a.onRow) {
        a.row = index;
        a.texts = RowTexts(index);
    }
    return a;
}

// A click needs its row; a wheel turned over a list scrolls the list, not a
// row, and each of its turns moves the rows under the next.
bool SameAim(const Aim& then, const Aim& now, bool row)
{
    if (!then.widget || then.widget != now.widget) return false;
    if (!row || !then.view) return true;
    if (then.onRow != now.onRow) return false;
    if (!then.onRow) return true;
    const QModelIndex index = now.row;
    if (then.row.isValid())
        return index.model() == then.row.model() && index.row() == then.row.row() &&
               index.parent() == then.row.parent();
    return now.texts == then.texts;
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
            if (!m_held.empty()) postHandOn();
        }
    }

    bool Busy() const { return !m_scopes.empty(); }
    int HeldCount() const { return int(m_held.size()); }

    // A box opens: what the user made before it was there, for the windows it
    // covers, is dropped; they read the box and act anew. A release whose
    // press already acted stays, so that the control lets go.
    void DropCovered(QWindow* covered)
    {
        for (auto it = m_held.begin(); it != m_held.end();) {
            QWindow* w = WindowOf(it->receiver.data());
            const bool covers = !covered || !w || w == covered;
            if (covers && !FollowsPress(it->event.get())) {
                if (it->event->type() == QEvent::MouseButtonPress) m_droppedPresses.push_back(it->press);
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kHandOn) return QObject::event(e);
        m_handOnPosted = false;
        handOnOne();
        return true;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowBlocked) {
            if (o->isWindowType()) DropCovered(static_cast<QWindow*>(o));
            return false;
        }
        const bool shortcut = e->type() == QEvent::ShortcutOverride;
        if (!shortcut && !IsHeldType(e)) return false;
        if (!o->isWidgetType() && !o->isWindowType()) return false;
        // What was kept for a window since closed is gone with it.
        while (!m_held.empty() && !m_held.front().receiver)
            m_held.pop_front();
        if (!holds(o, e)) {
            if (!shortcut && m_replaying == 0) return passes(o, e);
            return false;
        }
        if (shortcut) {
            // Taken by the window: no shortcut acts now; its key press follows,
            // is kept, and finds its shortcut when it is handed on.
            e->accept();
            return true;
        }
        Held h;
        h.receiver = o;
        h.event = Copy(e);
        h.modal = QApplication::activeModalWidget();
        h.hadModal = h.modal != nullptr;
        h.popup = QApplication::activePopupWidget();
        h.hadPopup = h.popup != nullptr;
        if (e->type() == QEvent::MouseButtonPress) ++m_lastPress;
        h.press = m_lastPress;
        if (!IsTyped(e) && !FollowsPress(e)) h.aim = AimOf(o, e);
        m_held.push_back(std::move(h));
        return true;
    }

private:
    explicit InputHold(QObject* parent) : QObject(parent)
    {
        SetBoxOpensHook([] {
            InputHold* hold = Get();
            if (hold && QThread::currentThread() == hold->thread()) hold->DropCovered(nullptr);
        });
    }

    struct Scope {
        int token = 0;
        std::vector<QPointer<QWidget>> keep;
    };
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        // The box and the popup on screen when the user made it.
        QPointer<QWidget> modal;
        QPointer<QWidget> popup;
        bool hadModal = false;
        bool hadPopup = false;
        // The click it belongs to (a press and what follows it).
        int press = 0;
        Aim aim;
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
        // In line behind what is kept.
        return !m_held.empty();
    }

    // Live input acting now: the press is remembered so that its release
    // reaches the same control; the rest of a click that was dropped goes too.
    bool passes(QObject* o, const QEvent* e)
    {
        if (e->type() == QEvent::MouseButtonPress) {
            ++m_lastPress;
            m_pressed = WidgetReached(o, e);
            m_pressedClick = m_lastPress;
            return false;
        }
        if (!FollowsPress(e)) return false;
        const bool dropped = isDropped(m_lastPress);
        if (EndsPress(e)) forget(m_lastPress);
        return dropped;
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

    bool isDropped(int press) const
    {
        return std::find(m_droppedPresses.begin(), m_droppedPresses.end(), press) != m_droppedPresses.end();
    }

    void forget(int press)
    {
        m_droppedPresses.erase(std::remove(m_droppedPresses.begin(), m_droppedPresses.end(), press),
                               m_droppedPresses.end());
    }

    // Whether the input may still act: only on what was on screen when the
    // user made it, and on what the user aimed it at.
    bool stillAimed(const Held& h) const
    {
        QObject* to = h.receiver.data();
        // Nobody can click what is no longer shown.
        if (!Shown(to) || Blocked(to)) return false;
        // A box or a popup that came meanwhile was not there to be answered.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && (!h.hadModal || modal != h.modal) && !Within(to, modal)) return false;
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && (!h.hadPopup || popup != h.popup)) return false;
        if (IsTyped(h.event.get())) {
            // A key stays in the window it was typed in; in it, it goes to
            // the focus, as keys typed ahead do.
            if (to->isWindowType()) return QGuiApplication::focusWindow() == to;
            return true;
        }
        return SameAim(h.aim, AimOf(to, h.event.get()), h.event->type() != QEvent::Wheel);
    }

    void postHandOn()
    {
        if (m_handOnPosted) return;
        m_handOnPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kHandOn), Qt::LowEventPriority);
    }

    void handOnOne()
    {
        // Busy again: the end of that work hands them on.
        if (Busy()) return;
        while (!m_held.empty()) {
            Held h = std::move(m_held.front());
            m_held.pop_front();
            if (!h.receiver) continue;
            if (FollowsPress(h.event.get())) {
                finishPress(h);
                continue;
            }
            if (!stillAimed(h)) {
                if (h.event->type() == QEvent::MouseButtonPress) m_droppedPresses.push_back(h.press);
                continue;
            }
            // The next one goes from whatever loop runs next, a box this one
            // opens included.
            if (!m_held.empty()) postHandOn();
            deliver(h);
            return;
        }
    }

    // A press acts with the rest of its click, at once: no box can come
    // between them and leave the control pressed.
    void deliver(Held& h)
    {
        const bool press = h.event->type() == QEvent::MouseButtonPress;
        if (press) {
            m_pressed = h.aim.widget;
            m_pressedClick = h.press;
        }
        send(h.receiver.data(), h.event.get());
        while (press && !m_held.empty() && m_held.front().press == h.press && FollowsPress(m_held.front().event.get())) {
            Held rest = std::move(m_held.front());
            m_held.pop_front();
            finishPress(rest);
        }
    }

    // A release, drag or double click after its press: dropped with a press
    // that was dropped; otherwise it goes where the press went. Where a box
    // now covers the control, the release alone goes to the control, away
    // from it, so that it lets go without acting.
    void finishPress(Held& h)
    {
        const QEvent* e = h.event.get();
        const bool ends = EndsPress(e);
        if (isDropped(h.press)) {
            if (ends) forget(h.press);
            return;
        }
        QObject* to = h.receiver.data();
        if (to && Shown(to) && !Blocked(to)) {
            send(to, h.event.get());
            return;
        }
        if (!ends || !m_pressed || h.press != m_pressedClick) return;
        const auto* m = static_cast<const QMouseEvent*>(e);
        const QPointF away(-1, -1);
        QMouseEvent release(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away), m->button(), m->buttons(),
                            m->modifiers());
        send(m_pressed.data(), &release);
    }

    void send(QObject* to, QEvent* event)
    {
        struct Replaying {
            int& depth;
            explicit Replaying(int& d) : depth(d) { ++depth; }
            ~Replaying() { --depth; }
        } replaying(m_replaying);
        if (IsKey(event)) {
            // Not spontaneous, so the key's shortcut is looked for first.
            QCoreApplication::sendEvent(to, event);
        } else {
            // As it came: a click still gives the focus, a wheel still goes
            // up to the parents.
            QCoreApplication::instance()->notify(to, event);
        }
    }

    std::vector<Scope> m_scopes;
    int m_lastToken = 0;
    QPointer<QWidget> m_modalAtStart;
    QPointer<QWidget> m_popupAtStart;
    std::deque<Held> m_held;
    int m_replaying = 0;
    bool m_handOnPosted = false;
    // Clicks are numbered by their press; a dropped one's rest is dropped too.
    int m_lastPress = 0;
    std::vector<int> m_droppedPresses;
    // The control the last press that acted reached.
    QPointer<QWidget> m_pressed;
    int m_pressedClick = 0;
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
