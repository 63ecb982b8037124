// Registers the module's forms with the shell (app/modules.h).
#include "app/modules.h"
#include "collections/frmAjutoare.h"
#include "collections/frmExtrasCont.h"
#include "collections/frmFisaAnalitica.h"
#include "collections/frmIncasari.h"
#include "collections/frmIncasariLunare.h"
#include "collections/frmIncasariSaptamanale.h"
#include "collections/frmMajorari.h"
#include "collections/frmRapoarteIncasari.h"
#include "collections/frmSoldAnalitic.h"

namespace kalvor::collections
{

// Pairs each command number with the address of a FormOf instantiation, so no form is created
// here. The nine numbers are all different and must stay so. A new form needs its header included
// above and a line of its own.
void Register()
{
    SetCommandForm(10011, &FormOf<frmIncasari>);
    SetCommandForm(10012, &FormOf<frmIncasariLunare>);
    SetCommandForm(10013, &FormOf<frmIncasariSaptamanale>);
    SetCommandForm(10021, &FormOf<frmMajorari>);
    SetCommandForm(10022, &FormOf<frmSoldAnalitic>);
    SetCommandForm(10024, &FormOf<frmFisaAnalitica>);
    SetCommandForm(10026, &FormOf<frmExtrasCont>);
    SetCommandForm(10042, &FormOf<frmAjutoare>);
    SetCommandForm(10044, &FormOf<frmRapoarteIncasari>);
}

} // namespace kalvor::collections
