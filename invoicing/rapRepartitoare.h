// The month's allocator consumption lists: rapRepartitoare (agents or
// associations, grouped by sector and then by PT/CT, with their sums) and
// rapConsumLocatari (tenants grouped by block, from NomLoca).
#pragma once

#include "platform/report/report.h"

namespace kalvor::invoicing
{

// "Repartitoare" or "RepartitoareAsoc" of a month with the PT/CT's code and
// name (aliases PT and DEN_PT), by sector, PT/CT and code.
QString AllocatorReportSql(const QString& table, int month, int year);
// The tenants' allocator rows of a month with their block, staircase and
// flat; a tenant missing from NomLoca is left out.
QString TenantAllocatorReportSql(int month, int year);

class rapRepartitoare : public report::Report
{
    Q_OBJECT
public:
    rapRepartitoare();
};

class rapConsumLocatari : public report::Report
{
    Q_OBJECT
public:
    rapConsumLocatari();
};

} // namespace kalvor::invoicing
