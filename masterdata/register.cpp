// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"

namespace kalvor::masterdata
{

void Register() {}

} // namespace kalvor::masterdata
