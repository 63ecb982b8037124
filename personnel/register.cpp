// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/frmSelectPersonal.h"

namespace kalvor::personnel
{

// The shell's other name-based calls must use these strings exactly as spelled, since nothing
// checks them at compile time. Only frmMembri is tied to a command number; the other four forms
// are registered by name.
void Register()
{
    SetCommandForm(60011, &FormOf<frmMembri>);
    SetNamedForm(QStringLiteral("frmDateConcediu"), &FormOf<frmDateConcediu>);
    SetNamedForm(QStringLiteral("frmDateMembri"), &FormOf<frmDateMembri>);
    SetNamedForm(QStringLiteral("frmDateActAditional"), &FormOf<frmDateActAditional>);
    SetNamedForm(QStringLiteral("frmSelectPersonal"), &FormOf<frmSelectPersonal>);
}

} // namespace kalvor::personnel
