/*
 * Shows items of several columns in a combo box, with a QStandardItemModel for the rows and a
 * QTreeView as the drop-down. AddItem splits a text at its line feeds into the cells of one row,
 * and List joins them again. A function given to SetFill waits until a reader, a key, the wheel or
 * the popup calls fillNow. The methods cast the model and the view to the types set in the
 * constructor, so neither may be replaced by another kind.
 */
#include "platform/ui/combobox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWheelEvent>

#include <utility>

namespace kalvor::ui {

namespace {
// Held in every column of the row under QComboBox's own role, so that its
// itemData(), currentData() and findData() agree whatever the text column.
constexpr int kDataRole = Qt::UserRole;
// Kept in column 0 only, unlike the item data.
constexpr int kTagRole = Qt::UserRole + 2;
} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    auto* model = new QStandardItemModel(0, 1, this);
    setModel(model);
    auto* view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->header()->setVisible(false);
    view->header()->setStretchLastSection(true);
    setView(view);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

int ComboBox::columnsOf() const
{
    return model()->columnCount();
}

void ComboBox::SetColumns(const QStringList& headings, const QList<int>& widths)
{
    auto* model = static_cast<QStandardItemModel*>(this->model());
    model->setColumnCount(std::max<qsizetype>(1, headings.size()));
    model->setHorizontalHeaderLabels(headings);
    m_widths = widths;
    auto* tree = static_cast<QTreeView*>(view());
    bool anyHeading = false;
    for (const QString& h : headings)
        anyHeading = anyHeading || !h.isEmpty();
    tree->header()->setVisible(anyHeading);
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0) tree->setColumnWidth(c, widths[c]);
    // The list is as wide as its columns.
    int total = 0;
    // A column without a width counts as 80 pixels until showPopup measures it: widths 60 and 0
    // give 60 + 80 + 24 = 164.
    for (int c = 0; c < model->columnCount(); ++c)
        total += c < widths.size() && widths[c] > 0 ? widths[c] : 80;
    tree->setMinimumWidth(total + 24);
}

void ComboBox::SetFill(std::function<void()> fill)
{
    m_fill = std::move(fill);
}

// Const so that the reading methods can call it. The function is taken out before it runs, so one
// that throws is not tried again.
void ComboBox::fillNow() const
{
    if (!m_fill) return;
    // Taken first: the fill's own AddItem calls ask again.
    const std::function<void()> fill = std::exchange(const_cast<ComboBox*>(this)->m_fill, {});
    fill();
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    // The base class moves among the rows present, so they must be there before it sees the key.
    fillNow();
    QComboBox::keyPressEvent(e);
}

void ComboBox::wheelEvent(QWheelEvent* e)
{
    fillNow();
    QComboBox::wheelEvent(e);
}

void ComboBox::showPopup()
{
    fillNow();
    auto* tree = static_cast<QTreeView*>(view());
    int total = 0;
    for (int c = 0; c < columnsOf(); ++c) {
        if (c >= m_widths.size() || m_widths[c] <= 0) tree->resizeColumnToContents(c);
        total += tree->columnWidth(c);
    }
    // The minimum only grows here, so the width set by SetColumns remains the floor.
    tree->setMinimumWidth(std::max(tree->minimumWidth(), total + 24));
    QComboBox::showPopup();
}

void ComboBox::SetTextColumn(int column)
{
    // Read before the column changes and set again after it, so the same row stays chosen under
    // its new text.
    const int index = currentIndex();
    setModelColumn(column);
    setCurrentIndex(index);
}

int ComboBox::AddItem(const QString& text, const QVariant& itemData)
{
    auto* model = static_cast<QStandardItemModel*>(this->model());
    const QStringList parts = text.split(u'\n');
    // A text with more parts widens the whole list, while one with fewer gets empty cells: "A\nB"
    // in three columns gives A, B and an empty cell.
    if (parts.size() > model->columnCount()) model->setColumnCount(parts.size());
    QList<QStandardItem*> row;
    for (int c = 0; c < model->columnCount(); ++c) {
        auto* item = new QStandardItem(c < parts.size() ? parts[c] : QString());
        item->setEditable(false);
        row.append(item);
    }
    // No data reads back as none: a role stored empty would only grow each
    // item's list of roles (a list of thousands of staircases fills slowly).
    if (itemData.isValid())
        for (QStandardItem* item : row)
            item->setData(itemData, kDataRole);
    // QComboBox chooses the first item it is given; the control chooses none
    // until told (the windows test "no item chosen yet"), and filling the
    // list raises no choice.
    const bool first = count() == 0;
    // Keeps the earlier blocking state, so that a caller who had already blocked the signals finds
    // them still blocked afterwards.
    const bool blocked = first && blockSignals(true);
    model->appendRow(row);
    if (first) {
        setCurrentIndex(-1);
        blockSignals(blocked);
    }
    return count() - 1;
}

void ComboBox::Clear()
{
    m_fill = {};
    auto* model = static_cast<QStandardItemModel*>(this->model());
    // Rows are removed rather than the model cleared, which would also drop the columns and their
    // headings.
    model->removeRows(0, model->rowCount());
    if (isEditable()) setEditText(QString());
}

QString ComboBox::List(int index) const
{
    fillNow();
    QStringList parts;
    for (int c = 0; c < columnsOf(); ++c)
        parts.append(ColumnText(index, c));
    // Only empty cells at the end go: A, empty, C stays "A\n\nC", but A, empty, empty becomes "A".
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return index >= 0 && index < count() ? parts.join(u'\n') : QString();
}

QString ComboBox::ColumnText(int index, int column) const
{
    fillNow();
    // An index outside the list gives an invalid model index, which reads as an empty text.
    return model()->index(index, column).data(Qt::DisplayRole).toString();
}

QVariant ComboBox::ItemData(int index) const
{
    fillNow();
    return model()->index(index, 0).data(kDataRole);
}

void ComboBox::SetItemData(int index, const QVariant& value)
{
    // The row must already be in the list, since this does not run a waiting fill.
    for (int c = 0; c < columnsOf(); ++c)
        model()->setData(model()->index(index, c), value, kDataRole);
}

QString ComboBox::ItemTag(int index) const
{
    fillNow();
    return model()->index(index, 0).data(kTagRole).toString();
}

void ComboBox::SetItemTag(int index, const QString& tag)
{
    model()->setData(model()->index(index, 0), tag, kTagRole);
}

void ComboBox::SetText(const QString& text)
{
    fillNow();
    if (isEditable()) {
        const int i = findText(text, Qt::MatchFixedString);
        if (i >= 0) setCurrentIndex(i);
        // Set after the index, because choosing an item writes that item's text into the field.
        // The match ignores case, so "abc" can choose "ABC" while the box still shows "abc".
        setEditText(text);
        return;
    }
    // Empty text is tested apart, as findText could otherwise choose an item whose text column is
    // empty.
    setCurrentIndex(text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString));
}

} // namespace kalvor::ui
