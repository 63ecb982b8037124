// Run-time state shared by the whole program. The start-up fills it.
#pragma once

#include <QString>

namespace kalvor {

// The program's version text, as the options file, the splash window and the
// About box show it.
inline const QString AppVersion = QStringLiteral("16.4.1");

// Program folder + "\Optiuni.ini"; set by the start-up before any option is read.
extern QString OptionsFilePath;

} // namespace kalvor
