// The current record of each list on screen, and who last changed it: the
// user's own choice of a row (a click on it, the arrow keys in it, typing in
// its find box) is seen at once; the program's (a load, a refresh, a filter,
// a search setting the first row, a row set from code) counts from when its
// window could be seen, as the screen record counts a change.
//
// A command (a button, a ribbon or menu command, Return or Delete in a
// list, a shortcut) acts on the current record of the lists in its form: it
// acts only on one the user could see.
#pragma once

#include "platform/ui/screenrecord.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class QAbstractItemView;
class QItemSelectionModel;

namespace kalvor::ui
{

// What a row shows, column by column: the record as the user knows it.
QStringList RowTexts(const QModelIndex& index);

class CurrentRecord : public QObject
{
public:
    CurrentRecord(ScreenRecord& screen, ScreenRecord::ActNow actNow, QObject* parent = nullptr);

    // Whether the program changed the current record of a list in the form
    // a command given to `to` acts in after `since`, or did and it waits to
    // be seen.
    bool ChangedAfter(const QWidget* to, qint64 since) const;
    // The same for the list a key given to `to` acts on alone (its rows, or
    // the find box that steers it): Return or Delete there commands on that
    // list's record, not on a panel's list its last command reloaded.
    bool ListChangedAfter(const QWidget* to, qint64 since) const;
    // Whether the program changed any list's current record after `since`,
    // or did and it waits to be seen.
    bool AnyChangedAfter(qint64 since) const;

    // The forms a command given to `w` acts in: the child window it is in,
    // or its top-level window and, there, the active child window.
    static std::vector<const QWidget*> FormsOf(const QWidget* w);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct List {
        QPointer<QAbstractItemView> view;
        QPointer<QItemSelectionModel> selection;
        // What the current row showed, to know the same record set again.
        const QAbstractItemModel* model = nullptr;
        QStringList texts;
        bool any = false;
        // The program's last change: pending until its window paints.
        const QWidget* form = nullptr;
        bool byProgram = false;
        bool pending = false;
        qint64 seen = 0;
    };

    static bool Recent(const List& l, qint64 since);
    void watch(QAbstractItemView* view);
    void moved(QAbstractItemView* view);
    bool usersOwn(const QAbstractItemView* view) const;
    void seen(const QWidget* window, qint64 at);

    ScreenRecord& m_screen;
    ScreenRecord::ActNow m_actNow;
    QHash<const QObject*, List> m_lists;
};

} // namespace kalvor::ui
