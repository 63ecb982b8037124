#include "platform/ui/inputjudge.h"

#include "platform/ui/currentrecord.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/screenrecord.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QMdiSubWindow>

#include <algorithm>

namespace kalvor::ui
{

namespace
{

QWidget* ActWindow(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) return w;
    return nullptr;
}

QAbstractItemView* ListOf(QWidget* w)
{
    for (int up = 0; w && up < 2; ++up, w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) return view;
    return nullptr;
}

} // namespace

// A drop of its own: what the user makes until they could see that nothing
// happened goes with it.
InputJudge::Verdict InputJudge::drop(Verdict why, qint64 made)
{
    m_drops.Dropped(made);
    return why;
}

void InputJudge::Dropped(qint64 made, bool key)
{
    if (!m_drops.Takes(made, key ? DropRun::Input::Key : DropRun::Input::Other)) m_drops.Dropped(made);
}

InputJudge::Verdict InputJudge::Click(const Pointer& p, qint64 now)
{
    const bool pairedWithLast = p.secondClick && m_last.press == p.press - 1;
    const auto verdict = [&]() -> Verdict {
        if (m_drops.Takes(p.made, DropRun::Input::Other)) return Verdict::FollowsADrop;
        if (!p.window || !p.windowTakesInput) return Verdict::WindowGone;
        if (m_record.ChangedAt(p.global, p.window, p.made - kReadingMs, true, p.press)) return Verdict::Changed;
        if (commandsOnAChangedRecord(p)) return Verdict::RecordChanged;
        return Verdict::Acts;
    }();
    if (verdict != Verdict::Acts) {
        m_last = {p.press, false, {}};
        if (verdict == Verdict::FollowsADrop) return verdict;
        return drop(verdict, p.made);
    }
    // Landing elsewhere than its first, or after a first that was dropped, on
    // what has stood there unchanged for a reading time (the first click's
    // window closed, the next one's button under the pointer): a click of
    // its own.
    const bool alone = pairedWithLast && !SameAim(m_last.aim, AimAt(p.window, p.global));
    // What it reaches is told as its window gives it on.
    m_last = {p.press, true, {}};
    return alone ? Verdict::ActsAlone : Verdict::Acts;
}

void InputJudge::Reached(int press, QWidget* w, QPoint global)
{
    if (m_last.press == press && m_last.acted && !m_last.aim.widget) m_last.aim = AimOf(w, global);
}

InputJudge::Verdict InputJudge::Wheel(const Pointer& p, qint64 now)
{
    if (m_drops.Takes(p.made, DropRun::Input::Other)) return Verdict::FollowsADrop;
    if (!p.window || !p.windowTakesInput) return drop(Verdict::WindowGone, p.made);
    // A wheel turns the list it is over, whatever rows it shows.
    if (m_record.ChangedAt(p.global, p.window, p.made - kReadingMs, false, 0)) return drop(Verdict::Changed, p.made);
    return Verdict::Acts;
}

InputJudge::Verdict InputJudge::KeyPress(const Key& k, qint64 now)
{
    if (m_drops.Takes(k.made, DropRun::Input::Key)) return Verdict::FollowsADrop;
    QWidget* focus = k.to ? k.to : QApplication::focusWidget();
    if (k.in) focus = k.in->focusWidget() ? k.in->focusWidget() : k.in;
    QWidget* top = focus ? focus->window() : QApplication::activeWindow();
    if (top && BoxRule::IsBox(top)) {
        if (!m_box.KeyAnswers(m_record.ShownAt(top), k.made, k.autoRepeat)) return drop(Verdict::BoxNotRead, k.made);
        return Verdict::Acts;
    }
    // Sent straight to a widget: whatever happened to it since (its window
    // blocked by a box, hidden, moved) takes it away.
    if (k.to && m_record.ChangedAt(k.to->mapToGlobal(k.to->rect().center()), k.to->window(), k.made - 1, true, 0))
        return drop(Verdict::Changed, k.made);
    if (!k.to && m_record.FocusMovedAfter(k.made)) {
        // Keys typed while a window the user opened comes up go to the
        // field it gives them.
        QWidget* window = ActWindow(focus);
        const qint64 opened = window ? m_record.OpenedBy(window) : -1;
        const qint64 shown = window ? m_record.ShownAt(window) : -1;
        if (!focus || opened < 0 || opened > k.made || (shown >= 0 && k.made >= shown + kReadingMs) ||
            !TakesText(focus))
            return drop(Verdict::FocusMoved, k.made);
    }
    if (QAbstractItemView* list = ListOf(focus); list && m_record.RowsChangedAfter(list->model(), k.made))
        return drop(Verdict::RowsChanged, k.made);
    if (commandsOnAChangedRecord(k, focus ? focus : top)) return drop(Verdict::RecordChanged, k.made);
    return Verdict::Acts;
}

// A click anywhere but on a list commands on the current records of its
// form's lists.
bool InputJudge::commandsOnAChangedRecord(const Pointer& p) const
{
    const qint64 since = p.made - kReadingMs;
    if (!m_current || !m_current->AnyChangedAfter(since)) return false;
    QWidget* under = p.window->childAt(p.window->mapFromGlobal(p.global));
    if (!under) under = p.window;
    // On the list itself (its rows, headings, scroll bars): the user's
    // choice of a row, not a command.
    for (const QWidget* w = under; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w)) return false;
    return m_current->ChangedAfter(under, since);
}

// Return or Delete in a list or its find box, and a shortcut, command on
// the current records of the focus's form.
bool InputJudge::commandsOnAChangedRecord(const Key& k, QWidget* focus) const
{
    const qint64 since = k.made - kReadingMs;
    if (!m_current || !focus || !m_current->AnyChangedAfter(since)) return false;
    switch (k.key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    const bool shortcut = (k.modifiers & (Qt::ControlModifier | Qt::AltModifier)) ||
                          (k.key >= Qt::Key_F1 && k.key <= Qt::Key_F35);
    const bool inAList = ListOf(focus) || focus->findChild<FindBox*>(QString(), Qt::FindDirectChildrenOnly);
    const bool listCommand = inAList && (k.key == Qt::Key_Return || k.key == Qt::Key_Enter || k.key == Qt::Key_Delete);
    if (shortcut) return m_current->ChangedAfter(focus, since);
    return listCommand && m_current->ListChangedAfter(focus, since);
}

InputJudge::Aim InputJudge::AimAt(QWidget* window, QPoint global)
{
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    return AimOf(under ? under : window, global);
}

InputJudge::Aim InputJudge::AimOf(QWidget* under, QPoint global)
{
    Aim a;
    a.widget = under;
    auto* view = qobject_cast<QAbstractItemView*>(a.widget->parentWidget());
    if (!view || view->viewport() != a.widget) return a;
    a.view = view;
    const QModelIndex index = view->indexAt(a.widget->mapFromGlobal(global));
    a.onRow = index.isValid();
    if (a.onRow) {
        a.row = index;
        a.texts = RowTexts(index);
    }
    return a;
}

bool InputJudge::SameAim(const Aim& then, const Aim& now)
{
    if (!then.widget || then.widget != now.widget) return false;
    if (!then.view) return true;
    if (then.onRow != now.onRow) return false;
    if (!then.onRow) return true;
    if (!then.row.isValid()) return false;
    const QModelIndex index = now.row;
    if (index.model() != then.row.model() || index.row() != then.row.row() || index.parent() != then.row.parent())
        return false;
    return now.texts == then.texts;
}

} // namespace kalvor::ui
