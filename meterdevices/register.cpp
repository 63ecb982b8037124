// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "meterdevices/frmCautaDateKet.h"
#include "meterdevices/frmCitiri.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmDateNomKet.h"
#include "meterdevices/frmKet.h"

namespace kalvor::meterdevices
{

void Register()
{
    SetCommandForm(20021, &FormOf<frmCitiri>);
    SetCommandForm(20022, &FormOf<frmKet>);
    SetNamedForm(QStringLiteral("frmDateNomKet"), &FormOf<frmDateNomKet>);
    SetNamedForm(QStringLiteral("frmDateKet"), &FormOf<frmDateKet>);
    SetNamedForm(QStringLiteral("frmCautaDateKet"), &FormOf<frmCautaDateKet>);
}

} // namespace kalvor::meterdevices
