// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "metering/frmCoeficienti.h"
#include "metering/frmContoriPTCT.h"
#include "metering/frmIndexCitiri.h"
#include "metering/frmIstoricContor.h"
#include "metering/frmMamePui.h"

namespace kalvor::metering
{

void Register()
{
    SetCommandForm(10033, &FormOf<frmCoeficienti>);
    SetCommandForm(20011, &FormOf<frmContoriPTCT>);
    SetCommandForm(20012, &FormOf<frmIstoricContor>);
    SetCommandForm(10035, &FormOf<frmMamePui>);
    // No command opens the tenants' index entry: it is found by name.
    SetNamedForm(QStringLiteral("frmIndexCitiri"), &FormOf<frmIndexCitiri>);
}

} // namespace kalvor::metering
