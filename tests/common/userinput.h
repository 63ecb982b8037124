// Input as a user gives it: a mouse click on a toolbar's button.
#pragma once

#include "platform/ui/toolbar.h"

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

} // namespace kalvor::test
