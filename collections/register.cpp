// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::collections
{

void Register() {}

} // namespace kalvor::collections
