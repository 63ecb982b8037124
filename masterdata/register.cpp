// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/frmPlatformaNom.h"

namespace kalvor::masterdata
{

void Register()
{
    SetPaneForm(PaneButton::Nomenclatoare, &FormOf<frmNomenclator>);
    SetNomenclatorForm(NomenclatorWindow::TenantEditor, &FormOf<frmDateNomLoca>);
    SetNomenclatorForm(NomenclatorWindow::PriceEditor, &FormOf<frmDateNomPret>);
    SetNomenclatorForm(NomenclatorWindow::Association, &FormOf<frmAsoc>);
    SetNomenclatorForm(NomenclatorWindow::Plant, &FormOf<frmPTCT>);
    SetCommandForm(40011, &FormOf<frmPlatformaNom>);
}

} // namespace kalvor::masterdata
