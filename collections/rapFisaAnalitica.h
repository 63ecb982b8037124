// The analytic account sheet as printed: the opening balance on the 'SOLD'
// row, the movements grouped by month, each month's turnover and the
// cumulative turnover with the running balance. It prints the window's rows
// as handed over, its title from SheetKind.
#pragma once

#include "platform/report/report.h"

namespace kalvor::collections
{

class rapFisaAnalitica : public report::Report
{
    Q_OBJECT
public:
    // customer: the window's lblInfo caption (code, " - ", name)
    explicit rapFisaAnalitica(const QString& customer);
};

} // namespace kalvor::collections
