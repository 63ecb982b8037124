// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "technical/frmAvarii.h"
#include "technical/frmDateAvarii.h"

namespace kalvor::technical
{

void Register()
{
    SetCommandForm(30014, &FormOf<frmAvarii>);
    SetNamedForm(QStringLiteral("frmDateAvarii"), &FormOf<frmDateAvarii>);
}

} // namespace kalvor::technical
