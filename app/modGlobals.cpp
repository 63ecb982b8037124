#include "app/modGlobals.h"

namespace kalvor {
QString OptionsFilePath;
db::Database LocalDb;
std::int16_t FirstMonth = 0;
std::int16_t LastMonth = 0;
}
