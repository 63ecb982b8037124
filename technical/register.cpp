// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::technical
{

void Register() {}

} // namespace kalvor::technical
