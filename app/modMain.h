// Start-up of the program.
#pragma once

#include <QString>

namespace kalvor {

// True when another copy of the program runs on this program folder. The
// first copy holds a lock for its whole run.
bool IsAlreadyRunning();

} // namespace kalvor
