/*
 * Works out what part of a widget, list or header is on screen at this moment, and which area a
 * change moved. The functions keep no state and read the live widgets, so an answer holds only for
 * the moment of the call. Areas are measured in viewport or widget coordinates and brought to
 * screen coordinates through Global; an empty QRect means there is nothing to see. When a cell
 * range is too long to probe, ShownCells answers with a larger area rather than a smaller one.
 */
#include "platform/ui/sight.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTreeView>

#include <algorithm>

namespace kalvor::ui
{

namespace
{

// How many rows or columns from each end of a changed range are looked at
// for one that shows; past that, the range counts whole.
constexpr int kLook = 64;

QRect Global(const QWidget* w, QRect local) { return QRect(w->mapToGlobal(local.topLeft()), local.size()); }

// A child window wholly under a sibling stacked after it.
bool CoveredBySibling(const QMdiSubWindow* sub)
{
    const QWidget* area = sub->parentWidget();
    if (!area) return false;
    // Qt moves a raised widget to the end of its parent's child list, so only the siblings after
    // this one can lie above it.
    const QObjectList& siblings = area->children();
    auto it = std::find(siblings.cbegin(), siblings.cend(), sub);
    if (it == siblings.cend()) return false;
    for (++it; it != siblings.cend(); ++it) {
        if (!(*it)->isWidgetType()) continue;
        const auto* s = static_cast<const QWidget*>(*it);
        // Both geometries are in the parent's coordinates and compare directly. One sibling has to
        // cover the whole window; two that cover it between them do not count.
        if (!s->isWindow() && s->isVisible() && s->geometry().contains(sub->geometry())) return true;
    }
    return false;
}

// The first of `count` places from `first` (stepping by `step`) that shows,
// looked for a bounded way; -1 when none shows, -2 when it cannot be told.
template <typename Shows>
int FirstShown(int first, int count, int step, Shows shows)
{
    // With 64 places and no hit the answer is a sure -1; with 65 it is -2, because the last place
    // was not tried.
    for (int i = 0; i < std::min(count, kLook); ++i)
        if (shows(first + i * step)) return first + i * step;
    return count > kLook ? -2 : -1;
}

} // namespace

bool OutOfSight(const QWidget* w, const std::vector<QPointer<QWidget>>& tops)
{
    const QWidget* top = w->window();
    if (!top->isVisible() || top->isMinimized()) return true;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        const auto* sub = qobject_cast<const QMdiSubWindow*>(p);
        if (!sub) continue;
        // A minimised child window still shows its own title.
        if ((sub != w && sub->isMinimized()) || CoveredBySibling(sub)) return true;
    }
    // A window missing from the list has no known place in the stack and counts as seen.
    auto it = std::find(tops.cbegin(), tops.cend(), top);
    if (it == tops.cend()) return false;
    for (++it; it != tops.cend(); ++it) {
        // The pointer is null once that window has been destroyed.
        const QWidget* over = it->data();
        if (over && over->isVisible() && !over->isMinimized() && over->frameGeometry().contains(top->frameGeometry()))
            return true;
    }
    return false;
}

bool BranchShown(const QAbstractItemView* view, const QModelIndex& parent)
{
    const QModelIndex root = view->rootIndex();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree) return parent == root;
    // Climbs from the parent to the view's root. Meeting an invalid index first means the branch
    // lies outside the root that the view shows.
    for (QModelIndex p = parent; p != root; p = p.parent()) {
        if (!p.isValid()) return false;
        if (!tree->isExpanded(p) || tree->isRowHidden(p.row(), p.parent())) return false;
    }
    return true;
}

QRect ShownCells(const QAbstractItemView* view, const QModelIndex& from, const QModelIndex& to)
{
    const QWidget* port = view->viewport();
    // Without a usable range in the view's own model no cell can be located, so the whole viewport
    // counts.
    if (!from.isValid() || !to.isValid() || from.model() != view->model()) return Global(port, port->rect());
    const QModelIndex parent = from.parent();
    if (!BranchShown(view, parent)) return {};
    const QAbstractItemModel* model = from.model();
    const int rows = to.row() - from.row() + 1;
    const int columns = to.column() - from.column() + 1;
    if (rows <= 0 || columns <= 0) return {};
    const auto cell = [&](int r, int c) { return view->visualRect(model->index(r, c, parent)); };
    // Either end column is enough, so a hidden first column does not make the row count as hidden.
    // A cell scrolled away can still have a rectangle; the clip to the viewport below drops it.
    const auto rowShows = [&](int r) { return !cell(r, from.column()).isEmpty() || !cell(r, to.column()).isEmpty(); };
    const auto columnShows = [&](int c) { return !cell(from.row(), c).isEmpty() || !cell(to.row(), c).isEmpty(); };
    const int top = FirstShown(from.row(), rows, 1, rowShows);
    const int left = FirstShown(from.column(), columns, 1, columnShows);
    // A sure miss on one axis settles the matter, even when the other axis could not be told, so
    // this test comes first.
    if (top == -1 || left == -1) return {};
    if (top == -2 || left == -2) return Global(port, port->rect());
    // Searches backwards from the far end. For rows 0 to 99 with only row 0 showing, rows 99 down
    // to 36 are tried and bottom is -2; the max below then falls back to top, and the area is
    // stretched to the viewport's edge.
    const int bottom = FirstShown(to.row(), rows, -1, rowShows);
    const int right = FirstShown(to.column(), columns, -1, columnShows);
    QRect cells = cell(top, left) | cell(std::max(top, bottom), std::max(left, right));
    // Not told from the far end: whatever of the list lies past the first.
    if (bottom < 0) cells.setBottom(port->rect().bottom());
    if (right < 0) cells.setRight(port->rect().right());
    cells &= port->rect();
    return cells.isEmpty() ? QRect() : Global(port, cells);
}

QRect SlidBelow(const QAbstractItemView* view, const QModelIndex& branch)
{
    const QWidget* port = view->viewport();
    const QRect row = view->visualRect(branch);
    if (row.isEmpty()) return {};
    QRect below = port->rect();
    // QRect::bottom() is the last row of pixels inside, so a branch at 20 with height 18 ends at
    // 37 and the area starts at 38.
    below.setTop(std::max(0, row.bottom() + 1));
    return below.isEmpty() ? QRect() : Global(port, below);
}

QRect SlidFrom(const QHeaderView* header, int logical)
{
    const auto* view = qobject_cast<const QWidget*>(header->parent());
    if (!view) view = header;
    const QRect whole = Global(view, view->rect());
    // A section scrolled past the leading edge has a negative position; the area then starts at
    // the header's edge.
    const int at = std::max(0, header->sectionViewportPosition(logical));
    QRect slid = whole;
    if (header->orientation() == Qt::Horizontal)
        slid.setLeft(std::max(whole.left(), header->mapToGlobal(QPoint(at, 0)).x()));
    else
        slid.setTop(std::max(whole.top(), header->mapToGlobal(QPoint(0, at)).y()));
    return slid.isEmpty() ? QRect() : slid;
}

size_t FaceOf(const QWidget* w)
{
    size_t face = 0;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // The cache key identifies the icon's data within this run only, so faces are for
        // comparing during one run, not for storing.
        face = qHashMulti(0, b->text(), b->icon().cacheKey());
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // A label's text is read, not clicked, unless it holds links.
        const bool links = l->openExternalLinks() || (l->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        face = qHashMulti(0, l->pixmap().cacheKey(), links ? l->text() : QString());
    } else {
        return 0;
    }
    // 0 is kept for widgets without a face, so a hash that happens to be 0 becomes 1.
    return face == 0 ? 1 : face;
}

} // namespace kalvor::ui
