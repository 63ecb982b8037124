// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::disconnections
{

void Register() {}

} // namespace kalvor::disconnections
