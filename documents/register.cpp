// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "documents/frmContracte.h"
#include "documents/frmDateContracte.h"

namespace kalvor::documents
{

void Register()
{
    SetCommandForm(10041, &FormOf<frmContracte>);
    SetNamedForm(QStringLiteral("frmDateContracte"), &FormOf<frmDateContracte>);
}

} // namespace kalvor::documents
