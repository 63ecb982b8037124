// Input as a user gives it: a mouse click on a toolbar's button, an option
// or a grid's row, text typed into a box.
#pragma once

#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace kalvor::test {

// Clicks the button at a toolbar position with the mouse; false when the
// toolbar shows no such button.
inline bool ClickToolButton(ui::ToolBar* bar, int position)
{
    QAction* action = bar->Button(position);
    QWidget* button = action ? bar->widgetForAction(action) : nullptr;
    if (!button || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// A click on an option's circle, which takes it wherever its layout
// stretched the option to.
inline void ClickOption(QRadioButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
}

// Replaces the text of a line edit or an editable combo as typed: the focus,
// Ctrl+A and Delete, the text key by key, then Enter.
inline void TypeIntoBox(QWidget* box, const QString& text)
{
    QWidget* keys = box;
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) keys = combo->lineEdit();
    keys->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Delete);
    QTest::keyClicks(keys, text);
    QTest::keyClick(keys, Qt::Key_Return);
}

// The centre of a data row (1 is the first under the heading) in the grid's
// first visible column, scrolled into view.
inline QPoint GridRowCentre(ui::DataGrid* g, int row)
{
    int col = 0;
    while (col < g->model()->columnCount() && (g->isColumnHidden(col) || g->columnWidth(col) < 4)) ++col;
    const QModelIndex at = g->model()->index(row - 1, col);
    g->scrollTo(at);
    QApplication::processEvents();
    return g->visualRect(at).center();
}

// Clicks a data row of a grid there; `twice` adds the double-click.
inline void ClickGridRow(ui::DataGrid* g, int row, bool twice = false)
{
    const QPoint centre = GridRowCentre(g, row);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre);
    if (twice) QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centre);
    QApplication::processEvents();
}

// A click on a grid's data row posted into the event queue, as the window
// system hands over one the user makes while the program works: it arrives
// with the next run of events, inside whatever work runs then.
inline void PostGridRowClick(ui::DataGrid* g, int row)
{
    const QPoint centre = GridRowCentre(g, row);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(g->viewport(),
                                    new QMouseEvent(t, centre, g->viewport()->mapToGlobal(centre), Qt::LeftButton,
                                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

// Chooses a list's item from the keyboard: from the first, down to it.
inline void ChooseItem(QComboBox* c, int index)
{
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int k = 0; k < index; ++k) QTest::keyClick(c, Qt::Key_Down);
    QApplication::processEvents();
}

} // namespace kalvor::test
