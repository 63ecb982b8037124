// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "metering/frmCoeficienti.h"
#include "metering/frmIndexCitiri.h"

namespace kalvor::metering
{

void Register()
{
    SetCommandForm(10033, &FormOf<frmCoeficienti>);
    // No command opens the tenants' index entry: it is found by name.
    SetNamedForm(QStringLiteral("frmIndexCitiri"), &FormOf<frmIndexCitiri>);
}

} // namespace kalvor::metering
