// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "technical/frmAvarii.h"
#include "technical/frmCU.h"
#include "technical/frmDateAvarii.h"
#include "technical/frmDateCU.h"
#include "technical/frmIpCam.h"
#include "technical/frmLocalizare.h"
#include "technical/frmPing.h"

namespace kalvor::technical
{

void Register()
{
    SetCommandForm(30014, &FormOf<frmAvarii>);
    SetNamedForm(QStringLiteral("frmDateAvarii"), &FormOf<frmDateAvarii>);
    SetCommandForm(30041, &FormOf<frmCU>);
    SetNamedForm(QStringLiteral("frmDateCU"), &FormOf<frmDateCU>);
    SetCommandForm(30021, &FormOf<frmLocalizare>);
    SetCommandForm(90011, &FormOf<frmIpCam>);
    SetCommandForm(30034, &FormOf<frmPing>);
}

} // namespace kalvor::technical
