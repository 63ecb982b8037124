// The reports of the weekly collections window, grouped by the associations'
// main substation or boiler plant (PT1): the month's collections week by
// week, the balances of energy and penalties, and the shorter balance
// report over the weekly view's associations (iSapNom), which no window
// opens.
#pragma once

#include "platform/report/report.h"

namespace kalvor::collections
{

class rapIncasariSaptamana : public report::Report
{
    Q_OBJECT
public:
    rapIncasariSaptamana();
    // Headings S1 to S6 := w0 ... w0 + 5, and the six week cells of the
    // detail, the group footer and the report footer bound to the columns
    // of those weeks. A week without receipts has no column and prints empty.
    void SetWeekColumns(int w0);

private:
    int m_w0 = 1;
};

class rapSoldTotalPTCT : public report::Report
{
    Q_OBJECT
public:
    rapSoldTotalPTCT();
};

class rapSoldPTCT : public report::Report
{
    Q_OBJECT
public:
    rapSoldPTCT();
};

} // namespace kalvor::collections
