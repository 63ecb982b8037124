// Short names for the tables of controls a report declares, one row per
// control: `using namespace report::shorthand;` in the report's source.
#pragma once

#include "platform/report/control.h"

namespace kalvor::report::shorthand {

inline constexpr ControlKind Lbl = ControlKind::Label;
inline constexpr ControlKind Txt = ControlKind::TextBox;
inline constexpr ControlKind Pic = ControlKind::Picture;
inline constexpr ControlKind Lin = ControlKind::Line;
inline constexpr Align L = Align::Left;
inline constexpr Align C = Align::Center;
inline constexpr Align R = Align::Right;

} // namespace kalvor::report::shorthand
