#include "platform/ui/inputjudge.h"

#include "platform/ui/eventpump.h"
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

InputJudge::Verdict InputJudge::drop(Verdict why, qint64 made, qint64 now)
{
    // What the user makes from now until they could see that nothing
    // happened goes with it.
    if (now >= m_dropUntil) m_dropFrom = made;
    m_dropFrom = std::min(m_dropFrom, made);
    m_dropUntil = std::max(m_dropUntil, now + kReadingMs);
    return why;
}

void InputJudge::Dropped(qint64 made, qint64 now) { drop(Verdict::WindowGone, made, now); }

bool InputJudge::followsADrop(qint64 made) const { return made >= m_dropFrom && made < m_dropUntil; }

InputJudge::Verdict InputJudge::Click(const Pointer& p, qint64 now)
{
    const bool pairedWithLast = p.secondClick && m_last.press == p.press - 1;
    const auto verdict = [&]() -> Verdict {
        if (!p.window || !p.windowTakesInput) return Verdict::WindowGone;
        if (followsADrop(p.made)) return Verdict::FollowsADrop;
        if (pairedWithLast && !m_last.acted) return Verdict::NotItsDoubleClick;
        if (m_record.ChangedAt(p.global, p.window, p.made - kReadingMs, true, p.press)) return Verdict::Changed;
        return Verdict::Acts;
    }();
    if (verdict != Verdict::Acts) {
        m_last = {p.press, false, {}};
        return drop(verdict, p.made, now);
    }
    // Landing elsewhere than its first, on what has stood there unchanged
    // for a reading time (the first click's window closed, the next one's
    // button under the pointer): a click of its own.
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
    if (!p.window || !p.windowTakesInput) return drop(Verdict::WindowGone, p.made, now);
    if (followsADrop(p.made)) return drop(Verdict::FollowsADrop, p.made, now);
    // A wheel turns the list it is over, whatever rows it shows.
    if (m_record.ChangedAt(p.global, p.window, p.made - kReadingMs, false, 0))
        return drop(Verdict::Changed, p.made, now);
    return Verdict::Acts;
}

InputJudge::Verdict InputJudge::KeyPress(const Key& k, qint64 now)
{
    if (followsADrop(k.made)) return drop(Verdict::FollowsADrop, k.made, now);
    QWidget* focus = k.to ? k.to : QApplication::focusWidget();
    if (k.in) focus = k.in->focusWidget() ? k.in->focusWidget() : k.in;
    QWidget* top = focus ? focus->window() : QApplication::activeWindow();
    if (top && BoxRule::IsBox(top)) {
        if (!m_box.KeyAnswers(m_record.ShownAt(top), k.made, k.autoRepeat))
            return drop(Verdict::BoxNotRead, k.made, now);
        return Verdict::Acts;
    }
    // Sent straight to a widget: whatever happened to it since (its window
    // blocked by a box, hidden, moved) takes it away.
    if (k.to && m_record.ChangedAt(k.to->mapToGlobal(k.to->rect().center()), k.to->window(), k.made - 1, true, 0))
        return drop(Verdict::Changed, k.made, now);
    if (!k.to && m_record.FocusMovedAfter(k.made)) {
        // Keys typed while a window the user opened comes up go to the
        // field it gives them.
        QWidget* window = ActWindow(focus);
        const qint64 opened = window ? m_record.OpenedBy(window) : -1;
        const qint64 shown = window ? m_record.ShownAt(window) : -1;
        if (!focus || opened < 0 || opened > k.made || (shown >= 0 && k.made >= shown + kReadingMs) ||
            !TakesText(focus))
            return drop(Verdict::FocusMoved, k.made, now);
    }
    if (QAbstractItemView* list = ListOf(focus); list && m_record.RowsChangedAfter(list->model(), k.made))
        return drop(Verdict::RowsChanged, k.made, now);
    return Verdict::Acts;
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
