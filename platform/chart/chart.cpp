/*
 * Draws line, bar, area, pie and ring charts with Qt Charts from a list of series, with an
 * optional depth look, marks, value tips and free drawing on top. Changes to the series only mark
 * the chart dirty and post a rebuild; painting, hit testing and pictures first call ensureBuilt(),
 * so they work on current items. rebuild() turns the series into Qt items and keeps in Built what
 * later steps need to map points to pixels, then relayout() places plot area, legend and pie. The
 * view hands paint, mouse and resize events to the chart, and the painters and PointAt() repeat
 * the same bar and pie geometry.
 */
#include "platform/chart/chart.h"

#include "platform/chart/chartgeometry.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QPolygonF>
#include <QResizeEvent>
#include <QStackedBarSeries>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <limits>
#include <map>

namespace kalvor::chart {

namespace {

// Bar widths are shares of one category, which is 1 wide on the bottom axis. Qt's bar sets,
// paintBars3D(), paintMarks() and PointAt() count on the same values, otherwise clicks and marks
// miss the drawn bars.
constexpr double kSingleBarWidth = 0.7;
constexpr double kGroupBarWidth = 0.8;
constexpr double kPieSize = 0.82;
constexpr double kRingHole = 0.5;
constexpr double kPointReach = 6.0; // pixels around a point that count as on it
constexpr double kLineReach = 4.0;  // pixels around a line segment

QFont smallFont(double points)
{
    QFont f;
    f.setPointSizeF(points);
    return f;
}

// Runs of positions between null points.
QList<QList<int>> segments(const QList<ChartPoint>& pts)
{
    QList<QList<int>> out;
    QList<int> run;
    for (int i = 0; i < pts.size(); ++i) {
        if (pts[i].isNull) {
            // Empty runs are dropped, so callers can use first() and last() unchecked. Of five
            // points with a null at 2, the runs are 0, 1 and 3, 4; nulls at either end or side by
            // side add nothing.
            if (!run.isEmpty()) out.append(run);
            run.clear();
        } else {
            run.append(i);
        }
    }
    if (!run.isEmpty()) out.append(run);
    return out;
}

// Top to bottom over whatever it fills.
QLinearGradient verticalGradient(const QColor& top, const QColor& bottom)
{
    QLinearGradient g(0, 0, 0, 1);
    // In this mode 0 to 1 spans the bounding box of the shape being filled, so one brush fits the
    // panel, the plot area and the back wall at any size.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A single series for which this is false turns the whole chart into a pie, see rebuild().
bool onAxes(SeriesKind k)
{
    return k != SeriesKind::Pie && k != SeriesKind::Ring;
}

} // namespace

// What the last rebuild made, for mapping positions back to points.
struct Chart::Built {
    // The chart owns the series and axes pointed to here. rebuild() deletes them and then resets
    // the whole record, so no pointer may be kept across a rebuild.
    QAbstractSeries* reference = nullptr; // any series attached to the axes
    // Range and step of the value axis. Areas close at its min, also in depth and in hit testing;
    // it keeps its default for a pie or a chart without points.
    AxisScale scale;
    // The place in this list is the bar's slot within its group.
    QList<int> bars; // model indices of the bar series
    // pie
    int pieSeries = -1;
    // Non-null is the test for a pie chart in layout, painting and hit testing.
    QPieSeries* pie = nullptr;
    QList<double> sliceValues; // per point of the pie series; 0 for a point without slice
    // The hole's radius as a share of the pie's radius; 0 means a full pie.
    double holeSize = 0;
    // the bottom axis with every position's own label, shown thinned
    QCategoryAxis* bottom = nullptr;
    // One text per position, empty where no series has a label.
    QStringList bottomLabels;
    QList<int> shownAt; // the positions whose labels the axis shows
};

// The Qt Charts view, with the chart's own drawing and mouse handling.
class ChartViewPrivate : public QChartView {
public:
    ChartViewPrivate(QChart* chart, Chart* owner) : QChartView(chart, owner), m_owner(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing);
        // Without tracking Qt reports moves only while a button is held, and hovering would never
        // reach mouseMoved().
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        m_owner->ensureBuilt(); // a grab right after adding points shows them
        QChartView::paintEvent(e);
    }
    void drawForeground(QPainter* painter, const QRectF& rect) override
    {
        QChartView::drawForeground(painter, rect);
        // The overlay changes pen, brush and font, and the save keeps those changes from whatever
        // is drawn next.
        painter->save();
        m_owner->paintOverlay(painter);
        painter->restore();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QChartView::mouseMoveEvent(e);
        // The viewport position is passed on unmapped, so PointAt() relies on the chart filling
        // the view from its origin, without scrolling or zoom.
        m_owner->mouseMoved(e->position(), e->globalPosition().toPoint());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QChartView::mousePressEvent(e);
        if (e->button() == Qt::LeftButton) m_owner->mousePressed(e->position());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        // The base class must go first: it gives the chart its new size, which relayout() then
        // reads.
        QChartView::resizeEvent(e);
        m_owner->relayout();
    }
    void leaveEvent(QEvent* e) override
    {
        QChartView::leaveEvent(e);
        m_owner->mouseLeft();
    }

private:
    Chart* m_owner;
};

// The solids of the depth look, drawn inside the chart above its panel and
// below its axes, lines and legend, so that a picture of the chart has them too.
class DepthItem : public QGraphicsItem {
public:
    DepthItem(Chart* owner, QGraphicsItem* parent) : QGraphicsItem(parent), m_owner(owner)
    {
        setZValue(kDepthZ);
    }
    // Covers the whole chart and not just the plot area, since walls, pie and marks reach beyond
    // it.
    QRectF boundingRect() const override { return m_owner->m_chart->rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        m_owner->paintDepth(painter);
        painter->restore();
    }
    // boundingRect() follows the size of the chart, not a size stored here, so the scene has to be
    // told from outside. relayout() does that through this method, as prepareGeometryChange() is
    // protected.
    void geometryChanged() { prepareGeometryChange(); }

private:
    // Above the plot area's background and its shades, below the grid.
    static constexpr double kDepthZ = 1.5;
    Chart* m_owner;
};

Chart::Chart(QWidget* parent)
    : QWidget(parent), m_chart(new QChart), m_built(std::make_unique<Built>()),
      m_gradientTop(255, 255, 255), m_gradientBottom(214, 226, 244)
{
    m_chart->setBackgroundRoundness(0);
    m_chart->setDropShadowEnabled(false);
    m_chart->setMargins(QMargins(6, 4, 10, 4));
    if (m_chart->layout()) m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setPlotAreaBackgroundBrush(QColor(255, 255, 255));
    m_chart->setPlotAreaBackgroundPen(QPen(QColor(180, 188, 200), 1));
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    m_chart->legend()->setFont(smallFont(8));
    m_chart->legend()->setBackgroundVisible(true);
    m_chart->legend()->setBrush(QColor(255, 255, 255, 235));
    m_chart->legend()->setPen(QPen(QColor(170, 178, 190)));

    m_titleFont = smallFont(10);
    m_titleFont.setBold(true);
    m_titleColor = QColor(40, 62, 110);
    m_canvasFont = smallFont(8);

    m_view = new ChartViewPrivate(m_chart, this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_view);

    // mouseMoved() restarts the timer when the mouse reaches another point, so a tip appears
    // m_tipDelay milliseconds after the last change of point.
    m_tipTimer = new QTimer(this);
    m_tipTimer->setSingleShot(true);
    connect(m_tipTimer, &QTimer::timeout, this, [this] {
        if (!m_tipText.isEmpty()) QToolTip::showText(m_tipGlobalPos, m_tipText, m_view);
    });

    // Has to exist before the connect and the rebuild() below, as relayout() uses it without a
    // check.
    m_depthItem = new DepthItem(this, m_chart);
    applyBackground();
    applyTitle();
    // Qt also moves the plot area by itself, for instance when the title changes, and legend and
    // pie have to follow. relayout() moves it too; its own guard ends that loop.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { relayout(); });
    rebuild();
}

// Defined here, where Built is a complete type: the unique_ptr needs that to delete it.
Chart::~Chart() = default;

QGraphicsView* Chart::view() const
{
    return m_view;
}

QColor Chart::paletteColor(int i) const
{
    static const QColor palette[] = {
        QColor(69, 114, 167),  QColor(219, 68, 55),   QColor(137, 165, 78),
        QColor(128, 105, 155), QColor(61, 150, 174),  QColor(219, 132, 61),
        QColor(146, 168, 205), QColor(164, 125, 124), QColor(181, 202, 146),
    };
    constexpr int n = int(sizeof(palette) / sizeof(palette[0]));
    // Wraps in both directions. With nine colours, 10 gives colour 1, and -1 gives (-1 + 9) % 9 =
    // 8, the last, where a plain remainder would index before the array.
    return palette[((i % n) + n) % n];
}

// ---- series

void Chart::RemoveAllSeries()
{
    // References returned by AddSeries() and Series() must not be used after this.
    m_series.clear();
    seriesChanged();
}

ChartSeries& Chart::AddSeries(SeriesKind kind)
{
    // The count before the insertion becomes the new series' index, so index and place in m_series
    // agree; the third series gets 2. The list holds pointers, so references to earlier series
    // survive its growth.
    m_series.emplace_back(new ChartSeries(this, kind, SeriesCount()));
    seriesChanged();
    return *m_series.back();
}

ChartSeries& Chart::AddAverageSeries(int sourceIndex)
{
    // To the chart an average is a line series given the index of its source; buildCartesian()
    // draws it thinner and dashed.
    m_series.emplace_back(new ChartSeries(this, SeriesKind::Line, SeriesCount(), sourceIndex));
    seriesChanged();
    return *m_series.back();
}

ChartSeries& Chart::Series(int index)
{
    // Valid indices run from 0 to SeriesCount() - 1. With two series, both -1 and 2 raise the VB
    // error, so callers need no check of their own.
    if (index < 0 || index >= SeriesCount())
        throw VbError(vberr::SubscriptOutOfRange,
                      QStringLiteral("Graficul nu are seria %1.").arg(index), QStringLiteral("Chart"));
    return *m_series[size_t(index)];
}

const ChartSeries& Chart::Series(int index) const
{
    // Shares the range check with the other overload. The cast is harmless, since that overload
    // changes nothing in the chart.
    return const_cast<Chart*>(this)->Series(index);
}

// The common way in for changes that need new Qt items. It costs little, so a caller can make many
// changes in a row.
void Chart::seriesChanged()
{
    m_dirty = true;
    scheduleRebuild();
}

void Chart::scheduleRebuild()
{
    // One queued call is enough however many changes come before the event loop runs: adding ten
    // series leads to one rebuild.
    if (m_rebuildPosted) return;
    m_rebuildPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { ensureBuilt(); }, Qt::QueuedConnection);
}

// Brings the Qt items up to date now instead of waiting for the queued call. Where paint or
// PointAt() gets here first, the queued call later finds m_dirty false and does nothing.
void Chart::ensureBuilt()
{
    m_rebuildPosted = false;
    if (m_dirty) rebuild();
}

// ---- title, legend, axes, panel

void Chart::SetTitle(const QString& text)
{
    m_title = text;
    applyTitle();
}

void Chart::SetTitleVisible(bool visible)
{
    m_titleVisible = visible;
    applyTitle();
}

void Chart::SetTitleFont(const QFont& font, const QColor& color)
{
    m_titleFont = font;
    m_titleColor = color;
    applyTitle();
}

void Chart::applyTitle()
{
    // Each line is escaped before the lines are joined. The other way round, the break put between
    // them would be escaped too and show up as text. A title with a less-than sign thus appears as
    // typed.
    QStringList lines = m_title.split(u'\n');
    for (QString& l : lines)
        l = l.toHtmlEscaped();
    QString html = lines.join(u"<br>");
    // The breaks alone leave the lines left aligned against each other, so two or more lines get a
    // centring block.
    if (lines.size() > 1)
        html = QStringLiteral("<div align=\"center\">") + html + QStringLiteral("</div>");
    m_chart->setTitle(m_titleVisible && !m_title.isEmpty() ? html : QString());
    m_chart->setTitleFont(m_titleFont);
    m_chart->setTitleBrush(m_titleColor);
}

void Chart::SetLegendVisible(bool visible)
{
    m_legendVisible = visible;
    seriesChanged(); // a lone bar series lists its points only while the legend shows
}

void Chart::SetLegendPadding(const QMargins& padding)
{
    m_legendPadding = padding;
    // The padding goes into the legend's content margins, which only rebuild() sets, so a plain
    // relayout would not be enough.
    seriesChanged();
}

QRectF Chart::LegendRect()
{
    ensureBuilt();
    // The legend can be switched on and still be hidden: rebuild() hides it when the chart has no
    // series. An empty rectangle comes back in both cases.
    if (!m_legendVisible || !m_chart->legend()->isVisible()) return {};
    return m_chart->legend()->geometry();
}

void Chart::SetBottomLabelsAngle(int degrees)
{
    // 0 means level labels. For thinning, every other angle counts as upright, see
    // thinBottomLabels().
    m_bottomAngle = degrees;
    seriesChanged();
}

void Chart::SetLeftLabelFormatter(std::function<QString(double)> formatter)
{
    // An empty function brings back the standard number format.
    m_leftFormatter = std::move(formatter);
    seriesChanged();
}

void Chart::SetGradientVisible(bool visible)
{
    m_gradientVisible = visible;
    applyBackground();
}

void Chart::SetGradientColors(const QColor& top, const QColor& bottom)
{
    m_gradientTop = top;
    m_gradientBottom = bottom;
    applyBackground();
}

void Chart::SetBackWallColors(const QColor& top, const QColor& bottom)
{
    // The gradient has two users: Qt fills the flat plot area with it, and paintWalls() uses it
    // for the back wall in depth. Both are told, so no rebuild is needed.
    m_backWall = verticalGradient(top, bottom);
    m_chart->setPlotAreaBackgroundBrush(m_backWall);
    m_depthItem->update();
}

void Chart::SetSideWallColors(const QColor& left, const QColor& floor)
{
    m_leftWall = left;
    m_floor = floor;
    m_depthItem->update();
}

void Chart::SetView3D(bool on)
{
    m_view3D = on;
    seriesChanged();
}

void Chart::SetChart3DPercent(int percent)
{
    m_depthPercent = std::clamp(percent, 0, 100);
    seriesChanged();
}

// The way from the front plane to the back plane in pixels: right and, as y grows downwards, up.
// At 30 percent on a chart of 600 by 400, d is 30 * 400 / 300 = 40 and the offset (40, -32). A
// flat chart has a zero offset.
QPointF Chart::DepthOffset() const
{
    if (!m_view3D) return {};
    const QSizeF size = m_chart->size();
    const double d = m_depthPercent * std::min(size.width(), size.height()) / 300.0;
    return QPointF(d, -d * 0.8);
}

void Chart::applyBackground()
{
    m_chart->setBackgroundBrush(m_gradientVisible
                                    ? QBrush(verticalGradient(m_gradientTop, m_gradientBottom))
                                    : QBrush(QColor(255, 255, 255)));
    m_chart->setBackgroundPen(Qt::NoPen);
}

// ---- building the Qt Charts items

void Chart::rebuild()
{
    // Cleared before the work, so that a change made during the build, say by a label formatter,
    // marks the chart dirty again and is not lost.
    m_dirty = false;
    // Texts and lines drawn on the canvas live only until the next rebuild, so callers have to
    // draw them again after changing the series.
    m_canvas.clear();
    // The series go before the axes, so that no series is still attached to an axis being deleted.
    m_chart->removeAllSeries();
    for (QAbstractAxis* a : m_chart->axes()) {
        // Qt deletes the axis' drawing later: hidden now, it leaves no trace
        // in a picture taken before the event loop runs again.
        a->hide();
        // removeAxis() hands ownership back to the caller, hence the delete that follows.
        m_chart->removeAxis(a);
        delete a;
    }
    *m_built = Built{};
    m_hiddenMarkers = 0;

    // One pie or ring among the series decides for the whole chart.
    bool pie = false;
    for (const auto& s : m_series)
        if (!onAxes(s->Kind())) pie = true;
    // A pie stands on the panel itself; in depth the walls stand for the plot area.
    m_chart->setPlotAreaBackgroundVisible(!pie && !m_view3D);
    if (pie)
        buildPie(*m_built);
    else
        buildCartesian(*m_built);

    // Qt's hint for a legend at the right is as wide as the widest item and
    // as high as one. The box stacks the visible items from its top, left
    // aligned; the padding is room beside and below them.
    QLegend* legend = m_chart->legend();
    legend->setVisible(m_legendVisible && !m_chart->series().isEmpty());
    // The previous rebuild left the legend detached. It is attached again for measuring, because
    // the size hint used below is that of the attached layout.
    if (!legend->isAttachedToChart()) legend->attachToChart();
    legend->setAlignment(Qt::AlignRight);
    legend->layout()->setContentsMargins(6, 4, 6, 4);
    m_legendItem = QSizeF();
    m_legendCount = 0;
    if (legend->isVisible()) {
        const QSizeF hint = legend->effectiveSizeHint(Qt::PreferredSize);
        // Markers hidden by hideMarkers() take no room. A line broken into three runs has three
        // markers but counts as one item.
        m_legendCount = int(legend->markers().size()) - m_hiddenMarkers;
        // Takes the margins set above off the hint again, 6 + 6 across and 4 + 4 down: a hint of
        // 92 by 24 gives an item of 80 by 16.
        m_legendItem = QSizeF(hint.width() - 12, hint.height() - 8);
        const QMargins& pad = m_legendPadding;
        // No bottom margin: Qt's detached layout counts it twice when it wraps columns.
        legend->layout()->setContentsMargins(6, 4 + pad.top(), 6 + pad.left() + pad.right(), 0);
    }
    // From here on relayout() sets the legend's rectangle itself, which Qt allows only while it is
    // detached.
    legend->detachFromChart();
    legend->setAlignment(Qt::AlignLeft);
    relayout();
    m_view->viewport()->update();
}

QSizeF Chart::legendSize(double chartHeight) const
{
    const QMargins& pad = m_legendPadding;
    // Both lower bounds keep the divisions below from dividing by zero when nothing was measured.
    const double itemH = std::max(1.0, m_legendItem.height());
    const int items = std::max(1, m_legendCount);
    // Qt's detached legend fills a column from the top and wraps to the
    // next one: the box is as wide as the columns it takes.
    const double room = chartHeight - 8 - 8 - pad.top() - pad.bottom();
    // Integer steps round down for the rows that fit and up for the columns. With 200 pixels of
    // room, items 20 high and 12 items, 10 fit in a column, so there are (12 + 9) / 10 = 2
    // columns.
    const int perColumn = std::clamp(int(room / itemH), 1, items);
    const int columns = (items + perColumn - 1) / perColumn;
    // The box is only as high as evenly filled columns need: 12 items in 2 columns give 6 rows,
    // not the 10 that would fit.
    const int rows = (items + columns - 1) / columns;
    return QSizeF(12 + pad.left() + pad.right() + columns * m_legendItem.width(),
                  8 + pad.top() + rows * itemH + pad.bottom());
}

// The legend is a box of its own size at the right, centred on the plot area
// (an attached Qt legend would take the whole height); the plot area leaves it room.
void Chart::relayout()
{
    // Setting the plot area and activating the layout below emit plotAreaChanged, which is
    // connected to this method. Without the flag it would call itself again.
    if (m_inRelayout) return;
    m_inRelayout = true;
    QLegend* legend = m_chart->legend();
    // Room above the plot for half of the top value's label.
    const int labelHalf = int(std::ceil(QFontMetricsF(smallFont(7.5)).height() / 2));
    QMargins margins(6, 4 + labelHalf, 10, 4);
    QSizeF size;
    if (legend->isVisible()) {
        size = legendSize(m_chart->size().height());
        // However long its texts, the legend takes at most half the width, and its height leaves 8
        // pixels of the chart free.
        size.setWidth(std::min(size.width(), m_chart->size().width() / 2));
        size.setHeight(std::min(size.height(), m_chart->size().height() - 8));
        // The legend ends 8 pixels before the chart's right edge, so 18 leaves 10 between it and
        // the layout's area.
        margins.setRight(int(std::ceil(size.width())) + 18);
    }
    m_chart->setMargins(margins);
    // Also drops the rectangle fixed by the depth branch below on an earlier run; otherwise each
    // pass would shrink the plot area further.
    m_chart->setPlotArea(QRectF()); // laid out by Qt
    if (m_chart->layout()) {
        // Activating lays the chart out at once. Qt would otherwise wait for the event loop, and
        // plotArea() below would still give the old rectangle.
        m_chart->layout()->invalidate();
        m_chart->layout()->activate();
    }
    // How many labels fit depends on the width just laid out, and new labels can change the room
    // the axis needs, hence a second pass. It runs once only, and only if the labels changed.
    if (thinBottomLabels() && m_chart->layout()) {
        m_chart->layout()->invalidate();
        m_chart->layout()->activate();
    }
    if (m_view3D && !m_built->pie) {
        // Room for the walls behind the plot area, under the title and
        // beside the legend.
        const QPointF off = DepthOffset();
        // For an offset of (40, -32) the top comes down by 32 and the right side in by 40. The
        // front plane keeps its lower left corner on the axes.
        m_chart->setPlotArea(m_chart->plotArea().adjusted(0, -off.y(), -off.x(), 0));
    }
    if (legend->isVisible()) {
        const QRectF plot = m_chart->plotArea();
        const double x = m_chart->size().width() - size.width() - 8;
        // Centred on the plot area, but never closer than 4 pixels to the top of the chart.
        const double y = std::max(4.0, plot.center().y() - size.height() / 2);
        legend->setGeometry(QRectF(QPointF(x, y), size));
        legend->update();
    }
    if (m_built->pie && !m_view3D) {
        // The flat pie is drawn by Qt at the radius its marks leave it.
        const QRectF area = m_chart->plotArea();
        const double full = std::min(area.width(), area.height()) / 2;
        // Qt wants the pie's size as a share of the plot area's shorter half. A radius of 82 in a
        // square area of 200 becomes 0.82. PointAt() and paintPieMarks() use the same radius, so
        // they meet Qt's slices.
        if (full > 0) m_built->pie->setPieSize(std::clamp(pieGeometry().rx / full, 0.0, 1.0));
    }
    m_depthItem->geometryChanged();
    m_depthItem->update();
    m_inRelayout = false;
}

// Puts on the bottom axis as many labels as its width holds. Returns true only if the axis was
// changed, which tells relayout() to lay out again.
bool Chart::thinBottomLabels()
{
    if (!m_built || !m_built->bottom) return false;
    const QStringList& labels = m_built->bottomLabels;
    const int n = int(labels.size());
    const double width = m_chart->plotArea().width();
    if (n == 0 || width <= 0) return false;
    const QFontMetricsF fm(m_built->bottom->labelsFont());
    double need = fm.height() + 2; // upright labels stand side by side
    // Level labels need the widest text plus an average character as a gap. All labels are
    // measured, not just those shown, because which ones are shown depends on the result.
    if (m_bottomAngle == 0) {
        need = 0;
        for (const QString& l : labels)
            need = std::max(need, fm.horizontalAdvance(l));
        need += fm.averageCharWidth();
    }
    // Shows every step-th label. Labels needing 30 pixels at 40 positions on 600 pixels give 30 *
    // 40 / 600 = 2, so positions 0, 2, 4 and so on. The lower bound of 1 shows them all.
    const int step = std::max(1, int(std::ceil(need * n / width)));
    // Only the labels shown go on the axis, each on its position: Qt checks
    // every new category against all before it, so thousands of bars would
    // cost seconds.
    QStringList shown;
    QList<int> at;
    for (int i = 0; i < n; i += step)
        if (!labels[i].isEmpty()) {
            // A position without a label is skipped and not replaced by a neighbour, so at can
            // have gaps wider than step.
            shown.append(labels[i]);
            at.append(i);
        }
    // A category axis takes each text only once, so repeated labels have to be made distinct
    // first. The list must keep its length and order, as shown[k] belongs to at[k] below.
    shown = DistinctLabels(shown);
    QCategoryAxis* ax = m_built->bottom;
    // Compares positions as well as texts: the same labels may have to stand elsewhere. Unchanged
    // labels save the second layout pass.
    if (shown == ax->categoriesLabels() && at == m_built->shownAt) return false;
    for (const QString& c : ax->categoriesLabels())
        ax->remove(c);
    for (int k = 0; k < shown.size(); ++k)
        ax->append(shown[k], at[k]);
    m_built->shownAt = at;
    return true;
}

void Chart::buildPie(Built& b)
{
    // One pie per chart: the first pie or ring series; series on axes are not drawn with it.
    for (const auto& s : m_series)
        if (!onAxes(s->Kind())) {
            b.pieSeries = s->Index();
            break;
        }
    const ChartSeries& s = *m_series[size_t(b.pieSeries)];
    auto* pie = new QPieSeries;
    pie->setPieSize(kPieSize);
    if (s.Kind() == SeriesKind::Ring) {
        pie->setHoleSize(kRingHole);
        b.holeSize = kRingHole;
    }
    const QList<ChartPoint> pts = s.Points();
    QList<QString> legendLabels;
    for (int i = 0; i < pts.size(); ++i) {
        const ChartPoint& p = pts[i];
        // Null, zero and negative points get no slice, as a share of the circle has to be
        // positive.
        const bool drawn = !p.isNull && p.y > 0;
        // Appended for undrawn points too, so a place in this list is also the point's index.
        // Values 5, 0, null, 3 are kept as 5, 0, 0, 3 while Qt gets two slices, and the second one
        // still belongs to point 3.
        b.sliceValues.append(drawn ? p.y : 0.0);
        if (!drawn) continue;
        QPieSlice* slice = pie->append(p.label, p.y);
        // The palette goes by point index, not by slice count, so the other slices keep their
        // colours when one value drops to zero. paintPie3D() picks colours by the same rule.
        const QColor c = p.color.isValid() ? p.color : paletteColor(i);
        slice->setBrush(c);
        slice->setPen(s.BorderVisible() ? QPen(QColor(255, 255, 255), 1.5) : QPen(Qt::NoPen));
        slice->setLabelFont(smallFont(8));
        // Marks are the chart's own (paintPieMarks), flat or in depth: the
        // pie leaves them room, where Qt would cut them at the chart's edge.
        legendLabels.append(p.label);
    }
    m_chart->addSeries(pie);
    if (m_view3D) pie->setOpacity(0.0); // drawn as a solid by DepthItem
    // The legend names the slices by their labels, whatever the marks show.
    const QList<QLegendMarker*> markers = m_chart->legend()->markers(pie);
    // Markers and legendLabels both hold only the drawn slices, in the same order, so the same
    // index fits both.
    for (int i = 0; i < markers.size() && i < legendLabels.size(); ++i)
        markers[i]->setLabel(legendLabels[i]);
    b.pie = pie;
    b.reference = pie;
}

void Chart::buildCartesian(Built& b)
{
    int n = 0;
    // The empty range, lo above hi, stays as it is if every point is null, and the test further
    // down then turns it into 0 to 0.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool fromZero = false;
    std::vector<QList<ChartPoint>> points(m_series.size());
    for (size_t k = 0; k < m_series.size(); ++k) {
        const ChartSeries& s = *m_series[k];
        points[k] = s.Points();
        // The longest series sets the number of positions; shorter ones end earlier.
        n = std::max(n, int(points[k].size()));
        if (s.Kind() == SeriesKind::Bar) {
            fromZero = true;
            b.bars.append(int(k));
        }
        if (s.Kind() == SeriesKind::Area) fromZero = true;
        for (const ChartPoint& p : points[k])
            if (!p.isNull) {
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
    }
    // Without points there are no axes and no reference, and that null reference is what the
    // painters and PointAt() test before mapping anything.
    if (n == 0) return;
    if (lo > hi) lo = hi = 0;
    // Bars and areas are measured from zero, so zero has to be on the axis: values of 3 to 8 ask
    // for 0 to 8, and -5 to -2 for -5 to 0. A chart with lines only may start above zero.
    if (fromZero) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    b.scale = NiceScale(lo, hi);

    // Bottom axis: one category per position, named by the first series with a label there.
    QStringList labels;
    bool anyLabel = false;
    for (int i = 0; i < n; ++i) {
        QString label;
        for (size_t k = 0; k < m_series.size() && label.isEmpty(); ++k)
            if (i < points[k].size()) label = points[k][i].label;
        anyLabel = anyLabel || !label.isEmpty();
        labels.append(label);
    }
    // Index numbers stand in only when no series has any label. If just some are missing, they
    // stay empty and thinBottomLabels() leaves them out.
    if (!anyLabel)
        for (int i = 0; i < n; ++i)
            labels[i] = QString::number(i);
    // One position per category, centred on its index as bars are; the
    // labels come with the thinning (thinBottomLabels).
    auto* ax = new QCategoryAxis;
    ax->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a category of room at either end: three positions run from -0.5 to 2.5, so the bars at
    // 0 and 2 are not cut.
    ax->setRange(-0.5, n - 0.5);
    ax->setStartValue(-0.5);
    ax->setLabelsAngle(-m_bottomAngle);
    // Labels are thinned to what the width holds (thinBottomLabels), never
    // cut to dots.
    ax->setTruncateLabels(false);
    b.bottom = ax;
    b.bottomLabels = labels;
    ax->setGridLineVisible(false);
    ax->setLabelsFont(smallFont(7.5));
    ax->setLabelsColor(QColor(50, 50, 60));
    ax->setLinePenColor(QColor(120, 128, 140));

    // The value axis is a category axis as well, because that one shows any text at a given value,
    // as m_leftFormatter needs.
    auto* ay = new QCategoryAxis;
    ay->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ay->setRange(b.scale.min, b.scale.max);
    // Starts a hair below the minimum, so that the first category, which ends at the minimum
    // itself, still has a width above zero.
    ay->setStartValue(b.scale.min - b.scale.step * 1e-6);
    const int decimals = DecimalsForStep(b.scale.step);
    // Rounded, not cut: a quotient such as 4.9999999 has to count as 5, or the top label would be
    // lost. From 0 to 1 in steps of 0.2 this gives 5 ticks and six labels.
    const int ticks = int(std::llround((b.scale.max - b.scale.min) / b.scale.step));
    for (int t = 0; t <= ticks; ++t) {
        // Multiplied out afresh for each tick, so rounding errors do not add up along the axis.
        const double v = b.scale.min + t * b.scale.step;
        // The value axis writes its numbers as the grids beside it do.
        QString text = m_leftFormatter ? m_leftFormatter(v)
                                       : FormatNumber(v, decimals, Regional().decimalSeparator);
        // The axis takes a text only once, but a formatter may round two values to the same one.
        // An added zero width space makes the text different without changing how it looks.
        while (ay->categoriesLabels().contains(text))
            text += QChar(0x200B);
        ay->append(text, v);
    }
    ay->setLabelsFont(smallFont(7.5));
    ay->setTruncateLabels(false);
    ay->setLabelsColor(QColor(50, 50, 60));
    ay->setGridLineColor(QColor(222, 226, 232));
    ay->setGridLineVisible(!m_view3D); // in depth the grid lies on the back wall
    ay->setLinePenColor(QColor(120, 128, 140));

    m_chart->addAxis(ax, Qt::AlignBottom);
    m_chart->addAxis(ay, Qt::AlignLeft);

    auto attach = [&](QAbstractSeries* qs) {
        // The series has to be in the chart before its axes can be attached. As all series share
        // both axes, the first one can serve as the reference for every mapping.
        m_chart->addSeries(qs);
        qs->attachAxis(ax);
        qs->attachAxis(ay);
        if (!b.reference) b.reference = qs;
    };
    // Hides legend entries without removing the series. The count has to go up with each one,
    // since rebuild() takes it off when it measures the legend.
    auto hideMarkers = [&](QAbstractSeries* qs) {
        for (QLegendMarker* m : m_chart->legend()->markers(qs)) {
            m->setVisible(false);
            ++m_hiddenMarkers;
        }
    };

    // Areas first, then bars, then lines, so that nothing filled hides a line.
    bool barsAdded = false;
    for (SeriesKind layer : {SeriesKind::Area, SeriesKind::Bar, SeriesKind::Line})
        for (size_t k = 0; k < m_series.size(); ++k) {
            const ChartSeries& s = *m_series[k];
            if (s.Kind() != layer) continue;
            const QList<ChartPoint>& pts = points[k];
            const QColor color = s.Color();
            switch (s.Kind()) {
            case SeriesKind::Bar: {
                // The first bar series reached builds the Qt series for all of them, so the others
                // have nothing left to do.
                if (barsAdded) break;
                barsAdded = true;
                if (b.bars.size() == 1) {
                    // A lone bar series colours each bar: one stacked set per colour
                    // (or per point while the legend lists the points), zero elsewhere.
                    auto* qs = new QStackedBarSeries;
                    qs->setBarWidth(kSingleBarWidth);
                    std::map<QRgb, QBarSet*> byColor;
                    QList<QBarSet*> sets;
                    for (int i = 0; i < pts.size(); ++i) {
                        if (pts[i].isNull) continue;
                        const QColor c = pts[i].color.isValid() ? pts[i].color : color;
                        QBarSet* set = nullptr;
                        // With the legend hidden, points of one colour share a set: a thousand
                        // bars in two colours need two sets. With it shown, each point gets its
                        // own set, because a set is what the legend lists.
                        if (!m_legendVisible && byColor.count(c.rgba())) {
                            set = byColor[c.rgba()];
                        } else {
                            set = new QBarSet(pts[i].label);
                            for (int j = 0; j < n; ++j)
                                set->append(0.0);
                            set->setColor(c);
                            set->setPen(s.BorderVisible() ? QPen(c.darker(140), 1)
                                                          : QPen(Qt::NoPen));
                            byColor[c.rgba()] = set;
                            sets.append(set);
                        }
                        // Puts the value over the zero at its position. Values 4 red, 6 blue and 5
                        // red give a red set of 4, 0, 5 and a blue one of 0, 6, 0; stacked, each
                        // bar stands alone at its full height.
                        set->replace(i, pts[i].y);
                    }
                    qs->append(sets);
                    attach(qs);
                    if (sets.isEmpty()) hideMarkers(qs);
                } else {
                    auto* qs = new QBarSeries;
                    qs->setBarWidth(kGroupBarWidth);
                    for (int k2 : b.bars) {
                        const ChartSeries& bs = *m_series[size_t(k2)];
                        const QList<ChartPoint>& bp = points[size_t(k2)];
                        auto* set = new QBarSet(bs.Title());
                        // Every set gets n values, with 0 for nulls and past the end of a shorter
                        // series, so the sets stay aligned by position.
                        for (int j = 0; j < n; ++j)
                            set->append(j < bp.size() && !bp[j].isNull ? bp[j].y : 0.0);
                        const QColor c = bs.Color();
                        set->setColor(c);
                        set->setPen(bs.BorderVisible() ? QPen(c.darker(140), 1) : QPen(Qt::NoPen));
                        qs->append(set);
                    }
                    attach(qs);
                }
                break;
            }
            case SeriesKind::Line: {
                bool first = true;
                // One Qt line per run leaves a real gap at null points, where a single line would
                // be drawn straight across.
                for (const QList<int>& run : segments(pts)) {
                    auto* ls = new QLineSeries;
                    ls->setName(s.Title());
                    ls->setPen(QPen(color, s.AverageOf() >= 0 ? 1.5 : 2.0,
                                    s.AverageOf() >= 0 ? Qt::DashLine : Qt::SolidLine));
                    ls->setColor(color);
                    for (int i : run)
                        ls->append(pts[i].x, pts[i].y);
                    ls->setMarkerSize(5);
                    ls->setPointsVisible(s.PointerVisible());
                    if (s.PointerVisible() && s.Pointer() == PointerStyle::Square) {
                        // Qt draws circles; a square is drawn as the marker's picture.
                        QImage square(int(ls->markerSize()), int(ls->markerSize()), QImage::Format_ARGB32);
                        square.fill(color);
                        ls->setLightMarker(square);
                    }
                    // Qt counts points within this line, so the settings go by j, the place in the
                    // run, and not by run[j], the index in the model.
                    for (int j = 0; j < run.size(); ++j) {
                        const QColor pc = pts[run[j]].color;
                        if (pc.isValid() && pc != color)
                            ls->setPointConfiguration(j, QXYSeries::PointConfiguration::Color, pc);
                    }
                    // A point alone between gaps would draw nothing.
                    if (run.size() == 1 && !s.PointerVisible())
                        ls->setPointConfiguration(0, QXYSeries::PointConfiguration::Visibility,
                                                  true);
                    attach(ls);
                    // All runs bear the series' title, and only the first keeps its legend entry.
                    if (!first) hideMarkers(ls);
                    first = false;
                }
                break;
            }
            case SeriesKind::Area: {
                bool first = true;
                for (const QList<int>& run : segments(pts)) {
                    auto* upper = new QLineSeries;
                    for (int i : run)
                        upper->append(pts[i].x, pts[i].y);
                    auto* as = new QAreaSeries(upper);
                    upper->setParent(as); // the area series does not own its line
                    as->setName(s.Title());
                    QColor fill = color;
                    fill.setAlpha(150);
                    as->setBrush(fill);
                    as->setPen(s.BorderVisible() ? QPen(color.darker(130), 1.5) : QPen(Qt::NoPen));
                    attach(as);
                    if (!first) hideMarkers(as);
                    first = false;
                }
                break;
            }
            case SeriesKind::Pie:
            case SeriesKind::Ring:
                break;
            }
        }
    // In depth the bars and areas are drawn as solids (DepthItem); Qt's own
    // stay for the legend.
    if (m_view3D)
        for (QAbstractSeries* qs : m_chart->series())
            if (qs->type() != QAbstractSeries::SeriesTypeLine) qs->setOpacity(0.0);
    // A lone bar series without legend entries per point: hide its colour sets.
    if (b.bars.size() == 1 && !m_legendVisible)
        for (QAbstractSeries* qs : m_chart->series())
            if (qs->type() == QAbstractSeries::SeriesTypeStackedBar) hideMarkers(qs);
}

// ---- the depth look

namespace {

constexpr double kPieTilt = 0.55; // the top face of a pie in depth: an ellipse this flat
constexpr double kMarkReach = 1.18; // a mark's line ends this far out, in radii

// The quadrilateral between a front edge and the same edge set back.
QPolygonF face(QPointF a, QPointF b, QPointF off)
{
    // Goes along the front edge and returns along the back one, so the outline does not cross
    // itself.
    return QPolygonF({a, b, b + off, a + off});
}

} // namespace

void Chart::paintDepth(QPainter* painter)
{
    // A chart without points draws no walls either, as the mapping needs a reference series.
    if (!m_view3D || !m_built->reference) return;
    if (m_built->pie) {
        paintPie3D(painter);
        return;
    }
    // There is no depth sorting; what is painted later covers what is there, so the walls come
    // first and the bars last.
    paintWalls(painter);
    paintAreas3D(painter);
    paintBars3D(painter);
}

void Chart::paintWalls(QPainter* painter)
{
    const QRectF plot = m_chart->plotArea();
    const QPointF off = DepthOffset();
    const QPen edge(QColor(170, 178, 190), 1);
    painter->setPen(edge);
    painter->setBrush(m_backWall);
    painter->drawRect(plot.translated(off));
    painter->setBrush(m_leftWall);
    painter->drawPolygon(face(plot.topLeft(), plot.bottomLeft(), off));
    painter->setBrush(m_floor);
    painter->drawPolygon(face(plot.bottomLeft(), plot.bottomRight(), off));
    // The value grid on the back wall, carried across the left wall.
    const AxisScale& sc = m_built->scale;
    // Keeps the division below from a zero step.
    if (sc.step <= 0) return;
    painter->setPen(QPen(QColor(200, 206, 214), 1));
    const int ticks = int(std::llround((sc.max - sc.min) / sc.step));
    // Leaves out the lowest and the highest value, whose lines would fall on the edges of the
    // walls.
    for (int t = 1; t < ticks; ++t) {
        const double y =
            m_chart->mapToPosition(QPointF(0, sc.min + t * sc.step), m_built->reference).y();
        painter->drawLine(QPointF(plot.left(), y), QPointF(plot.left(), y) + off);
        painter->drawLine(QPointF(plot.left(), y) + off, QPointF(plot.right(), y) + off);
    }
}

void Chart::paintBars3D(QPainter* painter)
{
    const Built& b = *m_built;
    if (b.bars.isEmpty()) return;
    const QPointF off = DepthOffset();
    const int group = int(b.bars.size());
    const double width = group == 1 ? kSingleBarWidth : kGroupBarWidth;
    auto map = [&](double x, double y) { return m_chart->mapToPosition(QPointF(x, y), b.reference); };
    std::vector<QList<ChartPoint>> points;
    int n = 0;
    for (int k : b.bars) {
        points.push_back(m_series[size_t(k)]->Points());
        n = std::max(n, int(points.back().size()));
    }
    // Left to right: a bar's side face goes behind the next bar's front.
    for (int i = 0; i < n; ++i)
        for (int slot = 0; slot < group; ++slot) {
            const ChartSeries& s = *m_series[size_t(b.bars[slot])];
            const QList<ChartPoint>& pts = points[size_t(slot)];
            if (i >= pts.size() || pts[i].isNull) continue;
            // The position i is the middle of the group. Two series at position 3 with a width of
            // 0.8 start at 2.6 and 3.0, each 0.4 wide.
            const double left = i - width / 2 + slot * width / group;
            // For a negative value the bar hangs below the zero line and the corners come out
            // upside down. Normalizing puts the top edge back on top, where the lighter face
            // belongs.
            const QRectF front =
                QRectF(map(left, pts[i].y), map(left + width / group, 0.0)).normalized();
            // Points keep their own colours only with a lone bar series; in a group the colour
            // stands for the series, as in buildCartesian().
            const QColor c = group == 1 && pts[i].color.isValid() ? pts[i].color : s.Color();
            painter->setPen(s.BorderVisible() ? QPen(c.darker(150), 0.8) : QPen(Qt::NoPen));
            // The side and top faces come first, so the front drawn last covers their shared
            // edges.
            painter->setBrush(c.darker(135));
            painter->drawPolygon(face(front.topRight(), front.bottomRight(), off));
            painter->setBrush(c.lighter(120));
            painter->drawPolygon(face(front.topLeft(), front.topRight(), off));
            painter->setBrush(c);
            painter->drawRect(front);
        }
}

void Chart::paintAreas3D(QPainter* painter)
{
    const Built& b = *m_built;
    auto map = [&](double x, double y) { return m_chart->mapToPosition(QPointF(x, y), b.reference); };
    std::vector<const ChartSeries*> areas;
    for (const auto& sp : m_series)
        if (sp->Kind() == SeriesKind::Area) areas.push_back(sp.get());
    // Each area in a row of its own, the first at the back, so that none
    // cuts through another; the last stands at the front, where the axes are.
    const int m = int(areas.size());
    // The depth is shared among the areas: an offset of (40, -32) with two areas gives (20, -16)
    // each, the first set back by one row and the second by none. The lower bound avoids dividing
    // by zero when there are no areas.
    const QPointF off = DepthOffset() / std::max(1, m);
    for (int j = 0; j < m; ++j) {
        const ChartSeries& s = *areas[size_t(j)];
        const QPointF back = off * (m - 1 - j);
        const QList<ChartPoint> pts = s.Points();
        const QColor c = s.Color();
        const QPen pen = s.BorderVisible() ? QPen(c.darker(140), 1) : QPen(Qt::NoPen);
        for (const QList<int>& run : segments(pts)) {
            QPolygonF top;
            for (int i : run)
                top << map(pts[i].x, pts[i].y) + back;
            // Areas reach down to the bottom of the axis and not to zero, which matters once the
            // scale goes below zero.
            const QPointF lastBase = map(pts[run.last()].x, b.scale.min) + back;
            painter->setPen(pen);
            // The ribbon over the top edge, the face at the right end, the front.
            painter->setBrush(c.lighter(125));
            // A run of one point has no edge to span, so it gets no ribbon.
            for (int k = 0; k + 1 < top.size(); ++k)
                painter->drawPolygon(face(top[k], top[k + 1], off));
            painter->setBrush(c.darker(135));
            painter->drawPolygon(face(top.last(), lastBase, off));
            QPolygonF front = top;
            front << lastBase << map(pts[run.first()].x, b.scale.min) + back;
            painter->setBrush(c);
            painter->drawPolygon(front);
        }
    }
}

double Chart::marksRight() const
{
    // A pie's marks stop at the legend beside it.
    const QLegend* legend = m_chart->legend();
    return legend->isVisible() ? legend->geometry().left() : m_chart->size().width();
}

// Takes degrees clockwise from twelve o'clock: 0 lies ry above the centre and 90 lies rx to its
// right. The sine is negated because y grows downwards. A scale of 1 is the rim; other values give
// the hole's edge or the end of a mark's line.
QPointF Chart::PieGeometry::rim(double clock, double scale) const
{
    const double a = (90.0 - clock) * M_PI / 180.0;
    return center + QPointF(rx * scale * std::cos(a), -ry * scale * std::sin(a));
}

// The one source for the pie's size and place. The flat layout, the solid, the marks and PointAt()
// all take it from here, so they agree.
Chart::PieGeometry Chart::pieGeometry() const
{
    const QRectF area = m_chart->plotArea();
    PieGeometry g;
    const double d = m_view3D ? DepthOffset().x() : 0.0;
    const double tilt = m_view3D ? kPieTilt : 1.0;
    g.thickness = d;
    // In depth the ellipse plus the thickness has to fit the height. For an area of 400 by 300 and
    // d = 40, the height allows 260 / 1.1 = 236 and the width 200, so rx is 200 * 0.82 = 164.
    g.rx = std::min(area.width() / 2, (area.height() - d) / (2 * tilt)) * kPieSize;
    // Marks stand beyond the rim at either side: the pie leaves them room
    // inside the chart.
    const Built& b = *m_built;
    if (b.pieSeries >= 0 && m_series[size_t(b.pieSeries)]->MarksVisible()) {
        const ChartSeries& s = *m_series[size_t(b.pieSeries)];
        const QFontMetricsF fm(smallFont(8));
        double widest = 0;
        for (int i = 0; i < b.sliceValues.size(); ++i)
            if (b.sliceValues[i] > 0) widest = std::max(widest, fm.horizontalAdvance(s.MarkText(i)) + 6);
        // The tighter side counts, from the centre to the chart's left edge or to the legend.
        const double side = std::min(area.center().x(), marksRight() - area.center().x());
        // Solved from rx * kMarkReach + 4 + widest = side: 200 pixels of side and a widest mark of
        // 60 leave 136 / 1.18, about 115. The floor of 10 keeps a small pie even when the marks
        // have no room.
        if (widest > 0) g.rx = std::max(10.0, std::min(g.rx, (side - 4 - widest) / kMarkReach));
    }
    g.ry = g.rx * tilt;
    // Moved up by half the thickness, so that the solid as a whole is centred and not just its top
    // face.
    g.center = area.center() - QPointF(0, d / 2);
    return g;
}

void Chart::paintPie3D(QPainter* painter)
{
    const Built& b = *m_built;
    const ChartSeries& s = *m_series[size_t(b.pieSeries)];
    const QList<ChartPoint> pts = s.Points();
    const PieGeometry g = pieGeometry();
    const QRectF top(g.center - QPointF(g.rx, g.ry), QSizeF(2 * g.rx, 2 * g.ry));
    double total = 0;
    for (double v : b.sliceValues)
        total += v;
    if (total <= 0) return;
    auto rim = [&g](double clock, double scale = 1.0) { return g.rim(clock, scale); };
    struct Slice {
        double from, span;
        QColor color;
        int index;
    };
    QList<Slice> slices;
    double at = 0;
    for (int i = 0; i < b.sliceValues.size(); ++i) {
        // Skipped here, but i still counts the point, so colours and marks keep to their points.
        if (b.sliceValues[i] <= 0) continue;
        // Values 1, 1 and 2 give spans of 90, 90 and 180 degrees, starting at twelve o'clock.
        const double span = 360.0 * b.sliceValues[i] / total;
        slices.append({at, span, pts[i].color.isValid() ? pts[i].color : paletteColor(i), i});
        at += span;
    }
    const QPen pen = s.BorderVisible() ? QPen(QColor(255, 255, 255), 1.2) : QPen(Qt::NoPen);
    // A wall of the solid: the part of each slice's rim (scaled, for a ring's
    // hole) on the near or the far half, pulled down by the thickness.
    const QPointF down(0, g.thickness);
    auto walls = [&](double scale, bool nearHalf, int shade) {
        for (const Slice& sl : slices) {
            QPolygonF upper;
            // Steps of at most one degree keep the curve smooth. A slice narrower than two degrees
            // is halved, which gives its start, middle and end; the small addition lets the end in
            // despite rounding.
            for (double a = sl.from; a <= sl.from + sl.span + 1e-9;
                 a += std::min(1.0, sl.span / 2)) {
                const double m = std::fmod(a, 360.0);
                if ((m >= 90.0 && m <= 270.0) == nearHalf) upper << rim(a, scale);
            }
            // This slice has no wall on the half asked for.
            if (upper.size() < 2) continue;
            QPolygonF strip = upper;
            // Comes back along the same points lowered by the thickness, which closes the band.
            for (auto it = upper.rbegin(); it != upper.rend(); ++it)
                strip << *it + down;
            painter->setPen(Qt::NoPen);
            painter->setBrush(sl.color.darker(shade));
            painter->drawPolygon(strip);
        }
    };
    // The outside from three o'clock round by six to nine; for a ring, the
    // far half of the hole's wall, which shows through the hole.
    walls(1.0, true, 140);
    QPainterPath hole;
    if (b.holeSize > 0) {
        hole.addEllipse(g.center, g.rx * b.holeSize, g.ry * b.holeSize);
        walls(b.holeSize, false, 160);
    }
    // The top faces come after the walls and cover their upper edges.
    for (const Slice& sl : slices) {
        QPainterPath wedge;
        wedge.moveTo(g.center);
        // Qt counts arcs anticlockwise from three o'clock, the slices run clockwise from twelve. A
        // slice from 0 over 90 degrees therefore starts at 90 - 0 - 90 = 0 and sweeps 90 up to
        // twelve o'clock.
        wedge.arcTo(top, 90.0 - sl.from - sl.span, sl.span);
        wedge.closeSubpath();
        painter->setPen(pen);
        painter->setBrush(sl.color);
        painter->drawPath(b.holeSize > 0 ? wedge.subtracted(hole) : wedge);
    }
    paintPieMarks(painter, g);
}

void Chart::paintPieMarks(QPainter* painter, const PieGeometry& g)
{
    const Built& b = *m_built;
    const ChartSeries& s = *m_series[size_t(b.pieSeries)];
    if (!s.MarksVisible()) return;
    double total = 0;
    for (double v : b.sliceValues)
        total += v;
    if (total <= 0) return;
    auto rim = [&g](double clock, double scale = 1.0) { return g.rim(clock, scale); };
    const QPointF down(0, g.thickness);
    const QFont font = smallFont(8);
    const QFontMetricsF fm(font);
    painter->setFont(font);
    double at = 0;
    for (int i = 0; i < b.sliceValues.size(); ++i) {
        if (b.sliceValues[i] <= 0) continue;
        const double span = 360.0 * b.sliceValues[i] / total;
        const double mid = at + span / 2;
        at += span;
        const QString text = s.MarkText(i);
        if (text.isEmpty()) continue;
        // In depth a mark of the near half starts at the solid's lower rim.
        const QPointF edge = rim(mid) + (std::fmod(mid, 360.0) > 90 && std::fmod(mid, 360.0) < 270
                                             ? down
                                             : QPointF());
        // The outer end gets the same downward shift as the inner one, so the line keeps its
        // direction.
        const QPointF out = rim(mid, kMarkReach) + (edge - rim(mid));
        QRectF box(0, 0, fm.horizontalAdvance(text) + 6, fm.height() + 2);
        // The box stands beside the end of the line, on the side away from the pie.
        box.moveCenter(out + QPointF(out.x() < g.center.x() ? -box.width() / 2 : box.width() / 2, 0));
        // Never past the chart's edges (nor so into a picture of it).
        const QRectF inside = QRectF(QPointF(0, 0), QSizeF(marksRight(), m_chart->size().height())).adjusted(2, 2, -2, -2);
        if (box.right() > inside.right()) box.moveRight(inside.right());
        // The left edge is checked after the right one, so for a text wider than the room the left
        // edge wins and its beginning stays readable. Top and bottom follow the same order.
        if (box.left() < inside.left()) box.moveLeft(inside.left());
        if (box.bottom() > inside.bottom()) box.moveBottom(inside.bottom());
        if (box.top() < inside.top()) box.moveTop(inside.top());
        painter->setPen(QPen(QColor(120, 120, 120), 0.8));
        painter->drawLine(edge, out);
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRect(box);
        painter->setPen(QColor(30, 30, 30));
        painter->drawText(box, Qt::AlignCenter, text);
    }
}

// ---- mapping positions to points

Chart::Hit Chart::PointAt(const QPointF& pos)
{
    ensureBuilt();
    const Built& b = *m_built;
    if (!b.reference) return {};

    if (b.pie) {
        // In depth the top face of the solid: an ellipse, stretched back to a circle.
        const PieGeometry g = pieGeometry();
        const QPointF c = g.center;
        const double r = g.rx;
        // Undoes the tilt, so one radius test fits both looks: with ry at 0.55 of rx, a point 55
        // below the centre counts as 100. A flat pie has equal radii and is left as it is.
        const double dy = (pos.y() - c.y()) * g.rx / std::max(g.ry, 1e-9);
        const double d = std::hypot(pos.x() - c.x(), dy);
        if (d > r || d < r * b.holeSize) return {};
        // Degrees clockwise from twelve o'clock, as for the slices: three o'clock gives 90. Left
        // of the centre the angle is negative, so nine o'clock goes to SliceAt() as -90.
        double angle = std::atan2(pos.x() - c.x(), -dy) * 180.0 / M_PI;
        const int i = SliceAt(b.sliceValues, angle);
        return i < 0 ? Hit{} : Hit{b.pieSeries, i};
    }

    auto map = [&](double x, double y) {
        return m_chart->mapToPosition(QPointF(x, y), b.reference);
    };

    // Lines first: they are thin and drawn over bars and areas.
    Hit best;
    double bestDistance = std::numeric_limits<double>::infinity();
    // Runs from the last series to the first, because later lines lie on top. The strict
    // comparison below leaves a tie with the one on top.
    for (int k = SeriesCount() - 1; k >= 0; --k) {
        const ChartSeries& s = *m_series[size_t(k)];
        if (s.Kind() != SeriesKind::Line) continue;
        const QList<ChartPoint> pts = s.Points();
        for (const QList<int>& run : segments(pts)) {
            for (int j = 0; j < run.size(); ++j) {
                const QPointF p = map(pts[run[j]].x, pts[run[j]].y);
                const double d = QLineF(pos, p).length();
                if (d <= kPointReach && d < bestDistance) {
                    bestDistance = d;
                    best = {k, run[j]};
                }
                if (j + 1 < run.size()) {
                    const QPointF q = map(pts[run[j + 1]].x, pts[run[j + 1]].y);
                    const double ds = DistanceToSegment(pos, p, q);
                    if (ds <= kLineReach && ds < bestDistance) {
                        bestDistance = ds;
                        // A hit between two points goes to the end nearer in x, so the row under
                        // the mouse decides even on a steep line.
                        const bool nearFirst =
                            std::fabs(pos.x() - p.x()) <= std::fabs(pos.x() - q.x());
                        best = {k, nearFirst ? run[j] : run[j + 1]};
                    }
                }
            }
        }
    }
    if (best.valid()) return best;

    for (int k = SeriesCount() - 1; k >= 0; --k) {
        const ChartSeries& s = *m_series[size_t(k)];
        const QList<ChartPoint> pts = s.Points();
        if (s.Kind() == SeriesKind::Bar) {
            const int group = int(b.bars.size());
            const int slot = int(b.bars.indexOf(k));
            const double width = group == 1 ? kSingleBarWidth : kGroupBarWidth;
            for (int i = 0; i < pts.size(); ++i) {
                if (pts[i].isNull) continue;
                const double left = i - width / 2 + slot * width / group;
                // One pixel more on every side, so a bar of value zero, which has no height, can
                // still be hit.
                const QRectF bar = QRectF(map(left, pts[i].y), map(left + width / group, 0.0))
                                       .normalized()
                                       .adjusted(-1, -1, 1, 1);
                if (bar.contains(pos)) return {k, i};
            }
        } else if (s.Kind() == SeriesKind::Area) {
            for (const QList<int>& run : segments(pts)) {
                QPolygonF poly;
                for (int i : run)
                    poly << map(pts[i].x, pts[i].y);
                poly << map(pts[run.last()].x, b.scale.min) << map(pts[run.first()].x, b.scale.min);
                // The area of a single point has no surface, so that point is hit by its distance
                // instead.
                if (!poly.containsPoint(pos, Qt::OddEvenFill) &&
                    !(run.size() == 1 && QLineF(pos, poly.first()).length() <= kPointReach))
                    continue;
                // Goes by horizontal distance only, since the mouse may be anywhere below the
                // edge.
                int nearest = run.first();
                for (int i : run)
                    if (std::fabs(map(pts[i].x, 0).x() - pos.x()) <
                        std::fabs(map(pts[nearest].x, 0).x() - pos.x()))
                        nearest = i;
                return {k, nearest};
            }
        }
    }
    return {};
}

int Chart::MousePoint(int series) const
{
    return m_mouse.series == series ? m_mouse.index : -1;
}

void Chart::SetValueTips(bool enabled, int delayMs)
{
    m_tipsEnabled = enabled;
    m_tipDelay = delayMs;
    // Switching off also drops a tip that is still waiting for the timer.
    if (!enabled) {
        m_tipTimer->stop();
        m_tipText.clear();
    }
}

QString Chart::ValueTipAt(const QPointF& pos)
{
    const Hit h = PointAt(pos);
    if (!h.valid()) return {};
    return FormatNumber(Series(h.series).YValue(h.index), 3, Regional().decimalSeparator);
}

void Chart::mouseMoved(const QPointF& pos, const QPoint& globalPos)
{
    const Hit hit = PointAt(pos);
    const Hit old = m_mouse;
    // Stored before the signals go out, so that a slot asking MousePoint() gets the new point.
    m_mouse = hit;
    if (hit != old) {
        // Sent at each change of point, also between two points of one series. PointHovered also
        // goes out when the mouse moves off a point, with the invalid hit.
        if (hit.valid()) Q_EMIT OnMouseEnterSeries(hit.series);
        Q_EMIT PointHovered(hit.series, hit.index);
    }
    if (!m_tipsEnabled) return;
    if (hit.valid()) {
        const QString text = FormatNumber(Series(hit.series).YValue(hit.index), 3, Regional().decimalSeparator);
        // The text is compared as well, because the value of the same point may have changed since
        // the last move.
        if (hit != old || text != m_tipText) {
            m_tipText = text;
            m_tipGlobalPos = globalPos;
            m_tipTimer->start(m_tipDelay);
        }
    } else if (!m_tipText.isEmpty()) {
        m_tipTimer->stop();
        m_tipText.clear();
        QToolTip::hideText();
    }
}

void Chart::mouseLeft()
{
    // No more moves arrive once the mouse is outside, so tip and hovered point have to be cleared
    // here.
    m_tipTimer->stop();
    if (!m_tipText.isEmpty()) QToolTip::hideText();
    m_tipText.clear();
    if (m_mouse.valid()) {
        m_mouse = {};
        Q_EMIT PointHovered(-1, -1);
    }
}

void Chart::mousePressed(const QPointF& pos)
{
    // Looked up afresh and not taken from m_mouse, as the chart may have been rebuilt since the
    // last move.
    const Hit h = PointAt(pos);
    if (h.valid()) Q_EMIT OnClickSeries(h.series, h.index);
}

// ---- drawing on the chart

void Chart::SetCanvasFont(int pointSize, const QColor& color)
{
    // Applies to what is drawn from now on; each canvas item carries the font and colour it was
    // added with.
    m_canvasFont.setPointSize(pointSize);
    m_canvasColor = color;
}

QStringList Chart::CanvasTexts() const
{
    QStringList out;
    for (const CanvasItem& item : m_canvas)
        if (item.isText) out << item.text;
    return out;
}

void Chart::TextOut(int x, int y, const QString& text)
{
    // Text at exactly the same point is replaced, so a caller can update a label without stacking
    // copies. Lines only pile up.
    m_canvas.removeIf([&](const CanvasItem& c) { return c.isText && c.a == QPoint(x, y); });
    m_canvas.append({true, QPoint(x, y), {}, text, m_canvasFont, m_canvasColor});
    m_view->viewport()->update();
}

void Chart::DrawLine(int x1, int y1, int x2, int y2)
{
    m_canvas.append({false, QPoint(x1, y1), QPoint(x2, y2), {}, m_canvasFont, m_canvasColor});
    m_view->viewport()->update();
}

void Chart::paintMarks(QPainter* painter)
{
    if (m_built->pie) {
        // In depth the solid draws its marks with it.
        if (!m_view3D) paintPieMarks(painter, pieGeometry());
        return;
    }
    if (!m_built->reference) return;
    const Built& b = *m_built;
    const QFont font = smallFont(7);
    const QFontMetricsF fm(font);
    painter->setFont(font);
    // Marks may rise 18 pixels above the plot area but go only 4 beyond its other sides, which
    // keeps them off the axis labels.
    const QRectF bounds = m_chart->plotArea().adjusted(-4, -18, 4, 4);
    for (int k = 0; k < SeriesCount(); ++k) {
        const ChartSeries& s = *m_series[size_t(k)];
        if (!s.MarksVisible() || !onAxes(s.Kind())) continue;
        const QList<ChartPoint> pts = s.Points();
        const int group = int(b.bars.size());
        const int slot = int(b.bars.indexOf(k));
        for (int i = 0; i < pts.size(); ++i) {
            if (pts[i].isNull) continue;
            double x = pts[i].x;
            // The middle of the bar within its group: position 3, slot 1 of two gives 3 - 0.4 +
            // 1.5 * 0.4 = 3.2. A lone bar already has its middle at the point.
            if (s.Kind() == SeriesKind::Bar && group > 1)
                x = i - kGroupBarWidth / 2 + (slot + 0.5) * kGroupBarWidth / group;
            const QPointF anchor = m_chart->mapToPosition(QPointF(x, pts[i].y), b.reference);
            const QString text = s.MarkText(i);
            if (text.isEmpty()) continue;
            QRectF box(0, 0, fm.horizontalAdvance(text) + 6, fm.height() + 2);
            // Marks of negative values go below the point, the others above it, with 5 pixels
            // between box and point for the line.
            box.moveCenter(
                QPointF(anchor.x(), anchor.y() - (pts[i].y < 0 ? -1 : 1) * (box.height() / 2 + 5)));
            if (box.top() < bounds.top()) box.moveTop(bounds.top());
            if (box.bottom() > bounds.bottom()) box.moveBottom(bounds.bottom());
            painter->setPen(QPen(QColor(150, 150, 150), 0.8));
            painter->drawLine(anchor, QPointF(anchor.x(), pts[i].y < 0 ? box.top() : box.bottom()));
            painter->setBrush(QColor(255, 255, 225));
            painter->drawRect(box);
            painter->setPen(QColor(30, 30, 30));
            painter->drawText(box, Qt::AlignCenter, text);
        }
    }
}

// Shared by the view and by Picture(). The marks come first, then whatever listeners of AfterDraw
// paint, and the canvas items lie on top in the order they were added.
void Chart::paintOverlay(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    paintMarks(painter);
    // Keeps changes that a listener makes to the painter away from the canvas items.
    painter->save();
    Q_EMIT AfterDraw(painter);
    painter->restore();
    for (const CanvasItem& c : m_canvas) {
        painter->setPen(c.color);
        if (c.isText) {
            painter->setFont(c.font);
            // The point given is the text's top left corner, not its baseline. The wide box leaves
            // room for several lines.
            painter->drawText(QRectF(c.a, QSizeF(2000, 200)), Qt::AlignLeft | Qt::AlignTop, c.text);
        } else {
            painter->drawLine(c.a, c.b);
        }
    }
}

// ---- pictures

QImage Chart::Picture(int width, int height)
{
    ensureBuilt();
    // At least one pixel each way, as an image of zero size could not be painted on.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The chart on screen is itself laid out at the picture's size and put back afterwards. Its
    // texts and lines therefore keep their normal size and are not stretched.
    const QRectF screen = m_chart->geometry();
    const QRectF target(0, 0, image.width(), image.height());
    auto layoutTo = [&](const QRectF& r) {
        m_chart->setGeometry(r);
        relayout();
    };
    layoutTo(target);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Source and target are equal, so nothing is scaled. The scene knows nothing of the view's
        // foreground, so the overlay is painted separately below.
        m_chart->scene()->render(&p, target, target);
        paintOverlay(&p);
    }
    layoutTo(screen);
    return image;
}

bool Chart::SaveBitmap(const QString& hostPath, int width, int height)
{
    // The image has no alpha, so nothing is lost in the step to 24 bits per pixel. False comes
    // back if the file could not be written.
    return Picture(width, height).convertToFormat(QImage::Format_RGB888).save(hostPath, "BMP");
}

} // namespace kalvor::chart
