// Enter as a box hears it: the main keyboard's Return or the keypad's Enter
// (which Qt marks with KeypadModifier), alone or with Shift, as the
// character 13 reaches a box. Ctrl, Alt or Meta held make another key. Every
// key filter that acts on Enter asks here.
#pragma once

#include <QKeyEvent>

namespace kalvor::ui
{

inline bool IsEnterKey(const QKeyEvent* e)
{
    if (!e || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)) return false;
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace kalvor::ui
