#include "platform/ui/screenrecord.h"

#include "platform/ui/eventpump.h"
#include "platform/ui/inputclock.h"
#include "platform/ui/objectkind.h"
#include "platform/ui/owndoing.h"
#include "platform/ui/sight.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QMdiSubWindow>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace kalvor::ui
{

namespace
{

// How long a seen change is kept, at least.
constexpr qint64 kKeepMs = 5000;
// More separate places than this changed in one window at one paint are
// taken together: one rectangle over them all is still true.
constexpr size_t kMostAreas = 32;

QRect ScreenRect(const QWidget* w)
{
    if (w->isWindow()) return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The window input given to `w` went to: its child window of the work area,
// or its top-level window.
QWidget* WindowOf(const QWidget* w)
{
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
    return nullptr;
}

bool Passing(const QWidget* w)
{
    const Qt::WindowType type = w->window()->windowType();
    return type == Qt::ToolTip || type == Qt::Desktop;
}

void Merge(std::vector<QRect>& kept, QRect r)
{
    if (r.isEmpty()) return;
    for (const QRect& k : kept)
        if (k.contains(r)) return;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&r](const QRect& k) { return r.contains(k); }), kept.end());
    kept.push_back(r);
    if (kept.size() > kMostAreas) {
        QRect all;
        for (const QRect& k : kept) all |= k;
        kept.assign(1, all);
    }
}

} // namespace

ScreenRecord::ScreenRecord(ActNow actNow, QObject* parent) : QObject(parent), m_actNow(std::move(actNow))
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) m_x11 = x11->connection();
}

ScreenRecord::~ScreenRecord() = default;

bool ScreenRecord::eventFilter(QObject* o, QEvent* e)
{
    // A paint is sent widget by widget and flushed to the screen whole
    // before anything else happens.
    if (!m_painting.empty() && e->type() != QEvent::Paint) flushed();
    switch (e->type()) {
    case QEvent::Paint:
        if (QWidget* w = AsWidget(o)) {
            faceChanged(w);
            if (!m_unseen.isEmpty() && m_unseen.contains(w->window())) paintedInto(w->window());
        }
        break;
    case QEvent::WindowStateChange:
        if (QWidget* w = AsWidget(o); w && w->isWindow()) {
            const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
            // Out of sight, nothing of it waits to be seen; back in sight, it
            // counts whole.
            if (w->isMinimized() && !was)
                forgetUnseen(w);
            else if (was && !w->isMinimized() && w->isVisible())
                shownAfresh(w);
        }
        break;
    case QEvent::WindowActivate:
        // The window manager raises the window it activates.
        if (QWidget* w = AsWidget(o); w && w->isWindow()) {
            const auto at = std::find(m_topStack.begin(), m_topStack.end(), w);
            if (at != m_topStack.end()) std::rotate(at, at + 1, m_topStack.end());
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::EnabledChange:
        if (QWidget* w = AsWidget(o)) {
            if (w->isWindow() && e->type() != QEvent::EnabledChange)
                windowChanged(w, e);
            else
                widgetChanged(w, e);
        }
        break;
    case QEvent::ZOrderChange:
        if (QWidget* w = AsWidget(o)) raised(w);
        break;
    case QEvent::WindowBlocked:
        // A box came over it: what was meant for it before is not for now.
        // (Unblocked, it looks and acts as it did.)
        if (QWindow* window = AsWindow(o); window && window->isVisible()) {
            Change c;
            c.area = window->frameGeometry();
            c.seen = ProgramMs();
            noteSeen(c);
        }
        break;
    case QEvent::ChildRemoved:
        if (QWidget* w = AsWidget(o)) childGone(w, static_cast<QChildEvent*>(e)->child());
        break;
    default:
        break;
    }
    return false;
}

ScreenRecord::Pending& ScreenRecord::pendingFor(QWidget* w, Unseen& u)
{
    const auto it = u.index.constFind(w);
    if (it != u.index.cend()) return u.widgets[it.value()];
    u.index.insert(w, u.widgets.size());
    Pending p;
    p.widget = w;
    p.visible = w->isVisible();
    p.enabled = w->isEnabled();
    p.rect = ScreenRect(w);
    u.widgets.push_back(p);
    return u.widgets.back();
}

void ScreenRecord::widgetChanged(QWidget* w, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (!w->isWindow()) {
        if (type == QEvent::Show)
            m_placed.insert(w, w->geometry());
        else if (type == QEvent::Hide)
            m_placed.remove(w);
        else if ((type == QEvent::Move || type == QEvent::Resize) && m_placed.contains(w))
            m_placed.insert(w, w->geometry());
    }
    if (type == QEvent::Show) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) watchView(view);
    }
    if (Passing(w)) return;
    // A widget hidden now was visible before; any other change of a hidden
    // one is not on screen.
    if (type != QEvent::Hide && !w->isVisible()) return;
    QWidget* window = w->window();
    if (OutOfSight(w, m_topStack)) return;
    Unseen& u = m_unseen[window];
    if (u.wholeWindow) return;
    if (!u.index.contains(w)) {
        // What a change of a widget around it already covers.
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (u.index.contains(up) && (type == QEvent::Hide || type == QEvent::EnabledChange)) return;
    }
    const bool fresh = !u.index.contains(w);
    Pending& p = pendingFor(w, u);
    if (fresh) {
        // What it was before this change.
        switch (type) {
        case QEvent::Show:
            p.visible = false;
            if (qobject_cast<QMdiSubWindow*>(w)) m_shown.insert(w, Shown{-1, opener()});
            break;
        case QEvent::Hide:
            p.visible = true;
            if (qobject_cast<QMdiSubWindow*>(w)) m_shown.remove(w);
            break;
        case QEvent::Move:
            if (w->parentWidget())
                p.rect.moveTopLeft(w->parentWidget()->mapToGlobal(static_cast<QMoveEvent*>(e)->oldPos()));
            break;
        case QEvent::Resize:
            p.rect.setSize(static_cast<QResizeEvent*>(e)->oldSize());
            break;
        case QEvent::EnabledChange:
            p.enabled = !w->isEnabled();
            break;
        default:
            break;
        }
    } else if (type == QEvent::Show && qobject_cast<QMdiSubWindow*>(w) && !m_shown.contains(w)) {
        m_shown.insert(w, Shown{-1, opener()});
    }
    // Closed by the user, what a child window covered stands as it was; what
    // their act enabled counts from when they made it.
    qint64 mine = kAlways;
    if (type == QEvent::Hide && qobject_cast<QMdiSubWindow*>(w)) mine = ownDoing(w, nullptr);
    if (type == QEvent::EnabledChange && w->isEnabled()) {
        const Act act = m_actNow();
        if (act.delivering && act.direct && act.reached) {
            mine = act.made;
            p.actedIn = WindowOf(act.reached);
        }
    }
    p.until = fresh ? mine : std::max(p.until, mine);
}

void ScreenRecord::windowChanged(QWidget* w, QEvent* e)
{
    if (Passing(w)) return;
    const qint64 now = ProgramMs();
    const auto off = [this, w] {
        m_topStack.erase(std::remove_if(m_topStack.begin(), m_topStack.end(),
                                        [w](const QPointer<QWidget>& t) { return !t || t == w; }),
                         m_topStack.end());
    };
    switch (e->type()) {
    case QEvent::Show: {
        const Act act = m_actNow();
        shownAfresh(w);
        if (w->windowType() == Qt::Popup && act.delivering && act.press > 0)
            m_letThrough.insert(w, act.press + 1);
        else
            m_letThrough.remove(w);
        off();
        m_topStack.emplace_back(w);
        break;
    }
    case QEvent::Hide: {
        // Gone from the screen as soon as the window system unmaps it.
        Change c;
        c.area = w->frameGeometry();
        c.seen = now;
        c.of = w;
        // Closed by the user (a box answered, a list picked from): what it
        // covered stands as it was.
        c.until = ownDoing(w, nullptr);
        // A popup closes after the key or click that closed it was handled.
        if (c.until == kAlways && w->windowType() == Qt::Popup) {
            const Act act = m_actNow();
            if (act.toPopup == w) c.until = act.toPopupMade;
        }
        noteSeen(c);
        m_letThrough.remove(w);
        forgetUnseen(w);
        for (Focus& f : m_focus)
            if (f.pending && f.window == w) {
                f.pending = false;
                f.at = now;
            }
        m_shown.remove(w);
        off();
        break;
    }
    case QEvent::Move:
        if (w->isVisible()) {
            Change c;
            c.area = QRect(static_cast<QMoveEvent*>(e)->oldPos(), w->frameGeometry().size()) | w->frameGeometry();
            c.seen = now;
            c.of = w;
            noteSeen(c);
        }
        break;
    case QEvent::Resize:
        if (w->isVisible()) {
            Change c;
            c.area = QRect(w->frameGeometry().topLeft(), static_cast<QResizeEvent*>(e)->oldSize()) | w->frameGeometry();
            c.of = w;
            m_unseen[w].areas.push_back(c);
        }
        break;
    default:
        break;
    }
}

void ScreenRecord::raised(QWidget* w)
{
    if (!w->isVisible() || Passing(w)) return;
    const QRect rect = ScreenRect(w);
    if (w->isWindow()) {
        m_topStack.erase(std::remove_if(m_topStack.begin(), m_topStack.end(),
                                        [](const QPointer<QWidget>& t) { return !t; }),
                         m_topStack.end());
        const auto at = std::find(m_topStack.begin(), m_topStack.end(), w);
        // Already above the others as far as the program stacked them.
        if (at != m_topStack.end() && at + 1 == m_topStack.end()) return;
        const qint64 now = ProgramMs();
        for (auto it = at == m_topStack.end() ? m_topStack.begin() : at + 1; it != m_topStack.end(); ++it) {
            if (!*it || !(*it)->isVisible()) continue;
            Change c;
            c.area = rect & (*it)->frameGeometry();
            c.seen = now;
            c.of = w;
            if (!c.area.isEmpty()) noteSeen(c);
        }
        if (at != m_topStack.end()) m_topStack.erase(at);
        m_topStack.emplace_back(w);
        return;
    }
    QWidget* parent = w->parentWidget();
    if (!parent || OutOfSight(parent, m_topStack)) return;
    std::vector<QPointer<QWidget>>& before = m_stacks[parent];
    const auto place = [&before](const QWidget* x) {
        return std::find(before.begin(), before.end(), x) - before.begin();
    };
    const auto mine = place(w);
    const bool known = size_t(mine) < before.size();
    std::vector<QPointer<QWidget>> now;
    for (QObject* o : parent->children()) {
        auto* s = AsWidget(o);
        if (!s || s->isWindow()) continue;
        now.emplace_back(s);
        if (s == w || !s->isVisible()) continue;
        // Only what stood above it before shows differently now.
        const auto theirs = place(s);
        if (known && size_t(theirs) < before.size() && theirs < mine) continue;
        const QRect over = rect & ScreenRect(s);
        if (!over.isEmpty()) noteArea(w->window(), over);
    }
    before = std::move(now);
}

void ScreenRecord::childGone(QWidget* parent, QObject* child)
{
    const auto it = m_placed.find(child);
    if (it == m_placed.end()) return;
    const QRect r = it.value();
    m_placed.erase(it);
    if (!parent->isVisible() || OutOfSight(parent, m_topStack)) return;
    noteArea(parent->window(), QRect(parent->mapToGlobal(r.topLeft()), r.size()));
}

void ScreenRecord::noteArea(const QWidget* window, QRect area, const QAbstractItemModel* rows, bool list,
                            qint64 until)
{
    if (area.isEmpty() && !rows) return;
    Unseen& u = m_unseen[window];
    const auto same = [&](const Change& c) {
        return c.window == window && c.rows == rows && c.list == list && c.until == until;
    };
    // Changed again where it waits already to be seen.
    for (Change& c : u.areas)
        if (same(c) && (c.area.contains(area) || area.contains(c.area))) {
            c.area |= area;
            return;
        }
    Change c;
    c.area = area;
    c.window = window;
    c.of = window;
    c.rows = rows;
    c.list = list;
    c.until = until;
    u.areas.push_back(c);
    if (rows) ++m_rowsUnseen[rows];
    // More separate places of one kind than a paint would show apart are
    // taken together: one rectangle over them all is still true.
    if (size_t(std::count_if(u.areas.cbegin(), u.areas.cend(), same)) <= kMostAreas) return;
    const auto first = std::find_if(u.areas.begin(), u.areas.end(), same);
    for (auto it = first + 1; it != u.areas.end();) {
        if (!same(*it)) {
            ++it;
            continue;
        }
        first->area |= it->area;
        if (rows) --m_rowsUnseen[rows];
        it = u.areas.erase(it);
    }
}

void ScreenRecord::forgetUnseen(const QWidget* window)
{
    const auto it = m_unseen.find(window);
    if (it == m_unseen.end()) return;
    for (const Change& a : it->areas)
        if (a.rows && --m_rowsUnseen[a.rows] <= 0) m_rowsUnseen.remove(a.rows);
    m_unseen.erase(it);
}

// Nothing of the window was on screen: the whole of it counts, for any input
// where it stands, once it has painted.
void ScreenRecord::shownAfresh(QWidget* w)
{
    m_shown.insert(w, Shown{-1, opener()});
    forgetUnseen(w);
    Unseen u;
    u.wholeWindow = true;
    Change c;
    c.area = w->frameGeometry();
    c.of = w;
    u.areas.push_back(c);
    m_unseen.insert(w, std::move(u));
}

// A paint goes into the window's backing store and then to the screen: what
// it shows counts once the whole of it was flushed, when the next event
// comes or the loop turns.
void ScreenRecord::paintedInto(QWidget* window)
{
    m_paintedAt = ProgramMs();
    if (std::find(m_painting.cbegin(), m_painting.cend(), window) == m_painting.cend())
        m_painting.emplace_back(window);
    if (m_flushPosted) return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, [this] { flushed(); }, Qt::QueuedConnection);
}

void ScreenRecord::flushed()
{
    m_flushPosted = false;
    if (m_painting.empty()) return;
    // The X server draws in the order it was asked: once it answers, the
    // paint is on the screen. One round trip for all windows painted.
    // Without a server the backing store is the screen, whole once the
    // last widget painted.
    qint64 seen = m_paintedAt;
    if (m_x11) {
        auto* x = static_cast<xcb_connection_t*>(m_x11);
        free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        seen = ProgramMs();
    }
    const std::vector<QPointer<QWidget>> painting = std::move(m_painting);
    m_painting.clear();
    for (const QPointer<QWidget>& w : painting)
        if (w) painted(w.data(), seen);
}

// A button's caption or icon, or a picture, painted otherwise than before:
// a click there does something else now.
void ScreenRecord::faceChanged(QWidget* w)
{
    const size_t face = FaceOf(w);
    if (face == 0) return;
    const auto it = m_faces.find(w);
    if (it == m_faces.end() || it->widget != w) {
        m_faces.insert(w, Face{w, face});
        return;
    }
    if (it->face == face) return;
    it->face = face;
    if (Passing(w) || OutOfSight(w, m_topStack)) return;
    noteArea(w->window(), ScreenRect(w));
}

// Rows or columns of a list slid: a branch opened or closed, a section
// resized, moved or hidden. The user's own drag or click there moved them
// as they saw.
void ScreenRecord::slid(QObject* o, QRect area)
{
    auto* view = qobject_cast<QAbstractItemView*>(o);
    if (!view || area.isEmpty() || !view->isVisible() || byTheUser(view) || OutOfSight(view, m_topStack)) return;
    noteArea(view->window(), area, nullptr, true);
}

bool ScreenRecord::byTheUser(const QAbstractItemView* view) const
{
    return ownDoing(nullptr, view) != kAlways;
}

void ScreenRecord::noteSeen(Change c)
{
    m_seen.push_back(c);
    prune();
}

void ScreenRecord::painted(const QWidget* window, qint64 now)
{
    const auto it = m_unseen.find(window);
    if (it == m_unseen.end()) return;
    Unseen u = std::move(it.value());
    m_unseen.erase(it);
    if (m_onSeen) m_onSeen(window, now);
    if (u.wholeWindow) {
        const auto shown = m_shown.find(window);
        if (shown != m_shown.end()) shown->seen = now;
    }
    // Inside the window, and over whatever lies under it.
    std::vector<QRect> inside;
    std::vector<QRect> over;
    // Lists' changes, and what the user closed, each kept apart.
    std::vector<Change> apart;
    for (const Change& c : u.areas) {
        if (c.rows) {
            m_rowsSeen.insert(c.rows, now);
            if (--m_rowsUnseen[c.rows] <= 0) m_rowsUnseen.remove(c.rows);
        }
        // A list's own changes stay apart: a wheel turn does not mind them.
        if (c.rows || c.list) {
            const auto same = std::find_if(apart.begin(), apart.end(), [&c](const Change& l) {
                return l.rows == c.rows && l.list == c.list && l.window == c.window && l.until == c.until;
            });
            if (same != apart.end())
                same->area |= c.area;
            else
                apart.push_back(c);
            continue;
        }
        Merge(c.window ? inside : over, c.area);
    }
    // Widgets only enabled or only disabled.
    std::vector<QRect> enabled;
    std::vector<QRect> disabled;
    qint64 enabledFrom = -1;
    for (const Pending& p : u.widgets) {
        QWidget* w = p.widget.data();
        QRect area = p.visible ? p.rect : QRect();
        if (w) {
            const bool visible = w->isVisible();
            const QRect rect = visible ? ScreenRect(w) : QRect();
            // Undone before anyone could see it.
            if (visible == p.visible && (!visible || rect == p.rect) && w->isEnabled() == p.enabled) continue;
            if (visible && p.visible && rect == p.rect) {
                Merge(w->isEnabled() ? enabled : disabled, rect);
                if (w->isEnabled()) {
                    // The user's own only where they acted in its window, or
                    // closed the window they acted in (a box answered): what
                    // the program enabled beside, after a work their key
                    // began, counts from when it showed.
                    const bool own = p.until != kAlways &&
                                     (!p.actedIn || !p.actedIn->isVisible() || p.actedIn == WindowOf(w));
                    enabledFrom = std::max(enabledFrom, own ? std::min(p.until, now) : now);
                }
                continue;
            }
            area |= rect;
            if (!p.visible && visible && qobject_cast<QMdiSubWindow*>(w)) {
                const auto shown = m_shown.find(w);
                if (shown != m_shown.end()) shown->seen = now;
            }
        }
        if (p.until != kAlways && !area.isEmpty()) {
            Change c;
            c.area = area;
            c.window = window;
            c.of = window;
            // What the user closed: apart from the program's changes.
            c.until = p.until;
            apart.push_back(c);
            continue;
        }
        Merge(inside, area);
    }
    const std::vector<qint64> disabledFrom = enabledAgain(window, enabled, enabledFrom);
    for (Change& c : apart) {
        c.seen = now;
        noteSeen(c);
    }
    for (const std::vector<QRect>* areas : {&inside, &over, &enabled, &disabled})
        for (const QRect& r : *areas) {
            Change c;
            c.area = r;
            c.seen = now;
            c.window = areas == &over ? nullptr : window;
            c.of = window;
            // A control that became enabled needs no reading: a click made
            // once it showed so acts, if nothing else changed there.
            if (areas == &enabled) {
                c.until = enabledFrom;
                c.from = disabledFrom[size_t(&r - enabled.data())];
            }
            c.disabled = areas == &disabled;
            noteSeen(c);
        }
    for (Focus& f : m_focus)
        if (f.pending && f.window == window) {
            f.pending = false;
            f.at = now;
        }
}

// Widgets enabled again as they were before they were disabled, nothing
// else changed: their disabling is no change for input made from now, nor
// for input made before it showed. Answers, for each area, from when its
// enabling counts: since it showed disabled, where it undid a disabling.
std::vector<qint64> ScreenRecord::enabledAgain(const QWidget* window, const std::vector<QRect>& areas, qint64 now)
{
    std::vector<qint64> from(areas.size(), kNever);
    if (areas.empty()) return from;
    for (Change& c : m_seen) {
        if (!c.disabled || c.window != window || c.until != kAlways) continue;
        bool undone = false;
        for (size_t i = 0; i < areas.size(); ++i)
            if (areas[i].contains(c.area)) {
                undone = true;
                from[i] = from[i] == kNever ? c.seen : std::min(from[i], c.seen);
            }
        if (!undone) continue;
        c.until = now;
        c.from = c.seen;
    }
    return from;
}

void ScreenRecord::watchView(QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model) return;
    auto& views = m_views[model];
    views.erase(std::remove_if(views.begin(), views.end(), [](const QPointer<QObject>& v) { return !v; }),
                views.end());
    if (std::find(views.begin(), views.end(), view) != views.end()) return;
    const bool first = views.empty();
    views.emplace_back(view);
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this, v = QPointer<QObject>(view)] {
            if (auto* list = qobject_cast<QAbstractItemView*>(v.data())) scrolled(list);
        });
    watchSlides(view);
    if (!first) return;
    const auto rows = [this, model] { rowsChanged(model); };
    const auto under = [this, model](const QModelIndex& parent) { rowsChanged(model, &parent); };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, rows);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, rows);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, under);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, under);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, rows);
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, under);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, under);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, model](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                dataChanged(model, from, to, roles);
            });
    connect(model, &QObject::destroyed, this, [this, model] {
        m_views.remove(model);
        m_rowsSeen.remove(model);
        m_rowsUnseen.remove(model);
    });
}

// A list's branches opened or closed, its rows or columns resized, moved
// or hidden, each once for the list's life.
void ScreenRecord::watchSlides(QAbstractItemView* view)
{
    static const QString kWatched = QStringLiteral("kalvorSlides");
    if (view->findChild<QObject*>(kWatched, Qt::FindDirectChildrenOnly)) return;
    auto* watch = new QObject(view);
    watch->setObjectName(kWatched);
    const QPointer<QObject> v(view);
    std::vector<QHeaderView*> headers;
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        const auto branch = [this, v](const QModelIndex& index) {
            if (auto* list = qobject_cast<QAbstractItemView*>(v.data())) slid(list, SlidBelow(list, index));
        };
        connect(tree, &QTreeView::expanded, watch, branch);
        connect(tree, &QTreeView::collapsed, watch, branch);
        headers.push_back(tree->header());
    } else if (auto* table = qobject_cast<QTableView*>(view)) {
        headers = {table->horizontalHeader(), table->verticalHeader()};
    }
    for (QHeaderView* header : headers) {
        const QPointer<QObject> h(header);
        const auto from = [this, v, h](int logical) {
            if (auto* head = qobject_cast<QHeaderView*>(h.data())) slid(v.data(), SlidFrom(head, logical));
        };
        connect(header, &QHeaderView::sectionResized, watch, [from](int logical, int, int) { from(logical); });
        connect(header, &QHeaderView::sectionMoved, watch, [from, h](int, int was, int now) {
            if (auto* head = qobject_cast<QHeaderView*>(h.data())) from(head->logicalIndex(std::min(was, now)));
        });
    }
}

void ScreenRecord::rowsChanged(const QAbstractItemModel* model, const QModelIndex* parent)
{
    bool watched = false;
    for (const QPointer<QObject>& o : m_views.value(model)) {
        auto* v = qobject_cast<QAbstractItemView*>(o.data());
        if (!v || v->model() != model || !v->isVisible() || !v->window()->isVisible()) continue;
        watched = true;
        // Rows of a collapsed branch, a list out of sight: nothing moves.
        if ((parent && !BranchShown(v, *parent)) || OutOfSight(v, m_topStack)) continue;
        noteArea(v->window(), ScreenRect(v->viewport()), model);
    }
    if (!watched) m_rowsSeen.insert(model, ProgramMs());
}

void ScreenRecord::dataChanged(const QAbstractItemModel* model, const QModelIndex& from, const QModelIndex& to,
                               const QList<int>& roles)
{
    // Colours and fonts only: the same records, painted otherwise.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole)) return;
    bool watched = false;
    for (const QPointer<QObject>& o : m_views.value(model)) {
        auto* v = qobject_cast<QAbstractItemView*>(o.data());
        if (!v || v->model() != model || !v->isVisible() || !v->window()->isVisible()) continue;
        watched = true;
        if (OutOfSight(v, m_topStack)) continue;
        // Only the cells that show: not a collapsed branch, a hidden row or
        // column, nor rows scrolled away.
        const QRect cells = ShownCells(v, from, to);
        if (!cells.isEmpty())
            noteArea(v->window(), cells, model);
        else if (BranchShown(v, from.parent()))
            m_rowsSeen.insert(model, ProgramMs()); // scrolled away: a key there finds it
    }
    if (!watched) m_rowsSeen.insert(model, ProgramMs());
}

void ScreenRecord::scrolled(QAbstractItemView* view)
{
    if (!view->isVisible() || OutOfSight(view, m_topStack)) return;
    // Scrolled by the user's wheel, scroll bar or keys, or by their typing
    // in its find box; not the rows a command of theirs brought.
    noteArea(view->window(), ScreenRect(view->viewport()), nullptr, true, ownDoing(nullptr, view));
}

void ScreenRecord::focusChanged(QWidget* from, QWidget* to)
{
    if (!to) return;
    const Act act = m_actNow();
    Focus f;
    f.to = to;
    if (act.delivering && act.direct) {
        // The user's own click or key moved it: it counts from when they made it.
        f.at = act.made;
        f.byUser = true;
    } else if ((!from || from->window() != to->window()) && act.clicked == to->window()) {
        // The window the user clicked, made active by the window system.
        f.at = act.clickedMade;
        f.byUser = true;
    } else if (to->isVisible() && !OutOfSight(to, m_topStack)) {
        f.window = to->window();
        f.pending = true;
        // The focus shows on the widget: its paint tells when it was seen.
        to->update();
        m_unseen[f.window];
    } else {
        f.at = ProgramMs();
    }
    m_focus.push_back(f);
    prune();
}

void ScreenRecord::prune()
{
    const qint64 now = ProgramMs();
    if (now - m_lastPrune < 100) return;
    m_lastPrune = now;
    qint64 cutoff = now - kKeepMs;
    if (m_keepFrom >= 0) cutoff = std::min(cutoff, m_keepFrom - 1000);
    while (!m_seen.empty() && m_seen.front().seen < cutoff) m_seen.pop_front();
    // The last focus change is kept: it says where the focus stands.
    while (m_focus.size() > 1 && !m_focus.front().pending && m_focus.front().at < cutoff)
        m_focus.erase(m_focus.begin());
    // Visible widgets deleted with their parent leave their places here: a
    // bound keeps that from growing without end.
    if (m_placed.size() > 100000) m_placed.clear();
    if (now - m_lastSweep >= kKeepMs) sweep();
}

// What stands for widgets gone: their stacking, their faces.
void ScreenRecord::sweep()
{
    m_lastSweep = ProgramMs();
    const auto gone = [](const QPointer<QWidget>& w) { return w.isNull(); };
    for (auto it = m_stacks.begin(); it != m_stacks.end();) {
        std::vector<QPointer<QWidget>>& stack = it.value();
        stack.erase(std::remove_if(stack.begin(), stack.end(), gone), stack.end());
        it = stack.empty() ? m_stacks.erase(it) : std::next(it);
    }
    m_topStack.erase(std::remove_if(m_topStack.begin(), m_topStack.end(), gone), m_topStack.end());
    for (auto it = m_faces.begin(); it != m_faces.end();) it = it->widget ? std::next(it) : m_faces.erase(it);
}

size_t ScreenRecord::Entries() const
{
    size_t n = m_seen.size() + m_focus.size() + m_shown.size() + m_letThrough.size() + m_views.size() +
               m_rowsSeen.size() + m_rowsUnseen.size() + m_placed.size() + m_topStack.size() + m_faces.size() +
               m_painting.size();
    for (const Unseen& u : m_unseen) n += 1 + u.areas.size() + u.widgets.size();
    for (const auto& stack : m_stacks) n += 1 + stack.size();
    return n;
}

// When the user's act that shows a window now was made: none while the
// program shows it on its own, the start while it is starting up.
qint64 ScreenRecord::opener() const
{
    const Act act = m_actNow();
    if (act.delivering) return act.made;
    return m_anyAct ? -1 : 0;
}

// When the user made the input being delivered, where what happens now is
// its direct doing inside the window or on the list; never otherwise.
qint64 ScreenRecord::ownDoing(const QWidget* window, const QAbstractItemView* list) const
{
    const Act act = m_actNow();
    if (!act.delivering || !act.direct) return kAlways;
    if (window ? GivenInside(act.reached, window) : GivenToList(act.reached, list)) return act.made;
    return kAlways;
}

bool ScreenRecord::ChangedAt(QPoint at, const QWidget* top, qint64 since, bool rows, int press) const
{
    // The input was made a reading time after `since`.
    const qint64 made = since + kReadingMs;
    const auto counts = [&](const Change& c) {
        // Input made in the instant it was seen came before it.
        if (c.until <= made || made <= c.from) return false;
        if (c.window && c.window != top) return false;
        if (!rows && (c.rows || c.list)) return false;
        // What a popup the user's press opened did as it came.
        if (press && c.of && m_letThrough.value(c.of) == press) return false;
        return c.area.contains(at);
    };
    for (auto it = m_unseen.cbegin(); it != m_unseen.cend(); ++it) {
        const Unseen& u = it.value();
        for (const Change& c : u.areas)
            if (counts(c)) return true;
        if (it.key() != top || (press && m_letThrough.value(top) == press)) continue;
        for (const Pending& p : u.widgets) {
            const QWidget* w = p.widget.data();
            QRect area = p.visible ? p.rect : QRect();
            if (w && w->isVisible()) area |= ScreenRect(w);
            if (area.contains(at)) {
                if (p.until <= made) continue;
                if (w && w->isVisible() == p.visible && (!p.visible || ScreenRect(w) == p.rect) &&
                    w->isEnabled() == p.enabled)
                    continue;
                return true;
            }
        }
    }
    for (auto it = m_seen.crbegin(); it != m_seen.crend() && it->seen > since; ++it)
        if (counts(*it)) return true;
    return false;
}

bool ScreenRecord::RowsChangedAfter(const QAbstractItemModel* model, qint64 since) const
{
    if (m_rowsUnseen.value(model) > 0) return true;
    const auto it = m_rowsSeen.constFind(model);
    return it != m_rowsSeen.cend() && it.value() >= since;
}

bool ScreenRecord::FocusMovedAfter(qint64 since) const
{
    // The program's own, seen in the same instant the key was made, came
    // after it as far as the user could tell.
    return std::any_of(m_focus.cbegin(), m_focus.cend(),
                       [since](const Focus& f) { return f.pending || f.at > since || (!f.byUser && f.at == since); });
}

qint64 ScreenRecord::ShownAt(const QWidget* window) const
{
    const auto it = m_shown.constFind(window);
    return it == m_shown.cend() ? -1 : it->seen;
}

qint64 ScreenRecord::OpenedBy(const QWidget* window) const
{
    const auto it = m_shown.constFind(window);
    return it == m_shown.cend() ? -1 : it->openedBy;
}

} // namespace kalvor::ui
