// The list control of the control pack: rows of columns given as one text
// with ";" between the columns (";;Informatii" leaves the first two columns
// empty), a picture from the list's picture set before each row, item data,
// and the chosen row.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVariant>

namespace kalvor::ui {

class ListControl : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListControl(QWidget* parent = nullptr);

    // Removes the rows and the columns.
    void ClearAll();
    // A column with its heading and width in pixels.
    int AddColumn(const QString& heading, int width);
    // Pictures numbered from 1 in the order given.
    void SetPictures(const QList<QIcon>& pictures) { m_pictures = pictures; }

    // Adds a row; picture 0 shows none. Answers the row's index.
    int AddItem(const QString& text, int picture = 0, const QVariant& itemData = {});
    void Clear() { clear(); }
    int ListCount() const { return topLevelItemCount(); }
    int ListIndex() const;
    void SetListIndex(int index);
    QString ItemText(int index, int column) const;
    QVariant ItemData(int index) const;

Q_SIGNALS:
    // A row was chosen, by the user or from code.
    void ItemChosen(int index);

private:
    QList<QIcon> m_pictures;
};

} // namespace kalvor::ui
