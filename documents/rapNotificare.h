// The notices of one date, landscape: rapNotificare lists each notice with
// its number, sum, dates, remarks and refusal, totalling the notified sums;
// rapNotificareSold sets against each notified sum what was collected since
// and the debt left, with the totals and the share collected.
#pragma once

#include "platform/report/report.h"
#include "platform/sys/variant.h"

namespace kalvor::documents
{

// 100 x collected / notified as a whole percentage ("35%"); "-" when the
// notified sum is 0 or missing.
QString CollectedShare(const Variant& collected, const Variant& notified);

class rapNotificare : public report::Report
{
    Q_OBJECT
public:
    rapNotificare();
};

class rapNotificareSold : public report::Report
{
    Q_OBJECT
public:
    rapNotificareSold();
};

} // namespace kalvor::documents
