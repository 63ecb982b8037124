#include "app/modGlobals.h"

namespace kalvor {
QString OptionsFilePath;
}
