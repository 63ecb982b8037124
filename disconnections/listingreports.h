// The disconnection listings, flat by flat with block and association
// totals: one association's dossiers (rapMicrocentrale) and the dossiers
// whose invoicing stopped in a month, by sector and substation
// (rapMicroLunar).
#pragma once

#include "platform/report/report.h"

namespace kalvor::disconnections
{

class rapMicrocentrale : public report::Report
{
    Q_OBJECT
public:
    rapMicrocentrale();
};

class rapMicroLunar : public report::Report
{
    Q_OBJECT
public:
    rapMicroLunar();
};

rapMicrocentrale& RapMicrocentrale();
rapMicroLunar& RapMicroLunar();

} // namespace kalvor::disconnections
