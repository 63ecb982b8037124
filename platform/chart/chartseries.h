// One series of a chart: its kind, its points (value, label, colour, or a null
// point that leaves a gap) and the few looks the windows set on it. The series
// holds no drawing; its chart turns it into Qt Charts items when it redraws.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace kalvor::chart {

class Chart;

enum class SeriesKind { Line, Bar, Area, Pie, Ring };

// What a point's mark (its value label) shows.
enum class MarksStyle { Value, Label, LabelPercent, Percent };

// The marker drawn at each point of a line.
enum class PointerStyle { Circle, Square };

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;
    QColor color;        // invalid: the series' colour (pie slices: the chart's palette)
    bool isNull = false; // a gap: no bar, no slice, a break in a line or area
};

class ChartSeries {
public:
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    SeriesKind Kind() const { return m_kind; }
    int Index() const { return m_index; }

    // Adds a point whose x is its position (0, 1, 2 ...); answers that position.
    int Add(double value, const QString& label = {}, const QColor& color = {});
    // Adds a gap; the label still names the position on the bottom axis.
    int AddNull(const QString& label = {});
    void Clear();

    // The points as drawn; an average series answers its computed points.
    QList<ChartPoint> Points() const;
    int Count() const;
    double XValue(int index) const;
    double YValue(int index) const;
    QString Label(int index) const;
    bool IsNull(int index) const;
    // Sum of the values of the points that are not null.
    double Total() const;

    // The series that this one averages, or -1.
    int AverageOf() const { return m_averageOf; }

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    // The series' own colour: the one set, else the first point colour given,
    // else the chart's palette colour for the series' position.
    QColor Color() const;
    void SetColor(const QColor& color);

    bool MarksVisible() const { return m_marksVisible; }
    void SetMarksVisible(bool visible);
    MarksStyle Marks() const { return m_marksStyle; }
    void SetMarksStyle(MarksStyle style);
    // The text of one point's mark.
    QString MarkText(int index) const;

    // A marker at every point of a line.
    bool PointerVisible() const { return m_pointerVisible; }
    void SetPointerVisible(bool visible);
    PointerStyle Pointer() const { return m_pointerStyle; }
    void SetPointerStyle(PointerStyle style);
    // The outline of bars and slices.
    bool BorderVisible() const { return m_borderVisible; }
    void SetBorderVisible(bool visible);

private:
    friend class Chart;
    ChartSeries(Chart* chart, SeriesKind kind, int index, int averageOf = -1);
    void changed();

    Chart* m_chart;
    SeriesKind m_kind;
    int m_index;
    int m_averageOf;
    QList<ChartPoint> m_points;
    QString m_title;
    QColor m_color;
    bool m_marksVisible = false;
    MarksStyle m_marksStyle = MarksStyle::Value;
    bool m_pointerVisible = false;
    PointerStyle m_pointerStyle = PointerStyle::Circle;
    bool m_borderVisible = true;
};

} // namespace kalvor::chart
