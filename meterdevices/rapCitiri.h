// "Grafic parametri": the charted range of logger readings under the chart
// the window captured ("Grafic.bmp", read and deleted as the header prints),
// with a legend pair for each parameter ticked in the window at print time.
#pragma once

#include "platform/report/report.h"

#include <QColor>

#include <array>
#include <functional>

namespace kalvor::meterdevices
{

// The seven parameters of the readings window, in box, series and legend order.
struct ReadingParameter {
    const char* caption; // the window's box
    int field;           // the field charted, by ordinal
    QColor colour;
    const char* legend; // the report's legend label
    bool bothMakes;     // offered for make 1 as well
};
const std::array<ReadingParameter, 7>& ReadingParameters();

class rapCitiri : public report::Report
{
    Q_OBJECT
public:
    rapCitiri();

    // Whether the legend pair of a parameter prints: asked as the header prints.
    std::function<bool(int)> legendShown;
};

} // namespace kalvor::meterdevices
