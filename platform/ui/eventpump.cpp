#include "platform/ui/eventpump.h"

#include "platform/sys/beep.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/pendingevents.h"
#include "platform/ui/blockedkeys.h"
#include "platform/ui/currentrecord.h"
#include "platform/ui/heldqueue.h"
#include "platform/ui/inputclock.h"
#include "platform/ui/inputjudge.h"
#include "platform/ui/keyroute.h"
#include "platform/ui/objectkind.h"
#include "platform/ui/screenrecord.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace kalvor::ui
{

namespace
{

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

bool IsKey(const QEvent* e) { return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease; }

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

QPointF LocalOf(const QEvent* e)
{
    if (e->isSinglePointEvent()) return static_cast<const QSinglePointEvent*>(e)->position();
    if (e->type() == QEvent::ContextMenu) return QPointF(static_cast<const QContextMenuEvent*>(e)->pos());
    return {};
}

QPointF GlobalOf(const QEvent* e)
{
    if (e->isSinglePointEvent()) return static_cast<const QSinglePointEvent*>(e)->globalPosition();
    if (e->type() == QEvent::ContextMenu) return QPointF(static_cast<const QContextMenuEvent*>(e)->globalPos());
    return {};
}

QWindow* WindowOf(QObject* o)
{
    if (QWindow* window = AsWindow(o)) return window;
    if (QWidget* widget = AsWidget(o)) return widget->window()->windowHandle();
    return nullptr;
}

// Whether o belongs to the window top or to a window of its own over it (a
// combo's list in a dialog).
bool Within(QObject* o, QWidget* top, QWidget* (*widgetOf)(QWindow*))
{
    if (!o || !top) return false;
    if (QWindow* window = AsWindow(o)) {
        for (QWindow* w = window; w; w = w->transientParent())
            if (w == top->windowHandle()) return true;
        o = widgetOf(window);
        if (!o) return false;
    }
    QWidget* widget = AsWidget(o);
    if (!widget) return false;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w == top) return true;
    return false;
}

class InputGuard : public QObject
{
public:
    static InputGuard* Existing() { return Instance().data(); }
    static InputGuard* Get()
    {
        // A program without widgets (a tool, a bench) has no user input to hold.
        QPointer<InputGuard>& instance = Instance();
        if (!instance && qobject_cast<QApplication*>(QCoreApplication::instance()))
            instance = new InputGuard(QCoreApplication::instance());
        return instance.data();
    }

    int Begin(std::initializer_list<QWidget*> wayOut)
    {
        if (m_scopes.empty()) {
            // First in the line of the application's filters, whoever came after.
            QCoreApplication::instance()->installEventFilter(this);
            m_modalAtStart = QApplication::activeModalWidget();
            m_popupAtStart = QApplication::activePopupWidget();
            m_workPress = 0;
            for (auto it = m_deliveries.rbegin(); it != m_deliveries.rend(); ++it)
                if (it->known) {
                    if (it->event->type() == QEvent::MouseButtonPress) m_workPress = it->press;
                    break;
                }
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
        const auto it = std::find_if(m_scopes.begin(), m_scopes.end(), [token](const Scope& s) { return s.token == token; });
        if (it != m_scopes.end()) m_scopes.erase(it);
        if (!m_scopes.empty()) return;
        m_modalAtStart = nullptr;
        m_popupAtStart = nullptr;
        m_workPress = 0;
        if (!m_held->IsEmpty()) m_held->PostHandOn();
    }

    bool Working() const { return !m_scopes.empty(); }
    int HeldCount() const { return m_held->Count(); }
    int Told() const { return m_told; }
    void TakeStamps(bool take)
    {
        // The clock learns the stamps' offset anew.
        m_stamps = take;
        m_clock = InputClock();
    }
    size_t Entries() const { return m_record->Entries() + size_t(m_tops.size()); }

    // A pump runs (LetEventsRun, a WaitLoop): what it reads is the user's.
    void Pump(int step) { m_pumps += step; }

    // The work lets events run: the rest of the click whose press started
    // it goes now, so that the control lets go (a scroll bar's arrow stops
    // stepping).
    void LetGoOfTheWorksPress()
    {
        while (m_workPress != 0 && !m_held->IsEmpty() && m_held->Front().press == m_workPress &&
               FollowsPress(m_held->Front().event.get()))
            finishPress(m_held->Take());
    }

    // A box opens through the message service: what the user made before it
    // was there to be read is not for it, nor for the windows behind it.
    void BoxOpens() { m_judge.BoxOpens(ProgramMs(), !m_held->IsEmpty()); }

    void Deliver(QEvent* e) { m_deliveries.push_back(Delivering{e, false, 0, 0, LoopLevel(), m_pumps, {}}); }
    void Delivered()
    {
        const Delivering& d = m_deliveries.back();
        // A popup closes a moment after the key or click that closed it.
        if (d.known && d.reached && d.reached->window()->windowType() == Qt::Popup) {
            m_toPopup = d.reached->window();
            m_toPopupMade = d.made;
        } else if (d.known) {
            m_toPopup = nullptr;
        }
        m_deliveries.pop_back();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (m_blockedKeys) m_blockedKeys->Seen(o, e);
        switch (e->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            if (QWindow* window = AsWindow(o)) windowBlocked(window, e->type() == QEvent::WindowBlocked);
            return false;
        case QEvent::Show:
            if (QWidget* w = AsWidget(o); w && w->isWindow())
                if (QWindow* handle = w->windowHandle()) {
                    m_tops.insert(handle, w);
                    forgetGoneTops();
                }
            return false;
        default:
            break;
        }
        const bool shortcut = e->type() == QEvent::ShortcutOverride;
        if (!shortcut && !IsUserInput(e)) return false;
        QWidget* widget = AsWidget(o);
        QWindow* window = widget ? nullptr : AsWindow(o);
        if (!widget && !window) return false;
        if (e == m_sending) {
            known(e, m_sendingMade, m_sendingPress);
            if (widget) noteReached(widget);
            return false;
        }
        if (window) return fromWindowSystem(window, e);
        // What the window sends on to its widgets acts with it; the first
        // widget its press reaches is what the press was aimed at.
        if (derived()) {
            noteReached(widget);
            const Delivering& d = m_deliveries.back();
            if (e->type() == QEvent::MouseButtonPress && d.known && d.press && d.press != m_reached) {
                m_reached = d.press;
                if (d.press == m_pressedClick) m_pressed = widget;
                m_judge.Reached(d.press, widget, GlobalOf(e).toPoint());
            }
            return false;
        }
        if (shortcut) return shortcutKey(o, e);
        return sentToWidget(widget, e);
    }

private:
    explicit InputGuard(QObject* parent)
        : QObject(parent), m_record(new ScreenRecord([this] { return actNow(); }, this)), m_judge(*m_record),
          m_held(new HeldQueue([this] { handOn(); }, this))
    {
        const QString platform = QGuiApplication::platformName();
        m_stamps = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
        if (platform == QLatin1String("xcb")) {
            m_blockedKeys = new BlockedKeys([this](QWindow* w) { return isBlocked(w); }, this);
            // The first input may be read late: the clock learns the server's time first.
            m_clock.AskTheServer();
        }
        m_judge.AskCurrent(new CurrentRecord(*m_record, [this] { return actNow(); }, this));
        QCoreApplication::instance()->installEventFilter(this);
        SetBoxOpensHook([] {
            InputGuard* guard = Existing();
            if (guard && QThread::currentThread() == guard->thread()) guard->BoxOpens();
        });
    }

    static QPointer<InputGuard>& Instance()
    {
        static QPointer<InputGuard> instance;
        return instance;
    }

    static int LoopLevel() { return QThread::currentThread()->loopLevel(); }

    enum class Fate { Unknown, Acted, Held, Dropped };

    struct Scope {
        int token = 0;
        std::vector<QPointer<QWidget>> wayOut;
    };
    // An input being delivered, and when it was made once it acts.
    struct Delivering {
        const QEvent* event = nullptr;
        bool known = false;
        qint64 made = 0;
        int press = 0;
        int loop = 0;
        int pumps = 0;
        // The first widget its window gave it to.
        QPointer<QWidget> reached;
    };
    // A key's verdict, taken when the window system tries it as a shortcut,
    // for the key press that follows.
    struct KeyVerdict {
        bool valid = false;
        int key = 0;
        quint64 stamp = 0;
        Fate fate = Fate::Unknown;
        // Sent to this window as it was first seen, not the one it was given.
        QPointer<QWindow> elsewhere;
    };

    ScreenRecord::Act actNow() const
    {
        ScreenRecord::Act act;
        act.clicked = m_clicked.data();
        act.clickedMade = m_clickedMade;
        act.toPopup = m_toPopup.data();
        act.toPopupMade = m_toPopupMade;
        for (auto it = m_deliveries.rbegin(); it != m_deliveries.rend(); ++it) {
            if (!it->known) continue;
            act.delivering = true;
            act.made = it->made;
            act.press = it->press;
            act.direct = it->loop == LoopLevel() && it->pumps == m_pumps;
            act.reached = it->reached.data();
            break;
        }
        return act;
    }

    // The input being delivered now acts: it was made then.
    void known(const QEvent* e, qint64 made, int press)
    {
        if (!m_began) {
            m_began = true;
            m_record->InputBegan();
        }
        for (auto it = m_deliveries.rbegin(); it != m_deliveries.rend(); ++it)
            if (it->event == e) {
                it->known = true;
                it->made = made;
                it->press = press;
                break;
            }
    }

    // The first widget the input being delivered was given to: what its
    // direct doing is the user's own doing on.
    void noteReached(QWidget* w)
    {
        Delivering& d = m_deliveries.back();
        if (d.known && !d.reached) d.reached = w;
    }

    // What a widget gets while an input is delivered, from no loop of events
    // run since: the window's event sent on, a shortcut, a synthesised key.
    bool derived() const
    {
        return !m_deliveries.empty() && m_deliveries.back().loop == LoopLevel() &&
               m_deliveries.back().pumps == m_pumps;
    }

    QWidget* widgetOf(QWindow* window)
    {
        if (!window) return nullptr;
        if (QWidget* w = m_tops.value(window); w && w->windowHandle() == window) return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) {
                m_tops.insert(window, w);
                return w;
            }
        return nullptr;
    }
    // Windows whose widget is gone, each time another 64 are known.
    void forgetGoneTops()
    {
        if (m_tops.size() % 64 != 0) return;
        for (auto it = m_tops.begin(); it != m_tops.end();) it = it.value() ? std::next(it) : m_tops.erase(it);
    }
    static QWidget* WidgetOfWindow(QWindow* window)
    {
        InputGuard* guard = Existing();
        return guard ? guard->widgetOf(window) : nullptr;
    }

    qint64 madeAt(const QEvent* e, qint64 now)
    {
        if (!m_stamps) return now;
        return m_clock.MadeAt(static_cast<const QInputEvent*>(e)->timestamp(), now);
    }

    // ---- where input goes ----

    bool openedByTheWork(QObject* o) const
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup != m_popupAtStart && Within(o, popup, &WidgetOfWindow)) return true;
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_modalAtStart && Within(o, modal, &WidgetOfWindow);
    }

    QWidget* reached(QObject* o, const QEvent* e)
    {
        if (o->isWidgetType()) return static_cast<QWidget*>(o);
        if (IsTyped(e)) return QApplication::focusWidget();
        QWidget* top = widgetOf(static_cast<QWindow*>(o));
        if (!top) return nullptr;
        QWidget* child = top->childAt(LocalOf(e).toPoint());
        return child ? child : top;
    }

    bool takesInputAtOnce(QObject* o, const QEvent* e)
    {
        QWidget* to = nullptr;
        bool asked = false;
        for (const Scope& s : m_scopes)
            for (const QPointer<QWidget>& k : s.wayOut) {
                if (!k) continue;
                if (!asked) {
                    to = reached(o, e);
                    asked = true;
                }
                if (to && (to == k || k->isAncestorOf(to))) return true;
            }
        return false;
    }

    // Held now, to act once the work is done or behind what waits already.
    bool holds(QObject* o, const QEvent* e)
    {
        m_held->ForgetGone();
        if (Working()) return !openedByTheWork(o) && !takesInputAtOnce(o, e);
        return !m_held->IsEmpty();
    }

    void hold(QObject* o, const QEvent* e, qint64 made, int press)
    {
        m_held->Push(o, e, made, press);
        m_record->KeepFrom(m_held->OldestMade());
        if (!Working()) m_held->PostHandOn();
    }

    void windowBlocked(QWindow* w, bool blocked)
    {
        m_blocked.erase(std::remove_if(m_blocked.begin(), m_blocked.end(),
                                       [w](const QPointer<QWindow>& b) { return !b || b == w; }),
                        m_blocked.end());
        if (blocked) m_blocked.emplace_back(w);
    }

    bool takesInput(QObject* o) const
    {
        if (!o) return false;
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isVisible()) return false;
        QWindow* w = WindowOf(o);
        if (!w || !w->isVisible()) return false;
        return std::find(m_blocked.begin(), m_blocked.end(), w) == m_blocked.end();
    }

    InputJudge::Pointer pointer(QObject* o, const QEvent* e, QPointF global, qint64 made, int press, bool second)
    {
        InputJudge::Pointer p;
        p.made = made;
        p.global = global.toPoint();
        p.window = o->isWindowType() ? widgetOf(static_cast<QWindow*>(o)) : static_cast<QWidget*>(o)->window();
        p.windowTakesInput = takesInput(o);
        p.press = press;
        p.secondClick = second && e->type() == QEvent::MouseButtonPress;
        return p;
    }

    // Each drop of its own is told once (droprun.h).
    void told()
    {
        for (int n = m_judge.TakeUntold(); n > 0; --n) {
            ++m_told;
            // As a desktop answers a click outside a modal box.
            Beep();
        }
    }

    Fate judgedKey(QObject* o, const QEvent* e, qint64 made, qint64 now)
    {
        if (holds(o, e)) return Fate::Held;
        const auto* k = static_cast<const QKeyEvent*>(e);
        InputJudge::Key key{made, k->isAutoRepeat()};
        key.key = k->key();
        key.modifiers = k->modifiers();
        const InputJudge::Verdict v = m_judge.KeyPress(key, now);
        told();
        return v == InputJudge::Verdict::Acts ? Fate::Acted : Fate::Dropped;
    }

    // The verdict given to this key when it was tried as a shortcut.
    bool takeKeyVerdict(const QEvent* e, Fate* fate, QWindow** elsewhere = nullptr)
    {
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (!m_keyVerdict.valid || m_keyVerdict.key != k->key() || m_keyVerdict.stamp != k->timestamp()) return false;
        m_keyVerdict.valid = false;
        *fate = m_keyVerdict.fate;
        if (elsewhere) *elsewhere = m_keyVerdict.elsewhere.data();
        return true;
    }

    // A key press of the window system, as it is first seen: where it goes
    // (keyroute.h), judged there; one for another window than the one it was
    // given to is sent there now, once, or held for it.
    Fate keyFirstSeen(QObject* o, const QKeyEvent* k, qint64 made, qint64 now, QWindow** elsewhere)
    {
        if (!k->isAutoRepeat()) m_judge.Typed(made);
        QWindow* given = WindowOf(o);
        QWindow* to = KeyGoesTo(given, isBlocked(o));
        *elsewhere = nullptr;
        m_keyTo.remove(k->key());
        if (to == given) return judgedKey(o, k, made, now);
        *elsewhere = to;
        m_keyTo.insert(k->key(), to);
        QKeyEvent press(QEvent::KeyPress, k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                        k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
        press.setTimestamp(k->timestamp());
        if (holds(to, &press)) {
            hold(to, &press, made, 0);
            return Fate::Held;
        }
        InputJudge::Key key{made, k->isAutoRepeat()};
        key.key = k->key();
        key.modifiers = k->modifiers();
        key.in = widgetOf(to);
        const InputJudge::Verdict v = m_judge.KeyPress(key, now);
        told();
        if (v != InputJudge::Verdict::Acts) return Fate::Dropped;
        const Sending s(*this, &press, made, 0);
        QCoreApplication::sendEvent(to, &press);
        return Fate::Acted;
    }

    // The window system's input, to one of the program's windows.
    bool fromWindowSystem(QWindow* window, QEvent* e)
    {
        const qint64 now = ProgramMs();
        const qint64 made = madeAt(e, now);
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const int press = ++m_lastPress;
            // Qt pairs it with the press before as a double click.
            const bool second =
                static_cast<QMouseEvent*>(e)->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
            if (second) m_secondClicks.insert(press);
            if (holds(window, e)) {
                m_presses.insert(press, Fate::Held);
                hold(window, e, made, press);
                return true;
            }
            const InputJudge::Verdict v = m_judge.Click(pointer(window, e, GlobalOf(e), made, press, second), now);
            told();
            if (v == InputJudge::Verdict::ActsAlone) {
                // Given on as a press of its own: the window takes a press the
                // window system paired with the one before as the rest of a
                // double click.
                m_presses.insert(press, Fate::Acted);
                m_alone.insert(press);
                HeldQueue::Held h;
                h.receiver = window;
                h.event.reset(e->clone());
                h.local = LocalOf(e);
                h.scene = static_cast<QMouseEvent*>(e)->scenePosition();
                h.global = GlobalOf(e);
                h.made = made;
                h.press = press;
                pressActs(window, e, made, press);
                send(h);
                return true;
            }
            if (v != InputJudge::Verdict::Acts) {
                m_presses.insert(press, Fate::Dropped);
                return true;
            }
            m_presses.insert(press, Fate::Acted);
            pressActs(window, e, made, press);
            return false;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return restOfClick(window, e, made, m_lastPress);
        case QEvent::Wheel: {
            if (holds(window, e)) {
                hold(window, e, made, 0);
                return true;
            }
            const InputJudge::Verdict v = m_judge.Wheel(pointer(window, e, GlobalOf(e), made, 0, false), now);
            told();
            if (v != InputJudge::Verdict::Acts) return true;
            known(e, made, 0);
            return false;
        }
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            Fate fate = Fate::Unknown;
            QWindow* elsewhere = nullptr;
            if (!takeKeyVerdict(e, &fate, &elsewhere)) {
                fate = keyFirstSeen(window, k, made, now, &elsewhere);
                if (elsewhere) m_keys.insert(k->key(), fate);
            } else if (!elsewhere && fate != Fate::Dropped && holds(window, e)) {
                fate = Fate::Held;
            }
            // Gone where it was sent as it was first seen.
            if (elsewhere) return true;
            return keyGoes(window, e, made, fate);
        }
        case QEvent::KeyRelease:
            return keyReleaseGoes(window, e, made);
        case QEvent::ShortcutOverride:
            return shortcutKey(window, e);
        default:
            if (holds(window, e)) {
                hold(window, e, made, 0);
                return true;
            }
            return false;
        }
    }

    bool keyGoes(QObject* o, QEvent* e, qint64 made, Fate fate)
    {
        m_keys.insert(static_cast<QKeyEvent*>(e)->key(), fate);
        switch (fate) {
        case Fate::Held:
            hold(o, e, made, 0);
            return true;
        case Fate::Dropped:
            return true;
        default:
            known(e, made, 0);
            return false;
        }
    }

    // Where a key of the window system held for the window `o` goes as it is
    // handed on: a press as its route says now, its release where it went.
    QObject* keyGoesTo(QObject* o, const QEvent* e)
    {
        if (!o->isWindowType() || !IsKey(e)) return o;
        const int key = static_cast<const QKeyEvent*>(e)->key();
        if (e->type() == QEvent::KeyRelease) {
            QWindow* went = m_keyTo.take(key);
            return went ? went : o;
        }
        // A press held for the window it was first sent to keeps that.
        QWindow* to = KeyGoesTo(static_cast<QWindow*>(o), isBlocked(o));
        if (to != o) m_keyTo.insert(key, to);
        return to;
    }

    // A key's release goes where its press went; a press that acted lets go
    // at once.
    bool keyReleaseGoes(QObject* o, QEvent* e, qint64 made)
    {
        switch (m_keys.value(static_cast<QKeyEvent*>(e)->key(), Fate::Unknown)) {
        case Fate::Held:
            hold(o, e, made, 0);
            return true;
        case Fate::Dropped:
            return true;
        default:
            if (holds(o, e)) {
                hold(o, e, made, 0);
                return true;
            }
            if (QWindow* went = o->isWindowType() ? m_keyTo.take(static_cast<QKeyEvent*>(e)->key()) : nullptr;
                went && went != o) {
                // Where its press went, once.
                const std::unique_ptr<QEvent> copy(e->clone());
                const Sending s(*this, copy.get(), made, 0);
                QCoreApplication::sendEvent(went, copy.get());
                return true;
            }
            // What it does (a button clicked by Space) is its press's act.
            known(e, made, 0);
            return false;
        }
    }

    bool isBlocked(QObject* o) const
    {
        QWindow* w = WindowOf(o);
        return w && std::find(m_blocked.begin(), m_blocked.end(), w) != m_blocked.end();
    }

    // A key tried as a shortcut before the window gets it: judged now, so
    // that no shortcut of a key that does not act (a box's "&Da") fires.
    bool shortcutKey(QObject* o, QEvent* e)
    {
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (k->timestamp() == 0) {
            // A key sent straight to a widget (a test's), not the window
            // system's: held while the program works, not judged.
            if (!holds(o, e)) return false;
            m_keyVerdict = {true, k->key(), 0, Fate::Held, {}};
            e->accept();
            return true;
        }
        // Tried twice on its way: judged once.
        if (m_keyVerdict.valid && m_keyVerdict.key == k->key() && m_keyVerdict.stamp == k->timestamp()) {
            if (m_keyVerdict.fate == Fate::Acted) return false;
            e->accept();
            return true;
        }
        const qint64 now = ProgramMs();
        const qint64 made = madeAt(e, now);
        QWindow* elsewhere = nullptr;
        const Fate fate = keyFirstSeen(o, k, made, now, &elsewhere);
        m_keyVerdict = {true, k->key(), k->timestamp(), fate, elsewhere};
        m_keys.insert(k->key(), fate);
        if (fate == Fate::Acted && !elsewhere) return false;
        // Taken by the widget: no shortcut acts now. A key held finds its
        // shortcut when it is handed on.
        e->accept();
        return true;
    }

    // Input sent straight to a widget (a test's, or the program's own): held
    // while the program works, judged only then.
    bool sentToWidget(QWidget* w, QEvent* e)
    {
        const qint64 now = ProgramMs();
        if (e->type() == QEvent::MouseButtonPress) {
            m_widgetPress = ++m_lastPress;
            if (holds(w, e)) {
                m_presses.insert(m_widgetPress, Fate::Held);
                hold(w, e, now, m_widgetPress);
                return true;
            }
            m_presses.insert(m_widgetPress, Fate::Acted);
            return false;
        }
        if (FollowsPress(e)) return restOfClick(w, e, now, m_widgetPress);
        if (e->type() == QEvent::KeyPress) {
            Fate fate = Fate::Unknown;
            const bool tried = takeKeyVerdict(e, &fate);
            if (fate == Fate::Dropped) return true;
            if (holds(w, e)) fate = Fate::Held;
            else if (!tried) fate = Fate::Acted;
            return keyGoes(w, e, now, fate);
        }
        if (e->type() == QEvent::KeyRelease) return keyReleaseGoes(w, e, now);
        if (holds(w, e)) {
            hold(w, e, now, 0);
            return true;
        }
        return false;
    }

    // A release, drag or double click goes where its press went: dropped
    // with it, held with it; after a press that acted, at once, unless a
    // work that its press did not start runs now.
    bool restOfClick(QObject* o, QEvent* e, qint64 made, int press)
    {
        // A press given on alone has no double click.
        if (e->type() == QEvent::MouseButtonDblClick && m_alone.contains(press)) return true;
        const Fate fate = m_presses.value(press, Fate::Unknown);
        if (EndsPress(e) && fate != Fate::Held) forgetPress(press);
        switch (fate) {
        case Fate::Dropped:
            return true;
        case Fate::Held:
            hold(o, e, made, press);
            return true;
        default:
            if (Working() && press != m_workPress && holds(o, e)) {
                if (fate == Fate::Acted) m_presses.insert(press, Fate::Acted);
                hold(o, e, made, press);
                return true;
            }
            known(e, made, press);
            return false;
        }
    }

    void forgetPress(int press)
    {
        m_presses.remove(press);
        m_secondClicks.remove(press);
        m_alone.remove(press);
        // Presses whose release never came (a window closed under them).
        if (m_presses.size() > 256)
            for (auto it = m_presses.begin(); it != m_presses.end();)
                it = it.key() < m_lastPress - 256 && it.value() != Fate::Held ? m_presses.erase(it) : std::next(it);
    }

    void pressActs(QObject* o, const QEvent* e, qint64 made, int press)
    {
        known(e, made, press);
        QWidget* top = o->isWindowType() ? widgetOf(static_cast<QWindow*>(o)) : static_cast<QWidget*>(o)->window();
        m_clicked = top;
        m_clickedMade = made;
        m_pressed = o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
        m_pressedClick = press;
    }

    // ---- the hand-on ----

    void handOn()
    {
        // Busy again: the end of that work hands them on.
        if (Working()) return;
        while (!m_held->IsEmpty()) {
            HeldQueue::Held h = m_held->Take();
            m_record->KeepFrom(m_held->OldestMade());
            const QEvent* e = h.event.get();
            if (FollowsPress(e)) {
                finishPress(std::move(h));
                continue;
            }
            if (e->type() == QEvent::KeyRelease) {
                if (h.receiver && m_keys.value(static_cast<const QKeyEvent*>(e)->key()) == Fate::Acted) send(h);
                continue;
            }
            const Fate fate = judgeHeld(h);
            if (e->type() == QEvent::MouseButtonPress) m_presses.insert(h.press, fate);
            if (e->type() == QEvent::KeyPress) m_keys.insert(static_cast<const QKeyEvent*>(e)->key(), fate);
            if (fate != Fate::Acted) continue;
            // The next one goes from whatever loop runs next, a box this one
            // opens included.
            if (!m_held->IsEmpty()) m_held->PostHandOn();
            deliver(std::move(h));
            return;
        }
        m_record->KeepFrom(-1);
        m_judge.HeldHandedOn();
    }

    Fate judgeHeld(const HeldQueue::Held& h)
    {
        const qint64 now = ProgramMs();
        QObject* to = h.receiver.data();
        const QEvent* e = h.event.get();
        if (!to || m_judge.HeldFromBeforeABox(h.made)) {
            m_judge.Dropped(h.made, IsTyped(e));
            told();
            return Fate::Dropped;
        }
        InputJudge::Verdict v = InputJudge::Verdict::Acts;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            v = m_judge.Click(pointer(to, e, h.global, h.made, h.press, m_secondClicks.contains(h.press)), now);
            if (v == InputJudge::Verdict::ActsAlone) {
                m_alone.insert(h.press);
                v = InputJudge::Verdict::Acts;
            }
            break;
        case QEvent::Wheel:
            v = m_judge.Wheel(pointer(to, e, h.global, h.made, 0, false), now);
            break;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu: {
            InputJudge::Key k{h.made, e->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(e)->isAutoRepeat()};
            if (to->isWidgetType()) k.to = static_cast<QWidget*>(to);
            if (e->type() == QEvent::KeyPress) {
                k.key = static_cast<const QKeyEvent*>(e)->key();
                k.modifiers = static_cast<const QKeyEvent*>(e)->modifiers();
            }
            v = m_judge.KeyPress(k, now);
            break;
        }
        default:
            break;
        }
        if (v == InputJudge::Verdict::Acts && !takesInput(to)) {
            m_judge.Dropped(h.made, IsTyped(e));
            v = InputJudge::Verdict::WindowGone;
        }
        told();
        return v == InputJudge::Verdict::Acts ? Fate::Acted : Fate::Dropped;
    }

    // A press acts with the rest of its click, at once: no box can come
    // between them and leave the control pressed.
    void deliver(HeldQueue::Held h)
    {
        const bool press = h.event->type() == QEvent::MouseButtonPress;
        if (press) pressActs(h.receiver.data(), h.event.get(), h.made, h.press);
        send(h);
        while (press && !m_held->IsEmpty() && m_held->Front().press == h.press &&
               FollowsPress(m_held->Front().event.get()))
            finishPress(m_held->Take());
    }

    // A release, drag or double click after its press: dropped with a press
    // that was dropped; otherwise it goes where the press went. Where a box
    // now covers the control, the release alone goes to the control, away
    // from it, so that it lets go without acting.
    void finishPress(HeldQueue::Held h)
    {
        const QEvent* e = h.event.get();
        const bool ends = EndsPress(e);
        const Fate fate = m_presses.value(h.press, Fate::Unknown);
        const bool alone = m_alone.contains(h.press);
        if (ends) forgetPress(h.press);
        if (fate == Fate::Dropped || (alone && e->type() == QEvent::MouseButtonDblClick)) return;
        if (takesInput(h.receiver.data())) {
            send(h);
            return;
        }
        if (!ends || !m_pressed || h.press != m_pressedClick) return;
        const auto* m = static_cast<const QMouseEvent*>(e);
        const QPointF away(-1, -1);
        QMouseEvent release(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away), m->button(), m->buttons(),
                            m->modifiers());
        Sending s(*this, &release, h.made, 0);
        QCoreApplication::instance()->notify(m_pressed.data(), &release);
    }

    // The event on its way: it acts as made then; what its handling sends on
    // acts with it.
    struct Sending {
        Sending(InputGuard& guard, QEvent* e, qint64 made, int press)
            : g(guard), was(guard.m_sending), wasMade(guard.m_sendingMade), wasPress(guard.m_sendingPress)
        {
            g.m_sending = e;
            g.m_sendingMade = made;
            g.m_sendingPress = press;
            g.Deliver(e);
            g.known(e, made, press);
        }
        ~Sending()
        {
            g.Delivered();
            g.m_sending = was;
            g.m_sendingMade = wasMade;
            g.m_sendingPress = wasPress;
        }
        InputGuard& g;
        const QEvent* was;
        qint64 wasMade;
        int wasPress;
    };

    void send(const HeldQueue::Held& h)
    {
        QObject* to = h.receiver.data();
        if (!to) return;
        if (IsTyped(h.event.get())) to = keyGoesTo(to, h.event.get());
        const std::unique_ptr<QEvent> e = HeldQueue::Remake(h);
        const int press = h.event->type() == QEvent::MouseButtonPress ? h.press : 0;
        const Sending s(*this, e.get(), h.made, press);
        if (IsKey(e.get()))
            // Not spontaneous, so the key's shortcut is looked for first.
            QCoreApplication::sendEvent(to, e.get());
        else
            QCoreApplication::instance()->notify(to, e.get());
    }

    ScreenRecord* m_record;
    InputJudge m_judge;
    HeldQueue* m_held;
    InputClock m_clock;
    bool m_stamps = false;
    bool m_began = false;

    std::vector<Scope> m_scopes;
    int m_lastToken = 0;
    QPointer<QWidget> m_modalAtStart;
    QPointer<QWidget> m_popupAtStart;
    // The press whose handling started the work now under way.
    int m_workPress = 0;
    int m_pumps = 0;
    std::vector<Delivering> m_deliveries;
    const QEvent* m_sending = nullptr;
    qint64 m_sendingMade = 0;
    int m_sendingPress = 0;

    // Presses are numbered as they come; their rest follows their fate.
    int m_lastPress = 0;
    int m_widgetPress = 0;
    QHash<int, Fate> m_presses;
    QSet<int> m_secondClicks;
    QSet<int> m_alone;
    QHash<int, Fate> m_keys;
    // Keys whose press went to another window than the one it was given to.
    QHash<int, QPointer<QWindow>> m_keyTo;
    KeyVerdict m_keyVerdict;
    // The control the last press that acted reached, and the window it went to.
    QPointer<QWidget> m_pressed;
    int m_pressedClick = 0;
    int m_reached = 0;
    QPointer<QWidget> m_clicked;
    qint64 m_clickedMade = 0;
    // The popup the user's last input went to, and when it was made.
    QPointer<QWidget> m_toPopup;
    qint64 m_toPopupMade = 0;

    QHash<QWindow*, QPointer<QWidget>> m_tops;
    std::vector<QPointer<QWindow>> m_blocked;
    BlockedKeys* m_blockedKeys = nullptr;
    int m_told = 0;
};

// The operating-system stand-ins (an echo waited for) let events run here too.
[[maybe_unused]] const bool g_pumpInstalled = [] {
    sys::SetEventPump([] { LetEventsRun(); });
    return true;
}();

} // namespace

void WatchInput()
{
    InputGuard::Get();
}

Delivery::Delivery(QObject* receiver, QEvent* e)
{
    if (!IsUserInput(e) || !AsWindow(receiver)) return;
    InputGuard* guard = InputGuard::Existing();
    if (!guard) return;
    guard->Deliver(e);
    m_on = true;
}

Delivery::~Delivery()
{
    if (!m_on) return;
    if (InputGuard* guard = InputGuard::Existing()) guard->Delivered();
}

Busy::Busy() : Busy({}) {}

Busy::Busy(std::initializer_list<QWidget*> wayOut)
{
    InputGuard* guard = InputGuard::Get();
    m_token = guard ? guard->Begin(wayOut) : 0;
}

Busy::~Busy()
{
    if (m_token == 0) return;
    if (InputGuard* guard = InputGuard::Existing()) guard->End(m_token);
}

void LetEventsRun(std::initializer_list<QWidget*> wayOut)
{
    if (!QCoreApplication::instance()) return;
    const Busy busy(wayOut);
    InputGuard* guard = InputGuard::Existing();
    if (!guard) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    guard->LetGoOfTheWorksPress();
    guard->Pump(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if ((guard = InputGuard::Existing())) guard->Pump(-1);
}

bool IsBusy()
{
    InputGuard* guard = InputGuard::Existing();
    return guard && guard->Working();
}

int HeldInputCount()
{
    InputGuard* guard = InputGuard::Existing();
    return guard ? guard->HeldCount() : 0;
}

int InputDropsTold()
{
    InputGuard* guard = InputGuard::Existing();
    return guard ? guard->Told() : 0;
}

void TakeInputStamps(bool take)
{
    if (InputGuard* guard = InputGuard::Get()) guard->TakeStamps(take);
}

size_t ScreenRecordEntries()
{
    InputGuard* guard = InputGuard::Existing();
    return guard ? guard->Entries() : 0;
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
    InputGuard* guard = InputGuard::Existing();
    if (guard) {
        guard->LetGoOfTheWorksPress();
        guard->Pump(1);
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &d->loop, &QEventLoop::quit);
    timer.start(std::max(0, milliseconds));
    d->loop.exec();
    if ((guard = InputGuard::Existing())) guard->Pump(-1);
    return d->quit;
}

void WaitLoop::Quit()
{
    d->quit = true;
    d->loop.quit();
}

} // namespace kalvor::ui
