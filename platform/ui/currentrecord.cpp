#include "platform/ui/currentrecord.h"

#include "platform/ui/owndoing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace kalvor::ui
{

namespace
{

// The form a list stands in: its child window, or its top-level window.
const QWidget* FormOfList(const QWidget* w)
{
    for (const QWidget* up = w; up; up = up->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow*>(up)) return up;
        if (up->isWindow()) return up;
    }
    return nullptr;
}

} // namespace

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

CurrentRecord::CurrentRecord(ScreenRecord& screen, ScreenRecord::ActNow actNow, QObject* parent)
    : QObject(parent), m_screen(screen), m_actNow(std::move(actNow))
{
    QCoreApplication::instance()->installEventFilter(this);
    m_screen.OnSeen([this](const QWidget* window, qint64 at) { seen(window, at); });
}

bool CurrentRecord::eventFilter(QObject* o, QEvent* e)
{
    // Asked of the meta-object only: every object's events pass here, the
    // browser engine's untyped ones too (see objectkind.h).
    if (e->type() == QEvent::Show) {
        // A table's headings share its current index: the table is the list.
        if (auto* view = qobject_cast<QAbstractItemView*>(o); view && !qobject_cast<QHeaderView*>(view)) watch(view);
    }
    return false;
}

void CurrentRecord::watch(QAbstractItemView* view)
{
    for (auto it = m_lists.begin(); it != m_lists.end();)
        it = it->view ? std::next(it) : m_lists.erase(it);
    List& l = m_lists[view];
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection || l.selection == selection) return;
    if (!l.view) {
        l.view = view;
        l.model = view->model();
        l.any = view->currentIndex().isValid();
        if (l.any) l.texts = RowTexts(view->currentIndex());
    }
    l.selection = selection;
    const QPointer<QAbstractItemView> v(view);
    connect(selection, &QItemSelectionModel::currentChanged, this, [this, v] {
        if (v) moved(v);
    });
    // The current row rewritten in place: another record as far as anyone
    // can see.
    connect(selection->model(), &QAbstractItemModel::dataChanged, this,
            [this, v](const QModelIndex& from, const QModelIndex& to) {
                if (!v) return;
                const QModelIndex current = v->currentIndex();
                if (current.isValid() && current.parent() == from.parent() && current.row() >= from.row() &&
                    current.row() <= to.row())
                    moved(v);
            });
}

bool CurrentRecord::usersOwn(const QAbstractItemView* view) const
{
    // Their click or keys in the list, or their typing in its find box.
    const ScreenRecord::Act act = m_actNow();
    return act.delivering && act.direct && GivenToList(act.reached, view);
}

void CurrentRecord::moved(QAbstractItemView* view)
{
    List& l = m_lists[view];
    const QModelIndex current = view->currentIndex();
    const QStringList texts = current.isValid() ? RowTexts(current) : QStringList();
    // The same record again (a reload that found it, a column moved along
    // the row): nothing the user has to read anew.
    if (l.any == current.isValid() && l.model == view->model() && l.texts == texts) return;
    l.view = view;
    l.any = current.isValid();
    l.model = view->model();
    l.texts = texts;
    if (usersOwn(view) || !view->isVisible() || !view->window()->isVisible()) {
        // Chosen by the user, or out of sight: nothing to read.
        l.byProgram = false;
        l.pending = false;
        return;
    }
    l.byProgram = true;
    l.pending = true;
    l.form = FormOfList(view);
    m_screen.Await(view->window());
}

void CurrentRecord::seen(const QWidget* window, qint64 at)
{
    for (List& l : m_lists)
        if (l.pending && l.view && l.view->window() == window) {
            l.pending = false;
            l.seen = at;
        }
}

std::vector<const QWidget*> CurrentRecord::FormsOf(const QWidget* w)
{
    std::vector<const QWidget*> forms;
    // A popup (a menu, a ribbon's drop-down) commands in the window it
    // came from.
    const QWidget* at = w;
    while (at && at->window()->windowType() == Qt::Popup && at->window()->parentWidget())
        at = at->window()->parentWidget();
    if (!at) return forms;
    const QWidget* form = FormOfList(at);
    if (!form) return forms;
    forms.push_back(form);
    if (!form->isWindow()) return forms;
    // A command of the main window acts in its active child window.
    for (const QMdiArea* area : form->findChildren<QMdiArea*>())
        if (const QMdiSubWindow* child = area->currentSubWindow()) forms.push_back(child);
    return forms;
}

bool CurrentRecord::Recent(const List& l, qint64 since)
{
    return l.view && l.byProgram && (l.pending || l.seen > since);
}

bool CurrentRecord::AnyChangedAfter(qint64 since) const
{
    return std::any_of(m_lists.cbegin(), m_lists.cend(), [since](const List& l) { return Recent(l, since); });
}

bool CurrentRecord::ChangedAfter(const QWidget* to, qint64 since) const
{
    const auto recent = [since](const List& l) { return Recent(l, since); };
    // The forms are looked for only where a change is recent.
    if (!to || !AnyChangedAfter(since)) return false;
    const std::vector<const QWidget*> forms = FormsOf(to);
    return std::any_of(m_lists.cbegin(), m_lists.cend(), [&](const List& l) {
        return recent(l) && std::find(forms.cbegin(), forms.cend(), l.form) != forms.cend();
    });
}

bool CurrentRecord::ListChangedAfter(const QWidget* to, qint64 since) const
{
    return to && std::any_of(m_lists.cbegin(), m_lists.cend(), [&](const List& l) {
        return Recent(l, since) && GivenToList(to, l.view.data());
    });
}

} // namespace kalvor::ui
