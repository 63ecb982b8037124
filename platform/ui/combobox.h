// The combo box of the control pack. An item's text may hold several columns
// separated by a line feed ("code" + "\n" + "name"); the drop-down list shows
// them side by side under their headings, and a setting says which column
// the box yields as its text. Each item carries an item data value (the
// month, the year, the code) and a text tag.
#pragma once

#include <QComboBox>
#include <QVariant>

#include <functional>

namespace kalvor::ui {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Headings and widths (pixels; 0 fits the text) of the list's columns.
    void SetColumns(const QStringList& headings, const QList<int>& widths = {});
    // The column whose text the box shows and yields (0 first).
    int TextColumn() const { return modelColumn(); }
    void SetTextColumn(int column);

    // Adds an item; answers its index.
    int AddItem(const QString& text, const QVariant& itemData = {});
    // Empties the list (and forgets a fill still to come).
    void Clear();
    // A long list is filled when it is first wanted rather than when its
    // window opens: dropped down, turned by a key or the wheel, or read or
    // chosen through the methods below. The fill adds the items with
    // AddItem; it raises no choice.
    void SetFill(std::function<void()> fill);
    int ListCount() const { fillNow(); return count(); }
    // The chosen item, -1 for none. Setting it from code counts as a choice
    // (currentIndexChanged is raised).
    int ListIndex() const { fillNow(); return currentIndex(); }
    void SetListIndex(int index) { fillNow(); setCurrentIndex(index); }

    // The item's whole text, columns joined by line feeds.
    QString List(int index) const;
    QString ColumnText(int index, int column) const;
    QVariant ItemData(int index) const;
    void SetItemData(int index, const QVariant& value);
    QString ItemTag(int index) const;
    void SetItemTag(int index, const QString& tag);

    // The text column of the chosen item, or what is typed in an editable box.
    QString Text() const { return currentText(); }
    // An editable box takes any text; otherwise the item whose text column
    // reads so is chosen, and an unknown or empty text chooses none.
    void SetText(const QString& text);

    // Columns without a width fit their texts before the list drops down.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int columnsOf() const;
    void fillNow() const;
    QList<int> m_widths;
    std::function<void()> m_fill;
};

} // namespace kalvor::ui
