// Input as a user gives it: a mouse click on a toolbar's button or an
// option, text typed into a box.
#pragma once

#include "platform/ui/toolbar.h"

#include <QComboBox>
#include <QLineEdit>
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

} // namespace kalvor::test
