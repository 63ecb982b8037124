// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::production
{

void Register() {}

} // namespace kalvor::production
