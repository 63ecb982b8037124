// The record of what the program changed on screen in the last few seconds:
// every window or widget shown, hidden, deleted, moved, resized, raised over
// another, enabled or disabled; every list whose rows were reset, inserted,
// removed, moved, rewritten or scrolled, whose branches opened or closed,
// or whose rows or columns changed size or place or were hidden; a button's
// caption or icon, a picture; where the focus went. Each change counts from
// when it could be seen: its window's paint reached the screen. Until then
// it is pending, and counts as seen after any input.
//
// What is out of sight is no change: a collapsed branch, a hidden row, a
// minimised or wholly covered window; a window that comes back in sight
// counts whole from when it shows again. What waits to be seen is kept in a
// bounded number of places for each list and window, so that a window
// nobody sees may change all day at no cost.
//
// A change that is undone before anyone could see it (a window disabled
// and enabled again within one turn) is no change. What only follows the
// pointer or passes by itself is no change either: tooltips, hover, the
// caret, a progress bar moving, a text that changes in place. What the
// user's own input did to the list or window it was given to (scrolled it,
// closed it), and a control that became enabled, count only for input made
// before they stood (owndoing.h).
//
// Changes inside a window count for input given to that window; a window
// that came, went, moved or was raised counts for input anywhere it stood.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <deque>
#include <functional>
#include <limits>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;

namespace kalvor::ui
{

class ScreenRecord : public QObject
{
public:
    // The user's input being delivered now, as the record sees it: when it
    // was made, its press (0 for a key), and whether what happens now is its
    // direct effect (no events have run since its delivery began).
    struct Act {
        bool delivering = false;
        qint64 made = 0;
        int press = 0;
        bool direct = false;
        // The window the user's last click that acted went to, and when it
        // was made: the window system gives that window the focus.
        const QWidget* clicked = nullptr;
        qint64 clickedMade = 0;
        // The first widget the input being delivered was given to.
        const QWidget* reached = nullptr;
        // The popup the user's last input went to, and when it was made.
        const QWidget* toPopup = nullptr;
        qint64 toPopupMade = 0;
    };
    using ActNow = std::function<Act()>;

    explicit ScreenRecord(ActNow actNow, QObject* parent = nullptr);
    ~ScreenRecord() override;

    // Whether anything changed at the global point `at`, for input given to
    // the top-level window `top`, seen after `since` or not seen yet. Rows
    // and scrolling of lists count only when `rows`; a change the press
    // `press` is let through (the popup its previous press opened) does not.
    bool ChangedAt(QPoint at, const QWidget* top, qint64 since, bool rows, int press) const;
    // Whether the list's rows changed after `since` or wait to be seen.
    bool RowsChangedAfter(const QAbstractItemModel* model, qint64 since) const;
    // Whether the program moved the focus after `since` (the user's own
    // clicks and keys moving it count from when they were made).
    bool FocusMovedAfter(qint64 since) const;
    // When the window was first seen on screen since it was last shown; -1
    // while it waits to be painted or was never shown.
    qint64 ShownAt(const QWidget* window) const;
    // When the user's act that opened the window was made; -1 when the
    // program opened it on its own.
    qint64 OpenedBy(const QWidget* window) const;

    // The user's input has begun to act: windows shown from now on without
    // an act of theirs are the program's own (before, it was starting up at
    // the user's word).
    void InputBegan() { m_anyAct = true; }

    // Changes seen before this are forgotten no sooner than a few seconds
    // after; input still held may need them longer.
    void KeepFrom(qint64 made) { m_keepFrom = made; }

    // How many entries the record holds: it stays small.
    size_t Entries() const;

    // Others' changes seen as the record's are: `seen` hears of each paint
    // of a window with changes waiting, and when; Await makes the window's
    // next paint count.
    void OnSeen(std::function<void(const QWidget* window, qint64 at)> seen) { m_onSeen = std::move(seen); }
    void Await(const QWidget* window) { m_unseen[window]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    static constexpr qint64 kAlways = std::numeric_limits<qint64>::max();
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();

    struct Change {
        QRect area;
        qint64 seen = 0;
        // The window it stands in; none for a window that came, went, moved
        // or was raised.
        const QWidget* window = nullptr;
        // The top-level window it happened in or to.
        const QWidget* of = nullptr;
        // A list's rows (their model), or its rows scrolled.
        const QAbstractItemModel* rows = nullptr;
        bool list = false;
        // It counts only for input made before this: the user's own doing
        // is seen as they make it, a control that became enabled as it
        // shows so.
        qint64 until = kAlways;
        // Widgets disabled, nothing else changed: enabled again as they
        // were, that is no change for input after.
        bool disabled = false;
        // Disabled and enabled again: it counts only for input made after
        // this, while it showed disabled.
        qint64 from = kNever;
    };
    // A widget changed and not seen yet, with what it was before.
    struct Pending {
        QPointer<QWidget> widget;
        bool visible = false;
        bool enabled = false;
        QRect rect;
        qint64 until = kAlways;
        // Enabled by the user's act given inside this window.
        QPointer<QWidget> actedIn;
    };
    // What waits for a window's next paint.
    struct Unseen {
        std::vector<Pending> widgets;
        QHash<const QWidget*, size_t> index;
        std::vector<Change> areas;
        bool wholeWindow = false;
    };
    struct Focus {
        QPointer<QWidget> to;
        qint64 at = 0; // when it counts; pending while `window` waits
        const QWidget* window = nullptr;
        bool pending = false;
        // Moved by the user's own click or key, made at `at`.
        bool byUser = false;
    };
    struct Shown {
        qint64 seen = -1;
        qint64 openedBy = -1;
    };

    void widgetChanged(QWidget* w, QEvent* e);
    void windowChanged(QWidget* w, QEvent* e);
    void raised(QWidget* w);
    void childGone(QWidget* parent, QObject* child);
    Pending& pendingFor(QWidget* w, Unseen& u);
    void noteArea(const QWidget* window, QRect area, const QAbstractItemModel* rows = nullptr, bool list = false,
                  qint64 until = kAlways);
    void forgetUnseen(const QWidget* window);
    void shownAfresh(QWidget* w);
    void paintedInto(QWidget* window);
    void flushed();
    void faceChanged(QWidget* w);
    void slid(QObject* view, QRect area);
    bool byTheUser(const QAbstractItemView* view) const;
    void sweep();
    void noteSeen(Change c);
    void painted(const QWidget* window, qint64 now);
    void watchView(QAbstractItemView* view);
    void watchSlides(QAbstractItemView* view);
    void rowsChanged(const QAbstractItemModel* model, const QModelIndex* parent = nullptr);
    void dataChanged(const QAbstractItemModel* model, const QModelIndex& from, const QModelIndex& to,
                     const QList<int>& roles);
    void scrolled(QAbstractItemView* view);
    void focusChanged(QWidget* from, QWidget* to);
    qint64 opener() const;
    qint64 ownDoing(const QWidget* window, const QAbstractItemView* list) const;
    std::vector<qint64> enabledAgain(const QWidget* window, const std::vector<QRect>& areas, qint64 now);
    void prune();

    ActNow m_actNow;
    std::function<void(const QWidget*, qint64)> m_onSeen;
    std::deque<Change> m_seen; // in the order they were seen
    QHash<const QWidget*, Unseen> m_unseen;
    std::vector<Focus> m_focus;
    QHash<const QWidget*, Shown> m_shown;
    // Popups the user's press opened, and the press that takes them at once.
    QHash<const QWidget*, int> m_letThrough;
    // The lists showing each model. Held as objects: a list's destructor may
    // reset its model, and what is being destroyed is a list no more.
    QHash<const QAbstractItemModel*, std::vector<QPointer<QObject>>> m_views;
    QHash<const QAbstractItemModel*, qint64> m_rowsSeen;
    QHash<const QAbstractItemModel*, int> m_rowsUnseen;
    // Visible child widgets where they stand in their parents, to know the
    // place of one deleted while shown.
    QHash<const QObject*, QRect> m_placed;
    // The stacking the program gave widgets among their siblings and top
    // windows among themselves, as it last raised them.
    QHash<const QWidget*, std::vector<QPointer<QWidget>>> m_stacks;
    std::vector<QPointer<QWidget>> m_topStack;
    // What decides a click on each button and picture, as last painted.
    struct Face {
        QPointer<QWidget> widget;
        size_t face = 0;
    };
    QHash<const QWidget*, Face> m_faces;
    // Windows painted whose paint is on its way to the screen.
    std::vector<QPointer<QWidget>> m_painting;
    bool m_flushPosted = false;
    qint64 m_paintedAt = 0;
    // The X server: a paint reached the screen once the server answers.
    void* m_x11 = nullptr;
    qint64 m_keepFrom = -1;
    qint64 m_lastPrune = 0;
    qint64 m_lastSweep = 0;
    bool m_anyAct = false;
};

} // namespace kalvor::ui
