// The list bar of the control pack: groups, one open at a time, each a column
// of items with a picture and a caption. Groups and items are numbered from 1,
// as the windows number them; a click on an item reports both numbers.
#pragma once

#include <QIcon>
#include <QToolBox>

class QListWidget;

namespace kalvor::ui {

class ListBar : public QToolBox {
    Q_OBJECT
public:
    explicit ListBar(QWidget* parent = nullptr);

    // Pictures numbered from 1 in the order given.
    void SetPictures(const QList<QIcon>& pictures) { m_pictures = pictures; }
    // Adds a group; answers its number.
    int AddGroup(const QString& caption);
    // Adds an item to a group; answers its number within the group, or 0 when
    // the group does not exist.
    int AddItem(int group, const QString& caption, int picture = 0);
    void Clear();

    int GroupCount() const { return count(); }
    int ItemCount(int group) const;
    QString GroupCaption(int group) const { return itemText(group - 1); }
    QString ItemCaption(int group, int item) const;
    // The group shown open.
    int CurrentGroup() const { return currentIndex() + 1; }
    void SetCurrentGroup(int group) { setCurrentIndex(group - 1); }
    // Marks an item as the chosen one and no item of any other group; an
    // item that does not exist (group 0: nothing chosen yet) marks none.
    void SelectItem(int group, int item);
    // The list of a group's items (for placing and for tests).
    QListWidget* groupList(int group) const;

Q_SIGNALS:
    void ItemClick(int group, int item);

private:
    QList<QIcon> m_pictures;
};

} // namespace kalvor::ui
