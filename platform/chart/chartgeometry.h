// Arithmetic of the chart that needs no widget: axis scales, number texts,
// bottom-axis labels, and which slice or segment lies under a position.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace kalvor::chart {

struct AxisScale {
    double min = 0;
    double max = 1;
    double step = 1;
};

// A scale of round steps (1, 2, 2.5 or 5 times a power of ten) that holds
// lo..hi in about maxTicks steps, with room beyond a value other than 0 that
// would fall on an end.
AxisScale NiceScale(double lo, double hi, int maxTicks = 6);

// Digits after the decimal point that the labels of a scale with this step need.
int DecimalsForStep(double step);

// The program's way of writing a number on a chart: thousands grouped by a
// blank, a decimal comma (or the separator given), at most maxDecimals
// decimals, trailing zeros dropped.
QString FormatNumber(double value, int maxDecimals = 3, QChar decimalSeparator = u',');

// Qt's category axis wants distinct labels while a chart may repeat one (or
// leave several empty); repeats get invisible zero-width spaces appended.
QStringList DistinctLabels(const QStringList& labels);

// The index of the slice whose sector holds the angle (degrees clockwise from
// twelve o'clock) in a pie of these values; values not above 0 take no sector.
// -1 when no slice has a sector.
int SliceAt(const QList<double>& values, double angle);

double DistanceToSegment(QPointF p, QPointF a, QPointF b);

} // namespace kalvor::chart
