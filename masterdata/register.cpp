// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "masterdata/frmNomenclator.h"

namespace kalvor::masterdata
{

void Register()
{
    SetPaneForm(PaneButton::Nomenclatoare, &FormOf<frmNomenclator>);
}

} // namespace kalvor::masterdata
