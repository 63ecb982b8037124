#include "platform/chart/chart.h"
#include "platform/chart/chartgeometry.h"
#include "platform/sys/vberror.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace kalvor::chart;

namespace {

// A pixel well inside the region of one colour (its 5 x 5 neighbourhood has
// the colour too), the one nearest that region's centre.
std::optional<QPoint> insideColor(const QImage& img, QColor color)
{
    const QRgb want = color.rgb();
    QList<QPoint> inside;
    double sx = 0, sy = 0;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x) {
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy)
                for (int dx = -2; dx <= 2 && all; ++dx)
                    all = img.pixel(x + dx, y + dy) == want;
            if (all) {
                inside.append({x, y});
                sx += x;
                sy += y;
            }
        }
    if (inside.isEmpty()) return std::nullopt;
    const QPointF c(sx / inside.size(), sy / inside.size());
    QPoint best = inside.first();
    for (const QPoint& p : inside)
        if (QLineF(p, c).length() < QLineF(best, c).length()) best = p;
    return best;
}

// The same, failing the test when the colour is not drawn.
QPoint drawnAt(const QImage& img, QColor color)
{
    const auto p = insideColor(img, color);
    if (!p) ADD_FAILURE() << "colour " << color.name().toStdString() << " is not drawn";
    return p.value_or(QPoint(-1000, -1000));
}

int countColor(const QImage& img, const QRect& r, QColor color)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (img.pixel(x, y) == color.rgb()) ++n;
    return n;
}

// A chart on screen at 700 x 300; pictures of that size map 1:1 to it.
struct ShownChart {
    Chart chart;
    ShownChart()
    {
        chart.resize(700, 300);
        chart.show();
        QApplication::processEvents();
    }
    QImage picture() { return chart.Picture(700, 300); }
};

void moveMouse(Chart& chart, QPoint pos)
{
    QWidget* vp = chart.view()->viewport();
    QMouseEvent e(QEvent::MouseMove, pos, vp->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}

const QColor kColors[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210),
                          QColor(230, 160, 0), QColor(150, 40, 170)};

// A category label as the reader sees it: without the invisible marks
// that keep twins apart.
QString visible(QString label)
{
    label.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return label;
}

} // namespace

// Each drawn point is found where it is drawn: the hit test and the picture
// agree for every kind of series, flat and in depth (on the front faces).
TEST(ChartHover, PointAtFindsTheSeriesAndPointDrawnThere)
{
    struct Case {
        const char* name;
        std::function<void(Chart&)> fill;
        QList<Chart::Hit> expected; // per colour of kColors, in order
    };
    const QList<Case> cases = {
        {"lone bar series, a colour per bar",
         [](Chart& c) {
             ChartSeries& s = c.AddSeries(SeriesKind::Bar);
             for (int i = 0; i < 4; ++i)
                 s.Add(10 + 5 * i, QString("B%1").arg(i), kColors[i]);
         },
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"two bar series side by side",
         [](Chart& c) {
             ChartSeries& a = c.AddSeries(SeriesKind::Bar);
             ChartSeries& b = c.AddSeries(SeriesKind::Bar);
             a.SetColor(kColors[0]);
             b.SetColor(kColors[1]);
             for (int i = 0; i < 3; ++i) {
                 a.Add(30 + i, QString::number(2020 + i));
                 b.Add(20 + i, QString::number(2020 + i));
             }
         },
         {{0, 1}, {1, 1}}}, // the middle bars: nearest the centre of each colour
        {"pie",
         [](Chart& c) {
             ChartSeries& s = c.AddSeries(SeriesKind::Pie);
             s.Add(50, "BANCA", kColors[0]);
             s.AddNull("nimic");
             s.Add(30, "CASIERI", kColors[1]);
             s.Add(20, "ALTE", kColors[2]);
         },
         {{0, 0}, {0, 2}, {0, 3}}},
        {"ring",
         [](Chart& c) {
             ChartSeries& s = c.AddSeries(SeriesKind::Ring);
             for (int i = 0; i < 4; ++i)
                 s.Add(25, i % 2 ? "CT" : "PT", kColors[i]);
         },
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const Case& tc : cases)
    for (bool depth : {false, true}) {
        SCOPED_TRACE(tc.name);
        SCOPED_TRACE(depth ? "in depth" : "flat");
        ShownChart sc;
        sc.chart.SetLegendVisible(false);
        sc.chart.SetView3D(depth);
        sc.chart.SetChart3DPercent(25);
        tc.fill(sc.chart);
        const QImage img = sc.picture();
        for (int i = 0; i < tc.expected.size(); ++i) {
            const auto at = insideColor(img, kColors[i]);
            ASSERT_TRUE(at) << "colour " << i << " is not drawn";
            EXPECT_EQ(sc.chart.PointAt(*at), tc.expected[i]) << "colour " << i;
        }
        // Outside every series: the top left corner of the panel.
        EXPECT_FALSE(sc.chart.PointAt(QPointF(3, 3)).valid());
    }
}

// In depth bars, areas and pies get side and top faces in darker and lighter
// shades of their colour, deeper with a larger percentage, on screen and in
// the picture alike; flat they have none.
TEST(ChartDepth, SolidsHaveFacesAsDeepAsThePercentage)
{
    const QColor c = kColors[1];
    const QColor side = c.darker(135), top = c.lighter(120);
    struct Kind {
        const char* name;
        SeriesKind kind;
        QColor sideColor, topColor;
    } kinds[] = {
        {"bar", SeriesKind::Bar, side, top},
        {"area", SeriesKind::Area, side, c.lighter(125)},
        {"pie", SeriesKind::Pie, c.darker(140), QColor()},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QList<int> sides;
        for (int percent : {0, 10, 30}) {
            ShownChart sc;
            sc.chart.SetLegendVisible(false);
            sc.chart.SetView3D(percent > 0);
            sc.chart.SetChart3DPercent(percent);
            ChartSeries& s = sc.chart.AddSeries(k.kind);
            s.SetColor(c);
            for (int i = 0; i < 4; ++i)
                s.Add(20 + 10 * i, QString("P%1").arg(i), c);
            const QImage img = sc.picture();
            const QRect all = img.rect();
            sides << countColor(img, all, k.sideColor);
            if (k.topColor.isValid()) {
                if (percent == 0)
                    EXPECT_EQ(countColor(img, all, k.topColor), 0);
                else
                    EXPECT_GT(countColor(img, all, k.topColor), 50);
            }
            if (percent == 30) {
                // The screen shows what the picture shows.
                const QImage screen = sc.chart.view()->grab().toImage().convertToFormat(
                    QImage::Format_RGB32);
                EXPECT_GT(countColor(screen, screen.rect(), k.sideColor), sides.last() / 2);
            }
        }
        EXPECT_EQ(sides[0], 0);
        EXPECT_GT(sides[1], 50);
        EXPECT_GT(sides[2], sides[1] * 2);
    }

    Chart c2;
    c2.resize(700, 300);
    EXPECT_EQ(c2.DepthOffset(), QPointF());
    c2.SetView3D(true);
    c2.SetChart3DPercent(10);
    const QPointF ten = c2.DepthOffset();
    c2.SetChart3DPercent(25);
    EXPECT_GT(ten.x(), 0);
    EXPECT_LT(ten.y(), 0);
    EXPECT_NEAR(c2.DepthOffset().x(), ten.x() * 2.5, 0.01);
    c2.SetChart3DPercent(250);
    EXPECT_EQ(c2.Chart3DPercent(), 100);
}

// A pie's marks stand beside it whole, inside the chart, flat or in depth:
// long ones at three and at nine o'clock make the pie smaller instead of
// running past the chart's edge or under its legend.
TEST(ChartMarks, LongPieMarksStayWholeInsideTheChart)
{
    const QColor markFill(255, 255, 225);
    const struct {
        const char* name;
        bool depth;
        bool legend;
        QSize size;
        const char* labels[2];
    } cases[] = {
        {"flat, legend", false, true, QSize(700, 300), {"RETEA TERMICA SECUNDARA", "INSTALATII INTERIOARE"}},
        {"flat, small picture", false, false, QSize(370, 200), {"RETEA SECUNDARA", "INSTALATII"}},
        {"depth, small picture", true, false, QSize(370, 200), {"RETEA SECUNDARA", "INSTALATII"}},
    };
    QFont font;
    font.setPointSizeF(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownChart sc;
        sc.chart.SetLegendVisible(c.legend);
        sc.chart.SetView3D(c.depth);
        ChartSeries& s = sc.chart.AddSeries(SeriesKind::Pie);
        s.Add(50, c.labels[0], kColors[1]);
        s.Add(50, c.labels[1], kColors[2]);
        s.SetMarksVisible(true);
        s.SetMarksStyle(MarksStyle::LabelPercent);
        const QImage img = sc.chart.Picture(c.size.width(), c.size.height());
        // The pie stays, smaller.
        EXPECT_GT(countColor(img, img.rect(), kColors[1]), 400);
        EXPECT_GT(countColor(img, img.rect(), kColors[2]), 400);
        // The marks' boxes: the runs of columns with their fill, the first
        // slice's at the right (three o'clock), the second's at the left.
        QList<QPair<int, int>> runs;
        for (int x = 0; x < img.width(); ++x) {
            bool fill = false;
            for (int y = 0; y < img.height() && !fill; ++y)
                fill = QColor(img.pixel(x, y)) == markFill;
            if (!fill) continue;
            if (!runs.isEmpty() && runs.last().second == x - 1) runs.last().second = x;
            else runs.append({x, x});
        }
        ASSERT_EQ(runs.size(), 2) << "two marks apart";
        // The shown chart is the picture's size where a legend is asked for.
        const int legendLeft = c.legend ? int(sc.chart.LegendRect().left()) : img.width();
        for (int i = 0; i < 2; ++i) {
            const QString text = s.MarkText(i);
            SCOPED_TRACE(text.toStdString());
            const auto [left, right] = runs[1 - i];
            EXPECT_GE(right - left + 1, QFontMetrics(font).horizontalAdvance(text));
            EXPECT_GE(left, 1);
            EXPECT_LT(right, std::min(legendLeft, img.width() - 1));
        }
    }
}

TEST(ChartHover, LinePointsAndNullGaps)
{
    ShownChart sc;
    sc.chart.SetLegendVisible(false);
    ChartSeries& s = sc.chart.AddSeries(SeriesKind::Line);
    s.SetColor(QColor(90, 90, 90));
    s.SetPointerVisible(true);
    // Markers take the points' own colours; position 2 is a gap.
    s.Add(10, "1.2024", kColors[0]);
    s.Add(30, "2.2024", kColors[1]);
    s.AddNull("3.2024");
    s.Add(20, "4.2024", kColors[2]);
    const QImage img = sc.picture();
    const auto p0 = insideColor(img, kColors[0]);
    const auto p1 = insideColor(img, kColors[1]);
    const auto p3 = insideColor(img, kColors[2]);
    ASSERT_TRUE(p0 && p1 && p3);
    EXPECT_EQ(sc.chart.PointAt(*p1), (Chart::Hit{0, 1}));
    EXPECT_EQ(sc.chart.PointAt(*p3), (Chart::Hit{0, 3}));
    // On the segment from point 0 to point 1, nearer point 0.
    EXPECT_EQ(sc.chart.PointAt(*p0 + (*p1 - *p0) / 4), (Chart::Hit{0, 0}));
    // The gap: no line drawn between points 1 and 3, nothing found there.
    const QPoint mid = (*p1 + *p3) / 2;
    EXPECT_EQ(countColor(img, QRect(mid.x() - 4, 0, 9, img.height()), QColor(90, 90, 90)), 0);
    EXPECT_FALSE(sc.chart.PointAt(mid).valid());
    // The gap keeps its label and position; the value sums skip it.
    EXPECT_TRUE(s.IsNull(2));
    EXPECT_EQ(s.Label(2), "3.2024");
    EXPECT_EQ(s.XValue(3), 3);
    EXPECT_EQ(s.Total(), 60);
}

TEST(ChartHover, InsideAnAreaTheNearestPositionCounts)
{
    ShownChart sc;
    sc.chart.SetLegendVisible(false);
    ChartSeries& area = sc.chart.AddSeries(SeriesKind::Area);
    ChartSeries& line = sc.chart.AddSeries(SeriesKind::Line);
    line.SetPointerVisible(true);
    for (int i = 0; i < 5; ++i) {
        area.Add(i == 2 ? 40 : 30, QString::number(i));
        line.Add(i == 2 ? 40 : 30, QString::number(i), kColors[i]);
    }
    const QImage img = sc.picture();
    const QPoint top2 = drawnAt(img, kColors[2]);
    const QPoint top3 = drawnAt(img, kColors[3]);
    EXPECT_EQ(sc.chart.PointAt(top2), (Chart::Hit{1, 2})); // the line lies over the area
    EXPECT_EQ(sc.chart.PointAt(top2 + QPoint(0, 40)), (Chart::Hit{0, 2}));
    EXPECT_EQ(sc.chart.PointAt(top3 + QPoint(-5, 40)), (Chart::Hit{0, 3}));
}

TEST(ChartHover, MouseMovesRaiseTheEventsTheWindowsUse)
{
    ShownChart sc;
    sc.chart.SetLegendVisible(false);
    ChartSeries& s = sc.chart.AddSeries(SeriesKind::Bar);
    for (int i = 0; i < 3; ++i)
        s.Add(100 * (i + 1), QString("M%1").arg(i), kColors[i]);
    const QImage img = sc.picture();
    const QPoint bar1 = drawnAt(img, kColors[1]);
    const QPoint bar2 = drawnAt(img, kColors[2]);

    QList<int> entered;
    QList<QPair<int, int>> hovered;
    QList<QPair<int, int>> clicked;
    int pointInHandler = -2;
    QObject::connect(&sc.chart, &Chart::OnMouseEnterSeries, [&](int series) {
        entered.append(series);
        pointInHandler = sc.chart.MousePoint(series);
    });
    QObject::connect(&sc.chart, &Chart::PointHovered, [&](int series, int index) {
        hovered.append({series, index});
    });
    QObject::connect(&sc.chart, &Chart::OnClickSeries, [&](int series, int index) {
        clicked.append({series, index});
    });

    moveMouse(sc.chart, bar1);
    moveMouse(sc.chart, bar1 + QPoint(1, 0)); // same bar: nothing new
    EXPECT_EQ(entered, QList<int>{0});
    EXPECT_EQ(pointInHandler, 1);
    moveMouse(sc.chart, bar2);
    moveMouse(sc.chart, QPoint(3, 3));
    EXPECT_EQ(entered, (QList<int>{0, 0}));
    EXPECT_EQ(hovered, (QList<QPair<int, int>>{{0, 1}, {0, 2}, {-1, -1}}));
    EXPECT_EQ(sc.chart.MousePoint(0), -1);

    QWidget* vp = sc.chart.view()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, bar2, vp->mapToGlobal(bar2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    EXPECT_EQ(clicked, (QList<QPair<int, int>>{{0, 2}}));

    EXPECT_EQ(sc.chart.ValueTipAt(bar2), "300");
    EXPECT_EQ(sc.chart.ValueTipAt(QPoint(3, 3)), "");

    // With value tips on, the tip shows the value shortly after the move.
    sc.chart.SetValueTips(true, 10);
    moveMouse(sc.chart, bar1);
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::text().isEmpty() && waited.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(QToolTip::text(), "200");
}

TEST(ChartPicture, BitmapOfTheAskedSizeWhateverTheWidgetSize)
{
    Chart chart;
    chart.resize(420, 260);
    chart.show();
    QApplication::processEvents();
    ChartSeries& s = chart.AddSeries(SeriesKind::Bar);
    s.Add(5, "a", kColors[0]);
    s.Add(9, "b", kColors[1]);
    const QPoint onScreen = drawnAt(chart.view()->grab().toImage(), kColors[1]);

    QTemporaryDir dir;
    const QString path = dir.filePath("Grafic.bmp");
    ASSERT_TRUE(chart.SaveBitmap(path, 700, 300));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(30);
    ASSERT_EQ(head.size(), 30);
    auto le32 = [&](int at) {
        return qint32(quint8(head[at]) | quint8(head[at + 1]) << 8 | quint8(head[at + 2]) << 16 |
                      quint8(head[at + 3]) << 24);
    };
    EXPECT_EQ(head.left(2), "BM");
    EXPECT_EQ(le32(18), 700);
    EXPECT_EQ(le32(22), 300);
    EXPECT_EQ(quint8(head[28]), 24); // bits per pixel
    EXPECT_TRUE(insideColor(QImage(path), kColors[1]).has_value());

    // Making the picture leaves the chart on screen as it was.
    EXPECT_EQ(chart.PointAt(onScreen), (Chart::Hit{0, 1}));
    EXPECT_EQ(chart.Picture(100, 80).size(), QSize(100, 80));
}

TEST(ChartPicture, RefilledChartLeavesNoTraceOfTheOldAxes)
{
    // Filled again within one handler, as windows do before saving it: the
    // picture is that of a chart that only ever held the new bars.
    auto fill = [](Chart& c, double a, double b, const char* la, const char* lb) {
        ChartSeries& s = c.AddSeries(SeriesKind::Bar);
        s.Add(a, la, kColors[0]);
        s.Add(b, lb, kColors[1]);
    };
    Chart refilled, fresh;
    for (Chart* c : {&refilled, &fresh}) {
        c->resize(420, 260);
        c->SetView3D(true);
        c->show();
    }
    QApplication::processEvents();
    fill(refilled, 5, 9, "first", "second");
    EXPECT_EQ(refilled.Picture(420, 260).size(), QSize(420, 260));
    refilled.RemoveAllSeries();
    fill(refilled, -150, 40, "x", "y");
    fill(fresh, -150, 40, "x", "y");
    EXPECT_EQ(refilled.Picture(420, 260), fresh.Picture(420, 260));
}

TEST(ChartDrawing, AfterDrawAndCanvasReachScreenAndPicture)
{
    ShownChart sc;
    ChartSeries& s = sc.chart.AddSeries(SeriesKind::Line);
    s.SetTitle("Asociatii");
    s.Add(1, "1");
    s.Add(2, "2");
    const QColor mark(255, 0, 255);
    QRectF legendInHandler;
    QObject::connect(&sc.chart, &Chart::AfterDraw, [&](QPainter* p) {
        legendInHandler = sc.chart.LegendRect();
        p->fillRect(QRectF(legendInHandler.left(), legendInHandler.bottom() - 6, 12, 6), mark);
    });
    EXPECT_GT(countColor(sc.picture(), QRect(0, 0, 700, 300), mark), 40);
    EXPECT_FALSE(legendInHandler.isEmpty());
    EXPECT_GT(countColor(sc.chart.view()->grab().toImage(), QRect(0, 0, 700, 300), mark), 40);

    // Canvas text stays until the chart is rebuilt; text at the same place replaces.
    const QColor blue(0, 0, 255);
    sc.chart.SetCanvasFont(8, blue);
    sc.chart.TextOut(20, 20, "WWWWWWWW");
    const int wide = countColor(sc.picture(), QRect(0, 0, 700, 300), blue);
    EXPECT_GT(wide, 0);
    sc.chart.TextOut(20, 20, "i");
    EXPECT_LT(countColor(sc.picture(), QRect(0, 0, 700, 300), blue), wide / 3);
    s.Add(3, "3");
    EXPECT_EQ(countColor(sc.picture(), QRect(0, 0, 700, 300), blue), 0);
}

TEST(ChartLegend, PaddingWidensTheBoxAndHiddenLegendHasNone)
{
    ShownChart sc;
    ChartSeries& a = sc.chart.AddSeries(SeriesKind::Line);
    ChartSeries& b = sc.chart.AddSeries(SeriesKind::Line);
    a.SetTitle("Asociatii");
    b.SetTitle("Agenti");
    a.Add(1);
    b.Add(2);
    const QRectF plain = sc.chart.LegendRect();
    ASSERT_FALSE(plain.isEmpty());
    sc.chart.SetLegendPadding(QMargins(40, 0, 0, 30));
    const QRectF padded = sc.chart.LegendRect();
    EXPECT_NEAR(padded.width(), plain.width() + 40, 1);
    EXPECT_NEAR(padded.height(), plain.height() + 30, 1);
    EXPECT_LE(padded.right(), 700);
    sc.chart.SetLegendVisible(false);
    EXPECT_TRUE(sc.chart.LegendRect().isEmpty());
}

TEST(ChartSeries, AverageFollowsItsSourceAndSkipsGaps)
{
    Chart chart;
    ChartSeries& s = chart.AddSeries(SeriesKind::Line);
    s.Add(10, "a");
    s.AddNull("b");
    s.Add(20, "c");
    s.Add(30, "d");
    ChartSeries& avg = chart.AddAverageSeries(0);
    ASSERT_EQ(avg.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(avg.YValue(i), 20);
    EXPECT_EQ(avg.Label(3), "d");
    s.Add(40, "e");
    EXPECT_EQ(avg.Count(), 5);
    EXPECT_DOUBLE_EQ(avg.YValue(0), 25);
    EXPECT_THROW(chart.Series(2), kalvor::VbError);
    chart.RemoveAllSeries();
    EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST(ChartSeries, MarkTexts)
{
    Chart chart;
    ChartSeries& s = chart.AddSeries(SeriesKind::Pie);
    s.Add(1834520.5, "BANCA");
    s.AddNull("x");
    s.Add(742310.2, "CASIERI");
    // The decimal separator is the workstation's, as in the grids.
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        const kalvor::test::ScopedRegional regional(sep, u' ');
        s.SetMarksStyle(MarksStyle::Value);
        EXPECT_EQ(s.MarkText(0), QStringLiteral("1 834 520") + sep + u'5');
        s.SetMarksStyle(MarksStyle::LabelPercent);
        EXPECT_EQ(s.MarkText(0), QStringLiteral("BANCA 71") + sep + QStringLiteral("19%"));
        EXPECT_EQ(s.MarkText(2), QStringLiteral("CASIERI 28") + sep + QStringLiteral("81%"));
    }
    EXPECT_EQ(s.MarkText(1), "");
    s.SetMarksStyle(MarksStyle::Label);
    EXPECT_EQ(s.MarkText(2), "CASIERI");
}

TEST(ChartAxes, CategoryLabelsNeverOverprintAndValueLabelsAreWhole)
{
    // Twenty years of months, as the meter history draws them, upright and
    // written along the axis; values up to 1.75 under a decimal comma.
    kalvor::test::ScopedRegional comma(u',', u'.');
    for (int angle : {0, 90}) {
        SCOPED_TRACE(angle);
        Chart chart;
        chart.resize(700, 300);
        chart.SetBottomLabelsAngle(angle);
        chart.show();
        ChartSeries& s = chart.AddSeries(SeriesKind::Line);
        for (int i = 0; i < 240; ++i)
            s.Add(0.5 + (i % 6) * 0.25, QString::number(i % 12 + 1) + u'.' + QString::number(2005 + i / 12));
        QApplication::processEvents();
        QChart* qc = static_cast<QChartView*>(chart.view())->chart();
        auto* bottom = qobject_cast<QCategoryAxis*>(qc->axes(Qt::Horizontal).value(0));
        auto* left = qc->axes(Qt::Vertical).value(0);
        ASSERT_TRUE(bottom && left);
        EXPECT_FALSE(bottom->truncateLabels());
        EXPECT_FALSE(left->truncateLabels());

        // The axis holds the labels shown, each on its own point's position.
        const QStringList cats = bottom->categoriesLabels();
        const double per = qc->plotArea().width() / 240;
        const QFontMetricsF fm(bottom->labelsFont());
        int previous = -1;
        for (const QString& c : cats) {
            const double at = bottom->endValue(c);
            const int i = int(at);
            ASSERT_EQ(at, i) << qPrintable(c);
            ASSERT_TRUE(i > previous && i < 240) << i;
            EXPECT_EQ(visible(c), s.Points()[i].label);
            if (previous >= 0) {
                const double room = (i - previous) * per;
                EXPECT_GE(room, angle == 0 ? fm.horizontalAdvance(c) : fm.height()) << i;
            }
            previous = i;
        }
        const int shown = int(cats.size());
        EXPECT_EQ(bottom->endValue(cats.value(0)), 0);
        EXPECT_GT(shown, 5);
        // Wider, more of them.
        chart.resize(1400, 300);
        QApplication::processEvents();
        EXPECT_GT(bottom->categoriesLabels().size(), shown);
        EXPECT_TRUE(static_cast<QCategoryAxis*>(left)->categoriesLabels().contains("1,75"));
    }
}

TEST(ChartGeometry, NumbersScalesAndLabels)
{
    const QList<QPair<double, QString>> numbers = {
        {0, "0"},       {1000, "1 000"}, {-0.5, "-0,5"}, {1234567.891, "1 234 567,891"},
        {-0.0001, "0"}, {99.1, "99,1"},
    };
    for (const auto& [v, text] : numbers)
        EXPECT_EQ(FormatNumber(v), text) << v;

    struct ScaleCase {
        double lo, hi, min, max, step;
    };
    for (const ScaleCase& c :
         {ScaleCase{0, 905120, 0, 1000000, 200000}, ScaleCase{-2, 23, -5, 25, 5},
          ScaleCase{7, 7, 0, 8, 2}, ScaleCase{10, 30, 5, 35, 5}, ScaleCase{0, 0, 0, 1, 0.2},
          // never negative: nothing below 0; never positive: nothing above it
          ScaleCase{1000, 130000, 0, 150000, 25000}, ScaleCase{-130000, -1000, -150000, 0, 25000}}) {
        const AxisScale s = NiceScale(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(s.min, c.min) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.lo << ".." << c.hi;
    }

    // Twins are kept apart by a few invisible marks: the text shown and its
    // width stay the label's own however many twins there are (a daily
    // chart over two decades hides thousands of labels).
    const QString z(QChar(0x200B));
    QStringList twins = {"", "1", "", "1", "", z, z + z};
    for (int i = 0; i < 30000; ++i)
        twins.append(i % 3 ? z : QStringLiteral("12.2024"));
    const QStringList apart = DistinctLabels(twins);
    ASSERT_EQ(apart.size(), twins.size());
    EXPECT_EQ(QSet<QString>(apart.begin(), apart.end()).size(), twins.size());
    EXPECT_EQ(apart[1], "1"); // a first occurrence is left as it is
    const QFontMetricsF fm(QApplication::font());
    for (int i = 0; i < apart.size(); ++i) {
        ASSERT_EQ(visible(apart[i]), visible(twins[i])) << i;
        ASSERT_LE(apart[i].size(), twins[i].size() + 6) << i;
        if (i < 40 || i % 997 == 0) {
            EXPECT_DOUBLE_EQ(fm.horizontalAdvance(apart[i]), fm.horizontalAdvance(visible(twins[i]))) << i;
        }
    }

    // Sectors clockwise from twelve o'clock; values not above 0 take none.
    EXPECT_EQ(SliceAt({50, 0, 30, 20}, 10), 0);
    EXPECT_EQ(SliceAt({50, 0, 30, 20}, 200), 2);
    EXPECT_EQ(SliceAt({50, 0, 30, 20}, -10), 3);
    EXPECT_EQ(SliceAt({0, -1}, 10), -1);
}
