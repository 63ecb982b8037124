// The monthly consumption report of a PT/CT's meters: the rows the monthly
// consumption window shows, under the chart it captured ("Grafic.bmp", read
// and deleted as the header prints) and the title of the chart kind; the
// last column follows the circuit.
#pragma once

#include "platform/report/report.h"

namespace kalvor::metering
{

class rapPT : public report::Report
{
    Q_OBJECT
public:
    rapPT();

private:
    void toolbarClicked(int tool);
};

// The accounts billed on one meter, with their totals over all of them.
class rapInfoContor : public report::Report
{
    Q_OBJECT
public:
    rapInfoContor();

private:
    void toolbarClicked(int tool);
};

// A meter's history: its months under the chart the history window captured
// ("Grafic.bmp", read and deleted as the header prints) and the title of the
// chart view; the hours, units and coefficient columns follow the circuit.
class rapIstoric : public report::Report
{
    Q_OBJECT
public:
    rapIstoric();

private:
    void toolbarClicked(int tool);
};

} // namespace kalvor::metering
