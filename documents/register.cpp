// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "documents/frmArhivaDocumente.h"
#include "documents/frmContracte.h"
#include "documents/frmNotificari.h"
#include "documents/frmDateContracte.h"
#include "documents/frmDateNotificari.h"
#include "documents/frmDatePredariDocumente.h"
#include "documents/frmDateRegistratura.h"
#include "documents/frmRegistratura.h"
#include "documents/frmScanare.h"

namespace kalvor::documents
{

// Ties the forms to the keys the shell finds them by: a command number for three of them, a name
// for the other six. &FormOf hands over a function, not a form, so no window is built here. The
// compiler does not compare the quoted names with the classes, so renaming a class leaves its key
// as it was.
void Register()
{
    SetCommandForm(10041, &FormOf<frmContracte>);
    SetNamedForm(QStringLiteral("frmDateContracte"), &FormOf<frmDateContracte>);
    SetNamedForm(QStringLiteral("frmArhivaDocumente"), &FormOf<frmArhivaDocumente>);
    SetCommandForm(70011, &FormOf<frmRegistratura>);
    SetNamedForm(QStringLiteral("frmDateRegistratura"), &FormOf<frmDateRegistratura>);
    SetNamedForm(QStringLiteral("frmDatePredariDocumente"), &FormOf<frmDatePredariDocumente>);
    SetCommandForm(10046, &FormOf<frmNotificari>);
    SetNamedForm(QStringLiteral("frmDateNotificari"), &FormOf<frmDateNotificari>);
    SetNamedForm(QStringLiteral("frmScanare"), &FormOf<frmScanare>);
}

} // namespace kalvor::documents
