// Where a change on screen could be seen, and where it moves what a click
// finds: a window out of sight, the cells of a list that show, the rows or
// columns that slid when a branch opened or a section changed, and what of
// a button or a picture decides what a click on it does.
#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace kalvor::ui
{

// Whether nothing of the widget can be seen now: its window hidden or
// minimised, or wholly covered by a window stacked above it (`tops`, the
// program's top windows bottom first), or it lies in a minimised child
// window or in one wholly covered by a sibling.
bool OutOfSight(const QWidget* w, const std::vector<QPointer<QWidget>>& tops);

// The cells of rows from..to (of one parent) that the list shows, on the
// screen's coordinates; empty when all of them are in a collapsed branch,
// hidden or scrolled away.
QRect ShownCells(const QAbstractItemView* view, const QModelIndex& from, const QModelIndex& to);

// Whether the rows under `parent` show in the list: the root, or a branch
// opened all the way up.
bool BranchShown(const QAbstractItemView* view, const QModelIndex& parent);

// Where the rows below a branch slid as it opened or closed, on the
// screen's coordinates; empty when the branch itself does not show.
QRect SlidBelow(const QAbstractItemView* view, const QModelIndex& branch);

// Where rows or columns slid when the header's section changed size, place
// or was hidden: from its place to the list's end, the header with it.
QRect SlidFrom(const QHeaderView* header, int logical);

// What of a button or a picture decides what a click on it does (a
// button's caption and icon, a picture, a label's link text); 0 for any
// other widget.
size_t FaceOf(const QWidget* w);

} // namespace kalvor::ui
