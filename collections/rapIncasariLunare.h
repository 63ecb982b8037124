// The daily receipts centralisers: the rows of the daily receipts window's
// crosstab, one line per association under the day frame, with the grand
// totals at the end. The whole month on A3, or half a month on A4 (days
// 1-16, or 17 to the month's end and a blank column).
#pragma once

#include "collections/dayframe.h"

namespace kalvor::collections
{

// What the window's last run hands the titles: the month and year of its
// lists, its selection (0 all, 1 PT, 2 CT, 3 chosen) and its receipt kind.
struct CentraliserRun {
    int month = 1;
    int year = 2002;
    int kind = 0;
    QString title; // "ENERGIE TERMICA" or "MAJORARI"
};

class rapIncasariLunare : public DayCentraliser
{
    Q_OBJECT
public:
    // The run is read from SelectedMonth, SelectedYear, SelectedKind and
    // ReportTitle at every start.
    rapIncasariLunare();
};

class rapIncasariLunare16 : public DayCentraliser
{
    Q_OBJECT
public:
    rapIncasariLunare16();
};

class rapIncasariLunare31 : public DayCentraliser
{
    Q_OBJECT
public:
    rapIncasariLunare31();
};

// The run as the shared hand-over values hold it now.
CentraliserRun CurrentCentraliserRun();

} // namespace kalvor::collections
