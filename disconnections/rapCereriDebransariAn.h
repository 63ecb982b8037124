// The requests registered in a year, oldest first: a running row number,
// the order number, the applicant, the address with its fixed parts, the
// request's and the answer's number and date, the day it came in and the
// unitary-zone tick. Only the PDF tool acts.
#pragma once

#include "platform/report/report.h"

namespace kalvor::disconnections
{

class rapCereriDebransariAn : public report::Report
{
    Q_OBJECT
public:
    rapCereriDebransariAn();
};

// The default instance, made on first use.
rapCereriDebransariAn& RapCereriDebransariAn();

} // namespace kalvor::disconnections
