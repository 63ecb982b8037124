// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "metering/frmIndexCitiri.h"

namespace kalvor::metering
{

void Register()
{
    // No command opens the tenants' index entry: it is found by name.
    SetNamedForm(QStringLiteral("frmIndexCitiri"), &FormOf<frmIndexCitiri>);
}

} // namespace kalvor::metering
