// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "collections/frmIncasari.h"

namespace kalvor::collections
{

void Register()
{
    SetCommandForm(10011, &FormOf<frmIncasari>);
}

} // namespace kalvor::collections
