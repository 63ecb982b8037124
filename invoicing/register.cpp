// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "invoicing/frmFacturi.h"
#include "invoicing/frmLocatari.h"
#include "invoicing/frmArhivaFacturi.h"
#include "invoicing/frmDateRegularizari.h"
#include "invoicing/frmRegularizari.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "invoicing/frmSelectPrint.h"

namespace kalvor::invoicing
{

// Gives the shell five forms keyed by command number and two keyed by name. Only the address of
// each FormOf function is passed, so no form is built here. The numbers and names are lookup keys
// and must match what callers ask for.
void Register()
{
    SetCommandForm(10023, &FormOf<frmFacturi>);
    SetCommandForm(40013, &FormOf<frmArhivaFacturi>);
    SetCommandForm(10025, &FormOf<frmRegularizari>);
    SetCommandForm(10032, &FormOf<frmRegularizariFacturare>);
    SetCommandForm(10034, &FormOf<frmLocatari>);
    SetNamedForm(QStringLiteral("frmDateRegularizari"), &FormOf<frmDateRegularizari>);
    SetNamedForm(QStringLiteral("frmSelectPrint"), &FormOf<frmSelectPrint>);
}

} // namespace kalvor::invoicing
