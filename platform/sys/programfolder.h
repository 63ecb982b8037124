// The program folder: where "Optiuni.ini", "BazeDate" and "Resurse" lie.
#pragma once

#include <QString>

namespace kalvor::sys {

// $KALVOR_HOME when set, else the folder of the running executable. A host
// path without a trailing separator.
QString ProgramFolder();

} // namespace kalvor::sys
