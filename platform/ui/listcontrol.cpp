/*
 * Keeps a flat tree widget as a table: AddItem splits a text into cells and stores the item data
 * on the first one, where ItemData reads it back. Changes of the current row come out as
 * ItemChosen.
 */
#include "platform/ui/listcontrol.h"

#include <QHeaderView>

namespace kalvor::ui {

ListControl::ListControl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(24, 24));
    header()->setStretchLastSection(true);
    setColumnCount(0);
    // Follows the current row, not clicks, so keys and SetListIndex report too; choosing the row
    // already current reports nothing.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) Q_EMIT ItemChosen(indexOfTopLevelItem(item));
    });
}

void ListControl::ClearAll()
{
    clear();
    setColumnCount(0);
    setHeaderLabels({});
}

int ListControl::AddColumn(const QString& heading, int width)
{
    const int c = columnCount();
    setColumnCount(c + 1);
    QTreeWidgetItem* h = headerItem();
    h->setText(c, heading);
    setColumnWidth(c, width);
    // The header shows once at least one column has a heading, so columns added with empty
    // headings leave it hidden.
    bool anyHeading = false;
    for (int i = 0; i <= c; ++i)
        anyHeading = anyHeading || !h->text(i).isEmpty();
    setHeaderHidden(!anyHeading);
    return c;
}

int ListControl::AddItem(const QString& text, int picture, const QVariant& itemData)
{
    const QStringList parts = text.split(u';');
    // Columns only grow: ";;Informatii" has three parts and widens a list of one column to three,
    // while a shorter row leaves the count alone.
    if (parts.size() > columnCount()) setColumnCount(int(parts.size()));
    auto* item = new QTreeWidgetItem(parts);
    if (picture >= 1 && picture <= m_pictures.size()) item->setIcon(0, m_pictures[picture - 1]);
    item->setData(0, Qt::UserRole, itemData);
    addTopLevelItem(item);
    return ListCount() - 1;
}

int ListControl::ListIndex() const
{
    return currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
}

void ListControl::SetListIndex(int index)
{
    // An index such as -1 finds no item, which leaves no current row and emits nothing.
    QTreeWidgetItem* item = topLevelItem(index);
    setCurrentItem(item);
    if (item) item->setSelected(true);
}

QString ListControl::ItemText(int index, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(column) : QString();
}

QVariant ListControl::ItemData(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

} // namespace kalvor::ui
