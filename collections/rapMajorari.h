// The penalty window's two reports, one frame and two layouts: the penalty
// invoices ("FACTURI MAJORARI") and the penalty receipts ("ACHITARI
// MAJORARI"), each printing the record set handed over, headed by the
// customer of its grid's last search.
#pragma once

#include "platform/report/report.h"

namespace kalvor::collections
{

class rapMajorari : public report::Report
{
    Q_OBJECT
public:
    explicit rapMajorari(const QString& customer);
};

class rapChitanteMajorari : public report::Report
{
    Q_OBJECT
public:
    explicit rapChitanteMajorari(const QString& customer);
};

} // namespace kalvor::collections
