// The coefficient reports on a landscape page: rapCoeficienti, the loaded
// PT/CT's rows under its chart ("Grafic.bmp", read and deleted as the header
// prints), and rapCoeficientiTotal, every PT/CT of the month grouped by pt.
// Both print the same columns under the same two heading rows.
#pragma once

#include "platform/report/report.h"

namespace kalvor::metering
{

class rapCoeficienti : public report::Report
{
    Q_OBJECT
public:
    rapCoeficienti();

private:
    void toolbarClicked(int tool);
};

class rapCoeficientiTotal : public report::Report
{
    Q_OBJECT
public:
    rapCoeficientiTotal();

private:
    void toolbarClicked(int tool);
};

// "Coeficienti ACM + INC in luna Martie 2024" by the chart kind.
QString MonthReportTitle(int chartKind, int month, int year);

// The month report's query over the month link, by chart kind.
QString MonthReportSql(int chartKind);

} // namespace kalvor::metering
