// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "statistics/frmGraficeIncasari.h"

namespace kalvor::statistics
{

void Register()
{
    SetCommandForm(10014, &FormOf<frmGraficeIncasari>);
}

} // namespace kalvor::statistics
