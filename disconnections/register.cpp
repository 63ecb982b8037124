// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDetaliuMicro.h"

namespace kalvor::disconnections
{

void Register()
{
    SetCommandForm(10043, &FormOf<frmDateMicro>);
    SetNamedForm(QStringLiteral("frmDetaliuMicro"), &FormOf<frmDetaliuMicro>);
}

} // namespace kalvor::disconnections
