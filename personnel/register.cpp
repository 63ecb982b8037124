// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::personnel
{

void Register() {}

} // namespace kalvor::personnel
