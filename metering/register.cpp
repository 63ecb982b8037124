// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "metering/frmCoeficienti.h"

namespace kalvor::metering
{

void Register()
{
    SetCommandForm(10033, &FormOf<frmCoeficienti>);
}

} // namespace kalvor::metering
