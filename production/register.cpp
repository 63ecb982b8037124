// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "production/frmOre.h"

namespace kalvor::production
{

void Register()
{
    SetCommandForm(10031, &FormOf<frmOre>);
}

} // namespace kalvor::production
