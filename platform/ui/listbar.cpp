/*
 * Builds a tool box whose pages are icon lists, translating between Qt's indexes from 0 and the
 * callers' numbers from 1. AddGroup makes a page and wires its clicks to ItemClick; the other
 * calls find that page again through groupList.
 */
#include "platform/ui/listbar.h"

#include <QListWidget>

namespace kalvor::ui {

ListBar::ListBar(QWidget* parent) : QToolBox(parent) {}

int ListBar::AddGroup(const QString& caption)
{
    auto* list = new QListWidget(this);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(32, 32));
    list->setSpacing(4);
    list->setWordWrap(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    const int group = addItem(list, caption) + 1;
    // The group number is captured once; it stays right because Clear removes the groups all
    // together.
    connect(list, &QListWidget::itemClicked, this, [this, list, group](QListWidgetItem* item) {
        Q_EMIT ItemClick(group, list->row(item) + 1);
    });
    return group;
}

QListWidget* ListBar::groupList(int group) const
{
    // Group 0 asks for index -1, which gives null, as does a number past the end.
    return qobject_cast<QListWidget*>(widget(group - 1));
}

int ListBar::AddItem(int group, const QString& caption, int picture)
{
    QListWidget* list = groupList(group);
    if (!list) return 0;
    auto* item = new QListWidgetItem(caption, list);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (picture >= 1 && picture <= m_pictures.size()) item->setIcon(m_pictures[picture - 1]);
    // Items as wide as the bar, so that the column reads as a menu.
    item->setSizeHint(QSize(std::max(80, list->viewport()->width() - 12), 60));
    return list->count();
}

void ListBar::Clear()
{
    while (count() > 0) {
        QWidget* w = widget(0);
        // removeItem only takes the page out and does not delete it, hence the delete below.
        removeItem(0);
        delete w;
    }
}

void ListBar::SelectItem(int group, int item)
{
    for (int g = 1; g <= count(); ++g) {
        QListWidget* list = groupList(g);
        // Item 0 looks up row -1 and finds null, so the group is cleared like the others.
        QListWidgetItem* chosen = g == group ? list->item(item - 1) : nullptr;
        if (chosen) {
            list->setCurrentItem(chosen);
        } else {
            list->clearSelection();
            list->setCurrentItem(nullptr);
        }
    }
}

int ListBar::ItemCount(int group) const
{
    const QListWidget* list = groupList(group);
    return list ? list->count() : 0;
}

QString ListBar::ItemCaption(int group, int item) const
{
    const QListWidget* list = groupList(group);
    const QListWidgetItem* i = list ? list->item(item - 1) : nullptr;
    return i ? i->text() : QString();
}

} // namespace kalvor::ui
