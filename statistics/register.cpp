// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "statistics/frmGraficeIncasari.h"
#include "statistics/frmStatistica.h"

namespace kalvor::statistics
{

void Register()
{
    SetCommandForm(10014, &FormOf<frmGraficeIncasari>);
    SetCommandForm(90021, &FormOf<frmStatistica>);
}

} // namespace kalvor::statistics
