// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmNomenclator.h"

namespace kalvor::masterdata
{

void Register()
{
    SetPaneForm(PaneButton::Nomenclatoare, &FormOf<frmNomenclator>);
    SetNomenclatorForm(NomenclatorWindow::TenantEditor, &FormOf<frmDateNomLoca>);
}

} // namespace kalvor::masterdata
