// The fields of a receipts table as the billing system writes it.
#pragma once

#include "platform/dbf/clsDBF.h"

namespace kalvor::test
{

inline void AddReceiptFields(clsDBF& t)
{
    t.CreateField("codpart", 0, Variant("N"), 7, 0);
    t.CreateField("data_doc", 0, Variant("D"));
    t.CreateField("nr_doc", 0, Variant("N"), 8, 0);
    t.CreateField("tip_doc", 0, Variant("C"), 2);
    t.CreateField("s_deb", 0, Variant("N"), 12, 2);
    t.CreateField("nrpart", 0, Variant("N"), 8, 0);
    t.CreateField("datapart", 0, Variant("D"));
    t.CreateField("Casier", 0, Variant("C"), 10);
    t.CreateField("Borderou", 0, Variant("N"), 6, 0);
}

} // namespace kalvor::test
