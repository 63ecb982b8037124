// The chart control of the module windows: line, bar, area, pie and ring
// series over Qt Charts, with what the windows do with it: points with value,
// label and colour or a gap, an average line, vertical bottom-axis labels,
// title and legend, value marks and value tips, the series and point under
// the mouse, drawing on the chart after each redraw, and the chart as a
// picture of a given size ("Grafic.bmp", 700 x 300, is the hand-over to the
// reports).
//
// The chart keeps its series as data and rebuilds the Qt Charts items from
// them when it next paints (or at once when it is asked for geometry or a
// picture), so a window may add hundreds of points without a redraw each.
#pragma once

#include "platform/chart/chartseries.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QChart;
class QGraphicsView;
class QPainter;
class QTimer;

namespace kalvor::chart {

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // ---- series
    void RemoveAllSeries();
    ChartSeries& AddSeries(SeriesKind kind);
    // A line that stands at the mean of another series' values, across that
    // series' positions, and follows it as it changes.
    ChartSeries& AddAverageSeries(int sourceIndex);
    int SeriesCount() const { return int(m_series.size()); }
    // Raises VbError 9 (subscript out of range) for an index that is not a series.
    ChartSeries& Series(int index);
    const ChartSeries& Series(int index) const;

    // ---- title and legend
    QString Title() const { return m_title; }
    void SetTitle(const QString& text); // lines separated by "\n"
    bool TitleVisible() const { return m_titleVisible; }
    void SetTitleVisible(bool visible);
    void SetTitleFont(const QFont& font, const QColor& color);

    bool LegendVisible() const { return m_legendVisible; }
    void SetLegendVisible(bool visible);
    // Extra room inside the legend box, beyond what its items need.
    void SetLegendPadding(const QMargins& padding);
    // The legend box in widget pixels; empty while the legend is hidden.
    QRectF LegendRect();

    // ---- axes
    int BottomLabelsAngle() const { return m_bottomAngle; }
    void SetBottomLabelsAngle(int degrees); // 0 or 90 (read upwards)
    // Texts of the left axis labels; the default groups thousands by a blank.
    void SetLeftLabelFormatter(std::function<QString(double)> formatter);

    // ---- panel
    bool GradientVisible() const { return m_gradientVisible; }
    void SetGradientVisible(bool visible);
    void SetGradientColors(const QColor& top, const QColor& bottom);
    // The plot area behind the series, top to bottom.
    void SetBackWallColors(const QColor& top, const QColor& bottom);
    // The left wall and the floor of the depth look.
    void SetSideWallColors(const QColor& left, const QColor& floor);
    QColor FloorColor() const { return m_floor; }

    // ---- depth: bars, areas and pies drawn as solids with side faces, in
    // front of back, left and floor walls (the offices' "3-D" look). The
    // percentage sets how deep they are, as a share of the chart's size.
    bool View3D() const { return m_view3D; }
    void SetView3D(bool on);
    int Chart3DPercent() const { return m_depthPercent; }
    void SetChart3DPercent(int percent); // 0 to 100
    // From a front face to its back face, in pixels; none while flat.
    QPointF DepthOffset() const;

    // ---- mouse
    struct Hit {
        int series = -1;
        int index = -1;
        bool valid() const { return series >= 0 && index >= 0; }
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    // The series and point under a position in widget pixels.
    Hit PointAt(const QPointF& pos);
    // The point of a series under the mouse now, or -1.
    int MousePoint(int series) const;
    // A tip with the point's value, shown after the delay, on mouse move.
    void SetValueTips(bool enabled, int delayMs = 10);
    bool ValueTips() const { return m_tipsEnabled; }
    // The text the value tip shows at a position (empty: no tip there).
    QString ValueTipAt(const QPointF& pos);

    // ---- drawing on the chart: kept until the chart is next rebuilt, drawn
    // after the AfterDraw handlers; text at the same place replaces the text
    // drawn there before.
    void SetCanvasFont(int pointSize, const QColor& color);
    void TextOut(int x, int y, const QString& text);
    // The texts drawn on the chart now, in the order drawn.
    QStringList CanvasTexts() const;
    void DrawLine(int x1, int y1, int x2, int y2);

    // ---- pictures
    QImage Picture(int width, int height);
    // Writes the picture as a Windows bitmap (24 bits) to a host path.
    bool SaveBitmap(const QString& hostPath, int width, int height);

    QGraphicsView* view() const;

Q_SIGNALS:
    // The mouse came onto a point: of another series, or another point.
    void OnMouseEnterSeries(int series);
    // Any change of the point under the mouse; (-1, -1) when it leaves.
    void PointHovered(int series, int index);
    void OnClickSeries(int series, int index);
    // After each redraw, on screen and into a picture; the painter draws in
    // widget pixels (picture pixels while a picture is made).
    void AfterDraw(QPainter* painter);

private:
    friend class ChartSeries;
    friend class ChartViewPrivate;
    friend class DepthItem;
    struct Built;
    struct PieGeometry {
        QPointF center; // of the top face
        double rx = 0, ry = 0, thickness = 0;
        // A point of the top face's rim at an angle in degrees clockwise from twelve.
        QPointF rim(double clock, double scale = 1.0) const;
    };

    void seriesChanged();
    void scheduleRebuild();
    void ensureBuilt();
    void rebuild();
    void buildPie(Built& b);
    void buildCartesian(Built& b);
    void applyBackground();
    void relayout();
    // The legend box for a chart of this height: as many columns as the
    // items need to show every one.
    QSizeF legendSize(double chartHeight) const;
    void applyTitle();
    void paintOverlay(QPainter* painter);
    void paintMarks(QPainter* painter);
    // Shows every n-th category label, n such that none overprints the next
    // at the plot's width; true when the labels changed.
    bool thinBottomLabels();
    void paintDepth(QPainter* painter);
    void paintWalls(QPainter* painter);
    void paintBars3D(QPainter* painter);
    void paintAreas3D(QPainter* painter);
    void paintPie3D(QPainter* painter);
    // The slices' marks beyond the rim, never past the chart's edges.
    void paintPieMarks(QPainter* painter, const PieGeometry& g);
    PieGeometry pieGeometry() const;
    double marksRight() const;
    void mouseMoved(const QPointF& pos, const QPoint& globalPos);
    void mouseLeft();
    void mousePressed(const QPointF& pos);
    QColor paletteColor(int i) const;

    std::vector<std::unique_ptr<ChartSeries>> m_series;
    QChart* m_chart;
    class ChartViewPrivate* m_view;
    std::unique_ptr<Built> m_built;
    bool m_dirty = true;
    bool m_rebuildPosted = false;
    bool m_inRelayout = false;

    QString m_title;
    bool m_titleVisible = true;
    QFont m_titleFont;
    QColor m_titleColor;
    bool m_legendVisible = true;
    QMargins m_legendPadding;
    QSizeF m_legendItem; // one item's room: colour mark and text
    int m_legendCount = 0; // the items the legend lists
    int m_hiddenMarkers = 0;
    int m_bottomAngle = 0;
    std::function<QString(double)> m_leftFormatter;
    bool m_gradientVisible = true;
    bool m_view3D = false;
    int m_depthPercent = 15;
    class DepthItem* m_depthItem = nullptr;
    QBrush m_backWall = QColor(255, 255, 255);
    QColor m_leftWall = QColor(228, 228, 228);
    QColor m_floor = QColor(216, 216, 216);
    QColor m_gradientTop, m_gradientBottom;

    bool m_tipsEnabled = false;
    int m_tipDelay = 10;
    QTimer* m_tipTimer;
    QString m_tipText;
    QPoint m_tipGlobalPos;
    Hit m_mouse;

    struct CanvasItem {
        bool isText;
        QPoint a, b;
        QString text;
        QFont font;
        QColor color;
    };
    QList<CanvasItem> m_canvas;
    QFont m_canvasFont;
    QColor m_canvasColor = Qt::black;
};

} // namespace kalvor::chart
