// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmDetaliuMicro.h"
#include "disconnections/frmInfoDebransari.h"
#include "disconnections/frmPersMicro.h"
#include "disconnections/frmSelectDebransari.h"

namespace kalvor::disconnections
{

void Register()
{
    SetCommandForm(10043, &FormOf<frmDateMicro>);
    SetCommandForm(30013, &FormOf<frmBloc>);
    SetCommandForm(30042, &FormOf<frmDebransari>);
    SetNamedForm(QStringLiteral("frmDetaliuMicro"), &FormOf<frmDetaliuMicro>);
    SetNamedForm(QStringLiteral("frmDateDebransari"), &FormOf<frmDateDebransari>);
    SetNamedForm(QStringLiteral("frmInfoDebransari"), &FormOf<frmInfoDebransari>);
    SetNamedForm(QStringLiteral("frmPersMicro"), &FormOf<frmPersMicro>);
    SetNamedForm(QStringLiteral("frmSelectDebransari"), &FormOf<frmSelectDebransari>);
}

} // namespace kalvor::disconnections
