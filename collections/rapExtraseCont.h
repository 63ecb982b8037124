// The account statement letter: one letter per row handed over, the debt at
// the balance date split into energy and penalties, and below the tear-off
// line the confirmation the customer signs and sends back.
#pragma once

#include "platform/report/report.h"

namespace kalvor::collections
{

class rapExtraseCont : public report::Report
{
    Q_OBJECT
public:
    rapExtraseCont();
};

} // namespace kalvor::collections
