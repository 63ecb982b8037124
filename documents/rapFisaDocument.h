// "FISA DOCUMENT": one registered document with its registration data and
// its hand-overs to departments, one line each in date order.
#pragma once

#include "platform/report/report.h"

namespace kalvor::documents
{

class rapFisaDocument : public report::Report
{
    Q_OBJECT
public:
    rapFisaDocument();
};

} // namespace kalvor::documents
