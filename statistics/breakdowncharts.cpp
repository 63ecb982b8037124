// The charts of a class's collections broken down (cash desks and bank,
// cashiers), its payers, and the centralisers over all classes with
// balances.
#include "statistics/frmGraficeIncasari.h"

namespace kalvor::statistics
{

void frmGraficeIncasari::DrawCashierCollections() {}
void frmGraficeIncasari::DrawCashBankShare() {}
void frmGraficeIncasari::DrawNonPayers() {}
void frmGraficeIncasari::DrawWorstPayers() {}
void frmGraficeIncasari::IncasCentralizat() {}
void frmGraficeIncasari::IncasZilniCentralizat() {}

} // namespace kalvor::statistics
