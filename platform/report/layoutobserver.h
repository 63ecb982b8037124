// Who hears of each report whose layout has come to its end, with its pages:
// the tests, which check every report they print for texts it cuts.
#pragma once

#include <functional>

namespace kalvor::report {

class Report;

using LayoutObserver = std::function<void(const Report&)>;
// Answers the observer it replaces.
LayoutObserver SetLayoutObserver(LayoutObserver observer);

} // namespace kalvor::report
