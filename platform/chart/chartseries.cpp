#include "platform/chart/chartseries.h"

#include "platform/chart/chart.h"
#include "platform/chart/chartgeometry.h"
#include "platform/sys/vbruntime.h"

#include <cmath>

namespace kalvor::chart {

ChartSeries::ChartSeries(Chart* chart, SeriesKind kind, int index, int averageOf)
    : m_chart(chart), m_kind(kind), m_index(index), m_averageOf(averageOf)
{
}

void ChartSeries::changed()
{
    m_chart->seriesChanged();
}

int ChartSeries::Add(double value, const QString& label, const QColor& color)
{
    ChartPoint p;
    p.x = m_points.size();
    p.y = value;
    p.label = label;
    p.color = color;
    m_points.append(p);
    changed();
    return int(m_points.size()) - 1;
}

int ChartSeries::AddNull(const QString& label)
{
    ChartPoint p;
    p.x = m_points.size();
    p.label = label;
    p.isNull = true;
    m_points.append(p);
    changed();
    return int(m_points.size()) - 1;
}

void ChartSeries::Clear()
{
    m_points.clear();
    changed();
}

QList<ChartPoint> ChartSeries::Points() const
{
    if (m_averageOf < 0) return m_points;
    if (m_averageOf >= m_chart->SeriesCount() || m_averageOf == m_index) return {};
    QList<ChartPoint> source = m_chart->Series(m_averageOf).Points();
    double sum = 0;
    int n = 0;
    for (const ChartPoint& p : source)
        if (!p.isNull) {
            sum += p.y;
            ++n;
        }
    if (n == 0) return {};
    for (ChartPoint& p : source) {
        p.y = sum / n;
        p.isNull = false;
        p.color = QColor();
    }
    return source;
}

int ChartSeries::Count() const
{
    return int(Points().size());
}

double ChartSeries::XValue(int index) const
{
    const QList<ChartPoint> p = Points();
    return index >= 0 && index < p.size() ? p[index].x : 0.0;
}

double ChartSeries::YValue(int index) const
{
    const QList<ChartPoint> p = Points();
    return index >= 0 && index < p.size() ? p[index].y : 0.0;
}

QString ChartSeries::Label(int index) const
{
    const QList<ChartPoint> p = Points();
    return index >= 0 && index < p.size() ? p[index].label : QString();
}

bool ChartSeries::IsNull(int index) const
{
    const QList<ChartPoint> p = Points();
    return index < 0 || index >= p.size() || p[index].isNull;
}

double ChartSeries::Total() const
{
    double t = 0;
    for (const ChartPoint& p : Points())
        if (!p.isNull) t += p.y;
    return t;
}

void ChartSeries::SetTitle(const QString& title)
{
    m_title = title;
    changed();
}

QColor ChartSeries::Color() const
{
    if (m_color.isValid()) return m_color;
    if (m_averageOf < 0)
        for (const ChartPoint& p : m_points)
            if (p.color.isValid()) return p.color;
    return m_chart->paletteColor(m_index);
}

void ChartSeries::SetColor(const QColor& color)
{
    m_color = color;
    changed();
}

void ChartSeries::SetMarksVisible(bool visible)
{
    m_marksVisible = visible;
    changed();
}

void ChartSeries::SetMarksStyle(MarksStyle style)
{
    m_marksStyle = style;
    changed();
}

QString ChartSeries::MarkText(int index) const
{
    const QList<ChartPoint> pts = Points();
    if (index < 0 || index >= pts.size() || pts[index].isNull) return {};
    const ChartPoint& p = pts[index];
    const double total = Total();
    // Written as the grids and reports beside the chart write numbers.
    const QChar separator = Regional().decimalSeparator;
    const QString percent =
        FormatNumber(total != 0 ? std::round(p.y / total * 10000.0) / 100.0 : 0.0, 2, separator) + u'%';
    switch (m_marksStyle) {
    case MarksStyle::Value:
        return FormatNumber(p.y, 3, separator);
    case MarksStyle::Label:
        return p.label;
    case MarksStyle::LabelPercent:
        return p.label.isEmpty() ? percent : p.label + u' ' + percent;
    case MarksStyle::Percent:
        return percent;
    }
    return {};
}

void ChartSeries::SetPointerVisible(bool visible)
{
    m_pointerVisible = visible;
    changed();
}

void ChartSeries::SetPointerStyle(PointerStyle style)
{
    m_pointerStyle = style;
    changed();
}

void ChartSeries::SetBorderVisible(bool visible)
{
    m_borderVisible = visible;
    changed();
}

} // namespace kalvor::chart
