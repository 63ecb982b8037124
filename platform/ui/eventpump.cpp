#include "platform/ui/eventpump.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/pendingevents.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPersistentModelIndex>
#include <QResizeEvent>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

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

bool IsUserInput(const QEvent* e)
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

bool IsMouse(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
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

// Where a pointer event points, in the receiver's coordinates, and on the
// screen.
struct Place {
    QPointF local;
    QPointF scene;
    QPointF global;
};

Place PlaceOf(const QEvent* e)
{
    if (e->isSinglePointEvent()) {
        const auto* p = static_cast<const QSinglePointEvent*>(e);
        return {p->position(), p->scenePosition(), p->globalPosition()};
    }
    if (e->type() == QEvent::ContextMenu) {
        const auto* c = static_cast<const QContextMenuEvent*>(e);
        return {QPointF(c->pos()), QPointF(c->pos()), QPointF(c->globalPos())};
    }
    return {};
}

// The point in its top-level widget's coordinates.
bool PointIn(QObject* o, QPointF local, QWidget** top, QPoint* at)
{
    if (o->isWindowType()) {
        *top = WidgetOfWindow(static_cast<QWindow*>(o));
        *at = local.toPoint();
    } else if (o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        *top = w->window();
        *at = w->mapTo(*top, local.toPoint());
    } else {
        return false;
    }
    return *top != nullptr;
}

// The widget the user sees at the point.
QWidget* WidgetUnder(QObject* o, QPointF local)
{
    QWidget* top = nullptr;
    QPoint at;
    if (!PointIn(o, local, &top, &at)) return o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    QWidget* child = top->childAt(at);
    return child ? child : top;
}

// The widget an event aimed at a window reaches: the one under the pointer,
// or the one with the focus.
QWidget* WidgetReached(QObject* o, const QEvent* e)
{
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
    if (IsTyped(e)) return QApplication::focusWidget();
    return WidgetUnder(o, PlaceOf(e).local);
}

// The window of one act of the user's: the child window of the work area a
// widget stands in, else its top-level window.
QWidget* ActWindow(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) return w;
    return nullptr;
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

// Where a widget stands on the screen.
QRect ScreenRect(const QWidget* w)
{
    if (w->isWindow()) return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What stood under the pointer when the user clicked: the widget and, in a
// list, the record.
struct Aim {
    QPointer<QWidget> widget;
    QPointer<QAbstractItemView> view;
    bool onRow = false;
    // Follows its row while the list moves rows; the row's texts tell
    // whether the record there is the same (a list rewritten in place keeps
    // its rows' places).
    QPersistentModelIndex row;
    QStringList texts;
};

// withRecord: a click needs its record; a wheel turned over a list scrolls
// the list, not a row.
Aim AimOf(QObject* o, QPointF local, bool withRecord)
{
    Aim a;
    a.widget = WidgetUnder(o, local);
    if (!a.widget) return a;
    // Given to a widget that another covers there: not what the user sees.
    if (o->isWidgetType() && o != a.widget.data() && !static_cast<QWidget*>(o)->isAncestorOf(a.widget)) {
        a.widget = nullptr;
        return a;
    }
    if (!withRecord) return a;
    auto* view = qobject_cast<QAbstractItemView*>(a.widget->parentWidget());
    if (!view || view->viewport() != a.widget) return a;
    a.view = view;
    QWidget* top = nullptr;
    QPoint at;
    if (!PointIn(o, local, &top, &at)) return a;
    const QModelIndex index = view->indexAt(a.widget->mapFrom(top, at));
    a.onRow = index.isValid();
    if (a.onRow) {
        a.row = index;
        a.texts = RowTexts(index);
    }
    return a;
}

bool SameAim(const Aim& then, const Aim& now)
{
    if (!then.widget || then.widget != now.widget) return false;
    if (!then.view) return true;
    if (then.onRow != now.onRow) return false;
    if (!then.onRow) return true;
    if (then.row.isValid()) {
        const QModelIndex index = now.row;
        if (index.model() != then.row.model() || index.row() != then.row.row() || index.parent() != then.row.parent())
            return false;
    }
    return now.texts == then.texts;
}

// A copy of an event, made anew at its hand-on from what it held when it was
// made: the points of a pointer event share their data with the device's,
// which the next move overwrites. It stays the window system's own input (a
// click still gives the focus).
template <class E> struct AsMade : E {
    template <class... A>
    explicit AsMade(const QEvent& made, A&&... args) : E(std::forward<A>(args)...)
    {
        QEvent::operator=(made);
        this->setTimestamp(static_cast<const QInputEvent&>(made).timestamp());
    }
};

bool Shown(QObject* o)
{
    if (!o) return false;
    if (o->isWindowType()) return static_cast<QWindow*>(o)->isVisible();
    return o->isWidgetType() && static_cast<QWidget*>(o)->isVisible();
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

class InputHold;

// Tells the hold when a list's records change.
class ModelWatch : public QObject
{
public:
    ModelWatch(QAbstractItemModel* model, InputHold* hold);
    // The record's count of changes it was at when the list first changed.
    int record = -1;
    quint64 firstChange = 0;
};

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

    int Begin(std::initializer_list<QWidget*> wayOut)
    {
        if (m_scopes.empty()) {
            // First in the line of the application's filters, whoever came after.
            QCoreApplication::instance()->installEventFilter(this);
            m_modalAtStart = QApplication::activeModalWidget();
            m_popupAtStart = QApplication::activePopupWidget();
            m_workPress = m_pressInFlight;
            // What is held from an earlier work is still judged from its start.
            if (m_held.empty()) startRecord();
        }
        Scope s;
        s.token = ++m_lastToken;
        for (QWidget* w : wayOut)
            if (w) s.wayOut.emplace_back(w);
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
            m_workPress = 0;
            if (!m_held.empty()) postHandOn();
        }
    }

    bool Working() const { return !m_scopes.empty(); }
    int HeldCount() const { return int(m_held.size()); }

    // A pump runs (LetEventsRun, a WaitLoop): what it reads is the user's.
    void Pump(int step) { m_pumps += step; }

    // The work lets events run: the rest of the click whose press started
    // it goes now, so that the control lets go (a scroll bar's arrow stops
    // stepping).
    void LetGoOfTheWorksPress()
    {
        if (m_workPress == 0) return;
        while (!m_held.empty() && m_held.front().press == m_workPress && FollowsPress(m_held.front().event.get())) {
            Held rest = std::move(m_held.front());
            m_held.pop_front();
            finishPress(rest);
        }
    }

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

    void ModelChanged(ModelWatch* watch)
    {
        if (!recording() || watch->record == m_record) return;
        watch->record = m_record;
        watch->firstChange = ++m_tick;
    }

    void Forget(const QAbstractItemModel* model) { m_watches.remove(model); }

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
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
            if (o->isWidgetType()) screenChanged(static_cast<QWidget*>(o), e);
            return false;
        case QEvent::EnabledChange:
            if (o->isWidgetType() && recording()) {
                auto* w = static_cast<QWidget*>(o);
                if (!m_enabledAtStart.contains(w)) m_enabledAtStart.insert(w, !w->isEnabled());
            }
            return false;
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            if (o->isWindowType()) windowBlocked(static_cast<QWindow*>(o), e->type() == QEvent::WindowBlocked);
            return false;
        default:
            break;
        }
        const bool shortcut = e->type() == QEvent::ShortcutOverride;
        if (!shortcut && !IsUserInput(e)) return false;
        if (!o->isWidgetType() && !o->isWindowType()) return false;
        // The event handed on now, and what its window sends on to its
        // widgets, acts.
        if (e == m_sending || derived(o)) return false;
        // What was held for a window since closed is gone with it.
        while (!m_held.empty() && !m_held.front().receiver)
            m_held.pop_front();
        if (unreadBox(o, e)) return drop(o, e);
        if (!holds(o, e)) return shortcut ? false : passes(o, e);
        if (shortcut) {
            // Taken by the window: no shortcut acts now; its key press follows,
            // is held, and finds its shortcut when it is handed on.
            e->accept();
            return true;
        }
        hold(o, e);
        return true;
    }

private:
    explicit InputHold(QObject* parent) : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
        SetBoxOpensHook([] {
            InputHold* hold = Get();
            if (hold && QThread::currentThread() == hold->thread()) hold->DropCovered(nullptr);
        });
    }

    struct Scope {
        int token = 0;
        std::vector<QPointer<QWidget>> wayOut;
    };
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        Place place;
        // The box and the popup on screen when the user made it.
        QPointer<QWidget> modal;
        QPointer<QWidget> popup;
        bool hadModal = false;
        bool hadPopup = false;
        // The click it belongs to (a press and what follows it).
        int press = 0;
        Aim aim;
        // The window of the user's act it is part of.
        QPointer<QWidget> act;
        // When it was read, among the lists' changes.
        quint64 read = 0;
    };
    // The last press that acted: where the second click of a double click
    // must land.
    struct Click {
        quint64 timestamp = 0;
        QPointF global;
        Qt::MouseButton button = Qt::NoButton;
        QPointer<QWidget> widget;
        bool valid = false;
    };

    bool recording() const { return Working() || !m_held.empty(); }

    // What changes on screen from the start of the work to the hand-on is
    // noted afresh.
    void startRecord()
    {
        ++m_record;
        m_changed.clear();
        m_enabledAtStart.clear();
        m_droppedActs.clear();
    }

    void note(QRect r)
    {
        if (r.isEmpty()) return;
        for (const QRect& c : m_changed)
            if (c.contains(r)) return;
        m_changed.erase(std::remove_if(m_changed.begin(), m_changed.end(), [&r](const QRect& c) { return r.contains(c); }),
                        m_changed.end());
        m_changed.push_back(r);
        // Many places apart: one rectangle over them all is still true.
        if (m_changed.size() > 256) {
            QRect all;
            for (const QRect& c : m_changed) all |= c;
            m_changed.assign(1, all);
        }
    }

    void screenChanged(QWidget* w, const QEvent* e)
    {
        if (e->type() == QEvent::Show) {
            if (auto* view = qobject_cast<QAbstractItemView*>(w)) watch(view->model());
            if (w->isWindow() && w->isModal() && w->windowHandle()) boxShown(w->windowHandle());
        }
        if (!recording() || w->window()->windowType() == Qt::ToolTip) return;
        switch (e->type()) {
        case QEvent::Move:
            if (!w->isVisible()) return;
            if (w->isWindow())
                note(QRect(static_cast<const QMoveEvent*>(e)->oldPos(), w->frameGeometry().size()));
            else if (w->parentWidget())
                note(QRect(w->parentWidget()->mapToGlobal(static_cast<const QMoveEvent*>(e)->oldPos()), w->size()));
            break;
        case QEvent::Resize:
            if (!w->isVisible()) return;
            note(QRect(ScreenRect(w).topLeft(), static_cast<const QResizeEvent*>(e)->oldSize()));
            break;
        default:
            break;
        }
        note(ScreenRect(w));
    }

    void watch(QAbstractItemModel* model)
    {
        if (model && !m_watches.contains(model)) m_watches.insert(model, new ModelWatch(model, this));
    }

    void windowBlocked(QWindow* w, bool blocked)
    {
        m_blocked.erase(std::remove_if(m_blocked.begin(), m_blocked.end(),
                                       [w](const QPointer<QWindow>& b) { return !b || b == w; }),
                        m_blocked.end());
        if (!blocked) return;
        m_blocked.emplace_back(w);
        DropCovered(w);
    }

    bool isBlocked(QObject* o) const
    {
        QWindow* w = WindowOf(o);
        return w && std::find(m_blocked.begin(), m_blocked.end(), w) != m_blocked.end();
    }

    void boxShown(QWindow* box)
    {
        m_boxes.erase(std::remove_if(m_boxes.begin(), m_boxes.end(),
                                     [box](const Box& b) { return !b.window || b.window == box; }),
                      m_boxes.end());
        Box b;
        b.window = box;
        b.since.start();
        m_boxes.push_back(std::move(b));
    }

    // What a widget gets while an event is delivered, from no loop of events
    // run since: the window's event sent on, a shortcut, a synthesised
    // release. Input that a loop run meanwhile reads is the user's own.
    bool derived(QObject* o) const
    {
        return m_delivering > 0 && o->isWidgetType() && m_pumps == m_sendingPumps &&
               QThread::currentThread()->loopLevel() == m_sendingLoop;
    }

    // Input the window system gives a box before anyone can have read it.
    bool unreadBox(QObject* o, const QEvent* e)
    {
        if (m_boxes.empty()) return false;
        QWindow* w = nullptr;
        if (o->isWindowType())
            w = static_cast<QWindow*>(o);
        else if (e->type() == QEvent::ShortcutOverride)
            w = WindowOf(o);
        if (!w) return false;
        for (auto it = m_boxes.begin(); it != m_boxes.end();) {
            if (!it->window || it->since.elapsed() >= kBoxReadingMs) {
                it = m_boxes.erase(it);
                continue;
            }
            if (it->window == w) return true;
            ++it;
        }
        return false;
    }

    // Input that acts nowhere: a press takes the rest of its click with it.
    bool drop(QObject* o, QEvent* e)
    {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            ++m_lastPress;
            m_droppedPresses.push_back(m_lastPress);
            if (o->isWindowType()) m_lastClick = Click();
            return true;
        }
        if (FollowsPress(e) && EndsPress(e)) {
            if (o->isWindowType() && m_down == m_lastPress) m_down = 0;
            forget(m_lastPress);
        }
        return true;
    }

    bool holds(QObject* o, const QEvent* e) const
    {
        if (Working()) {
            if (openedByTheWork(o) || takesInputAtOnce(o, e)) return false;
            // The rest of the click whose press started the work.
            if (FollowsPress(e) && o->isWindowType() && m_down != 0 && m_down == m_workPress) return false;
            return true;
        }
        // In line behind what is held.
        return !m_held.empty();
    }

    void hold(QObject* o, const QEvent* e)
    {
        Held h;
        h.receiver = o;
        h.event.reset(e->clone());
        h.place = PlaceOf(e);
        h.modal = QApplication::activeModalWidget();
        h.hadModal = h.modal != nullptr;
        h.popup = QApplication::activePopupWidget();
        h.hadPopup = h.popup != nullptr;
        if (e->type() == QEvent::MouseButtonPress) ++m_lastPress;
        h.press = m_lastPress;
        h.read = ++m_tick;
        if (IsTyped(e)) {
            h.act = ActWindow(WidgetReached(o, e));
        } else if (!FollowsPress(e)) {
            h.aim = AimOf(o, h.place.local, e->type() != QEvent::Wheel);
            h.act = ActWindow(h.aim.widget ? h.aim.widget.data() : WidgetReached(o, e));
        }
        m_held.push_back(std::move(h));
        if (!Working()) postHandOn();
    }

    // Live input acting now. A press from the window system is delivered
    // here, so that a work it starts knows its click; its release reaches
    // the same control; the rest of a click that was dropped goes too.
    bool passes(QObject* o, QEvent* e)
    {
        const bool fromWindow = o->isWindowType();
        if (e->type() == QEvent::MouseButtonPress) {
            if (fromWindow && secondClickElsewhere(o, e, PlaceOf(e))) return drop(o, e);
            ++m_lastPress;
            m_pressed = WidgetReached(o, e);
            m_pressedClick = m_lastPress;
            if (!fromWindow) return false;
            const auto* m = static_cast<const QMouseEvent*>(e);
            m_lastClick = {m->timestamp(), m->globalPosition(), m->button(), m_pressed, true};
            m_down = m_lastPress;
            deliverNow(o, e, m_lastPress);
            return true;
        }
        if (!FollowsPress(e)) return false;
        const bool dropped = isDropped(m_lastPress);
        if (EndsPress(e)) {
            forget(m_lastPress);
            if (fromWindow && m_down == m_lastPress) m_down = 0;
        }
        if (dropped) return true;
        if (!fromWindow) return false;
        deliverNow(o, e, 0);
        return true;
    }

    // A press from the window system that Qt will make the second click of a
    // double click: within the time and the distance of the last press that
    // acted, with the same button. It acts only on the widget that took the
    // first click, still under the pointer.
    bool secondClickElsewhere(QObject* o, const QEvent* e, const Place& p) const
    {
        if (!m_lastClick.valid) return false;
        const auto* m = static_cast<const QMouseEvent*>(e);
        const QStyleHints* hints = QGuiApplication::styleHints();
        if (m->button() != m_lastClick.button) return false;
        if (m->timestamp() < m_lastClick.timestamp ||
            m->timestamp() - m_lastClick.timestamp >= quint64(std::max(0, hints->mouseDoubleClickInterval())))
            return false;
        const QPointF moved = p.global - m_lastClick.global;
        const qreal distance = hints->mouseDoubleClickDistance();
        if (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance) return false;
        return !m_lastClick.widget || m_lastClick.widget != WidgetUnder(o, p.local);
    }

    bool openedByTheWork(QObject* o) const
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup != m_popupAtStart && Within(o, popup)) return true;
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_modalAtStart && Within(o, modal);
    }

    bool takesInputAtOnce(QObject* o, const QEvent* e) const
    {
        QWidget* reached = nullptr;
        bool asked = false;
        for (const Scope& s : m_scopes) {
            for (const QPointer<QWidget>& k : s.wayOut) {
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

    bool droppedAct(const Held& h) const
    {
        return h.act && std::find(m_droppedActs.begin(), m_droppedActs.end(), h.act) != m_droppedActs.end();
    }

    // Nothing changed under the pointer from the start of the work: no
    // widget came, went, moved or was raised there, and the widget there is
    // as enabled as it was.
    bool unchangedUnder(const Held& h, QWidget* under) const
    {
        const QPoint at = h.place.global.toPoint();
        for (const QRect& r : m_changed)
            if (r.contains(at)) return false;
        const auto it = m_enabledAtStart.constFind(under);
        return it == m_enabledAtStart.cend() || it.value() == under->isEnabled();
    }

    // The list under a click did not change before the click was read: the
    // record read with it is the one the user saw.
    bool listReadAsSeen(const Held& h) const
    {
        if (!h.aim.view) return true;
        const ModelWatch* w = m_watches.value(h.aim.view->model());
        return !w || w->record != m_record || w->firstChange > h.read;
    }

    // Whether the input may still act: only on what was on screen when the
    // user made it, and on what the user aimed it at.
    bool stillAimed(const Held& h) const
    {
        QObject* to = h.receiver.data();
        // Nobody can click what is no longer shown.
        if (!Shown(to) || isBlocked(to)) return false;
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
        if (h.event->type() == QEvent::MouseButtonPress && to->isWindowType() &&
            secondClickElsewhere(to, h.event.get(), h.place))
            return false;
        const bool wheel = h.event->type() == QEvent::Wheel;
        const Aim now = AimOf(to, h.place.local, !wheel);
        if (!now.widget || !unchangedUnder(h, now.widget)) return false;
        if (!wheel && !listReadAsSeen(h)) return false;
        return SameAim(h.aim, now);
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
        if (Working()) return;
        while (!m_held.empty()) {
            Held h = std::move(m_held.front());
            m_held.pop_front();
            if (!h.receiver) continue;
            if (FollowsPress(h.event.get())) {
                finishPress(h);
                continue;
            }
            if (droppedAct(h) || !stillAimed(h)) {
                if (h.event->type() == QEvent::MouseButtonPress) {
                    m_droppedPresses.push_back(h.press);
                    if (h.receiver->isWindowType()) m_lastClick = Click();
                }
                // The rest of that act goes with it.
                if (h.act && !droppedAct(h)) m_droppedActs.emplace_back(h.act);
                continue;
            }
            // The next one goes from whatever loop runs next, a box this one
            // opens included.
            if (!m_held.empty()) postHandOn();
            deliver(h);
            return;
        }
        m_droppedActs.clear();
    }

    // A press acts with the rest of its click, at once: no box can come
    // between them and leave the control pressed.
    void deliver(Held& h)
    {
        const bool press = h.event->type() == QEvent::MouseButtonPress;
        if (press) {
            m_pressed = h.aim.widget;
            m_pressedClick = h.press;
            if (h.receiver->isWindowType()) {
                const auto* m = static_cast<const QMouseEvent*>(h.event.get());
                m_lastClick = {m->timestamp(), h.place.global, m->button(), h.aim.widget, true};
            }
        }
        send(h.receiver.data(), h, press ? h.press : 0);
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
        if (to && Shown(to) && !isBlocked(to)) {
            send(to, h, 0);
            return;
        }
        if (!ends || !m_pressed || h.press != m_pressedClick) return;
        const auto* m = static_cast<const QMouseEvent*>(e);
        const QPointF away(-1, -1);
        QMouseEvent release(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away), m->button(), m->buttons(),
                            m->modifiers());
        Delivering d(*this, &release, 0);
        QCoreApplication::instance()->notify(m_pressed.data(), &release);
    }

    // The event on its way: what its handling sends on acts with it; a work
    // it starts knows its press.
    struct Delivering {
        Delivering(InputHold& hold, const QEvent* e, int press)
            : h(hold), sending(hold.m_sending), inFlight(hold.m_pressInFlight), pumps(hold.m_sendingPumps),
              loop(hold.m_sendingLoop)
        {
            ++h.m_delivering;
            h.m_sending = e;
            h.m_sendingPumps = h.m_pumps;
            h.m_sendingLoop = QThread::currentThread()->loopLevel();
            if (press) h.m_pressInFlight = press;
        }
        ~Delivering()
        {
            --h.m_delivering;
            h.m_sending = sending;
            h.m_pressInFlight = inFlight;
            h.m_sendingPumps = pumps;
            h.m_sendingLoop = loop;
        }
        InputHold& h;
        const QEvent* sending;
        int inFlight;
        int pumps;
        int loop;
    };

    void deliverNow(QObject* to, QEvent* e, int press)
    {
        Delivering d(*this, e, press);
        // As it came: through the application, its filters after this one
        // included.
        QCoreApplication::instance()->notify(to, e);
    }

    void send(QObject* to, const Held& h, int press)
    {
        const QEvent* made = h.event.get();
        const Place& p = h.place;
        if (IsMouse(made)) {
            const auto* m = static_cast<const QMouseEvent*>(made);
            AsMade<QMouseEvent> e(*made, made->type(), p.local, p.scene, p.global, m->button(), m->buttons(),
                                  m->modifiers(), m->pointingDevice());
            deliverNow(to, &e, press);
        } else if (made->type() == QEvent::Wheel) {
            const auto* w = static_cast<const QWheelEvent*>(made);
            AsMade<QWheelEvent> e(*made, p.local, p.global, w->pixelDelta(), w->angleDelta(), w->buttons(),
                                  w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
            deliverNow(to, &e, 0);
        } else {
            const std::unique_ptr<QEvent> e(made->clone());
            Delivering d(*this, e.get(), 0);
            if (IsKey(e.get()))
                // Not spontaneous, so the key's shortcut is looked for first.
                QCoreApplication::sendEvent(to, e.get());
            else
                QCoreApplication::instance()->notify(to, e.get());
        }
    }

    struct Box {
        QPointer<QWindow> window;
        QElapsedTimer since;
    };

    std::vector<Scope> m_scopes;
    int m_lastToken = 0;
    QPointer<QWidget> m_modalAtStart;
    QPointer<QWidget> m_popupAtStart;
    std::deque<Held> m_held;
    bool m_handOnPosted = false;
    // The event being delivered (handed on, or a press acting now), and how
    // many deliveries are under way.
    const QEvent* m_sending = nullptr;
    int m_delivering = 0;
    // The pumps running now, and the pumps and the loop level when the
    // event being delivered set out.
    int m_pumps = 0;
    int m_sendingPumps = 0;
    int m_sendingLoop = 0;
    // Clicks are numbered by their press; a dropped one's rest is dropped too.
    int m_lastPress = 0;
    std::vector<int> m_droppedPresses;
    // The control the last press that acted reached.
    QPointer<QWidget> m_pressed;
    int m_pressedClick = 0;
    Click m_lastClick;
    // The window system's press not yet released, the press being delivered,
    // and the press whose handling started the work now under way.
    int m_down = 0;
    int m_pressInFlight = 0;
    int m_workPress = 0;
    // What changed on screen since the work started (on the screen's
    // coordinates), and the widgets' enabled state then.
    int m_record = 0;
    std::vector<QRect> m_changed;
    QHash<const QWidget*, bool> m_enabledAtStart;
    quint64 m_tick = 0;
    QHash<const QAbstractItemModel*, ModelWatch*> m_watches;
    // Windows a box blocks, boxes just shown, acts dropped in this hand-on.
    std::vector<QPointer<QWindow>> m_blocked;
    std::vector<Box> m_boxes;
    std::vector<QPointer<QWidget>> m_droppedActs;
};

ModelWatch::ModelWatch(QAbstractItemModel* model, InputHold* hold) : QObject(model)
{
    const auto changed = [this, hold] { hold->ModelChanged(this); };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, changed);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, changed);
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, changed);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    const QPointer<InputHold> h(hold);
    connect(model, &QObject::destroyed, hold, [h, model] {
        if (h) h->Forget(model);
    });
}

// The operating-system stand-ins (an echo waited for) let events run here too.
[[maybe_unused]] const bool g_pumpInstalled = [] {
    sys::SetEventPump([] { LetEventsRun(); });
    return true;
}();

} // namespace

void WatchInput()
{
    InputHold::Get();
}

Busy::Busy() : Busy({}) {}

Busy::Busy(std::initializer_list<QWidget*> wayOut)
{
    InputHold* hold = InputHold::Get();
    m_token = hold ? hold->Begin(wayOut) : 0;
}

Busy::~Busy()
{
    if (m_token == 0) return;
    if (InputHold* hold = InputHold::Get()) hold->End(m_token);
}

void LetEventsRun(std::initializer_list<QWidget*> wayOut)
{
    if (!QCoreApplication::instance()) return;
    const Busy busy(wayOut);
    InputHold* hold = InputHold::Get();
    if (!hold) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    hold->LetGoOfTheWorksPress();
    hold->Pump(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if ((hold = InputHold::Get())) hold->Pump(-1);
}

bool IsBusy()
{
    InputHold* hold = InputHold::Get();
    return hold && hold->Working();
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
    InputHold* hold = InputHold::Get();
    if (hold) {
        hold->LetGoOfTheWorksPress();
        hold->Pump(1);
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &d->loop, &QEventLoop::quit);
    timer.start(std::max(0, milliseconds));
    d->loop.exec();
    if ((hold = InputHold::Get())) hold->Pump(-1);
    return d->quit;
}

void WaitLoop::Quit()
{
    d->quit = true;
    d->loop.quit();
}

} // namespace kalvor::ui
