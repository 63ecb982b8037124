// The tenant's monthly consumption and invoices under the window's chart:
// the chart picture ("Grafic.bmp", read and deleted as the header prints),
// the tenant's name and the column headings on the first page, one line per
// billed month and the sums of every month at the end.
#pragma once

#include "platform/report/report.h"

namespace kalvor::invoicing
{

class rapLocatari : public report::Report
{
    Q_OBJECT
public:
    rapLocatari();
};

// The default instance, made on first use; it outlives the window.
rapLocatari& RapLocatari();

} // namespace kalvor::invoicing
