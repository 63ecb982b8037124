// The test module's registration: one ribbon command and the pane's
// "Nomenclatoare" open its form.
#include "app/modules.h"
#include "tests/modules/sample/frmSample.h"

namespace kalvor::sample
{

void Register()
{
    SetCommandForm(10011, &FormOf<frmSample>);
    SetPaneForm(PaneButton::Nomenclatoare, &FormOf<frmSample>);
}

} // namespace kalvor::sample
