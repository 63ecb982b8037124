// The widget or window an event goes to, for the filters that see every
// event of the program; nullptr for any other object. Asked of Qt's
// meta-object, never through the object's inline members: the browser
// engine's own objects (the items of its pages) carry no C++ type
// information, so a sanitizer build that checks the dynamic type of each
// member call stops at the first event the engine sends one of them.
#pragma once

#include <QWidget>
#include <QWindow>

namespace kalvor::ui
{

inline QWidget* AsWidget(QObject* o)
{
    return qobject_cast<QWidget*>(o);
}

inline QWindow* AsWindow(QObject* o)
{
    return qobject_cast<QWindow*>(o);
}

} // namespace kalvor::ui
