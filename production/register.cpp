// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "production/frmOre.h"
#include "production/frmPierderi.h"
#include "production/frmIstoricVreme.h"
#include "production/frmProductie.h"

namespace kalvor::production
{

void Register()
{
    SetCommandForm(10031, &FormOf<frmOre>);
    SetCommandForm(30011, &FormOf<frmPierderi>);
    SetCommandForm(30012, &FormOf<frmProductie>);
    SetCommandForm(30016, &FormOf<frmIstoricVreme>);
}

} // namespace kalvor::production
