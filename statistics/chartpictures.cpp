/*
 * Paints the 32 by 32 icons used by the chart list and the charts window. ChartPicture asks LookOf
 * for the shape and colour of a number, draws two axes on a transparent pixmap, and then draws the
 * shape over them. Nothing is cached: each call paints a new icon.
 */
#include "statistics/chartpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kalvor::statistics
{

namespace
{

enum class Shape { Bars, FallingBars, Lines, Pie, Area, Table, Cross, Pair };

struct Look {
    Shape shape;
    QColor colour;
};

// Numbers without a case, such as 1 or 5, get grey bars, so BuildChartList can ask for every
// number from 1 to 16.
Look LookOf(int number)
{
    switch (number) {
    case 3: return {Shape::Pie, QColor(0, 160, 0)};
    case 4: return {Shape::FallingBars, QColor(200, 40, 40)};
    case 7: return {Shape::Lines, QColor(0, 150, 0)};
    case 8: return {Shape::Table, QColor(40, 90, 170)};
    case 9: return {Shape::Bars, QColor(230, 140, 20)};
    case 10: return {Shape::Bars, QColor(0, 170, 0)};
    case 11: return {Shape::Lines, QColor(60, 110, 200)};
    case 12: return {Shape::Pie, QColor(240, 110, 20)};
    case 13: return {Shape::Pie, QColor(170, 60, 170)};
    case 14: return {Shape::Cross, QColor(200, 30, 30)};
    case 15: return {Shape::Area, QColor(60, 140, 220)};
    case 16: return {Shape::Pair, QColor(0, 150, 120)};
    default: return {Shape::Bars, QColor(90, 90, 90)};
    }
}

} // namespace

QIcon ChartPicture(int number)
{
    const Look look = LookOf(number);
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(3, 29, 29, 29);
    p.drawLine(3, 3, 3, 29);
    switch (look.shape) {
    case Shape::Bars:
    case Shape::FallingBars: {
        const int heights[] = {10, 16, 12, 22};
        for (int i = 0; i < 4; ++i) {
            // Falling bars are 24, 18, 12 and 6 pixels high; plain bars take theirs from the
            // table. Subtracting h from 29 stands each bar on the horizontal axis.
            const int h = look.shape == Shape::Bars ? heights[i] : 24 - i * 6;
            p.fillRect(QRect(6 + i * 6, 29 - h, 4, h), look.colour);
        }
        break;
    }
    case Shape::Pair:
        for (int i = 0; i < 3; ++i) {
            // The two bars of a pair touch: one starts at x = 6 and is 3 wide, the other starts at
            // 9. Their heights run 10, 15, 20 and 14, 17, 20.
            p.fillRect(QRect(6 + i * 8, 29 - (10 + i * 5), 3, 10 + i * 5), look.colour);
            p.fillRect(QRect(9 + i * 8, 29 - (14 + i * 3), 3, 14 + i * 3), look.colour.lighter(150));
        }
        break;
    case Shape::Lines:
        p.setPen(QPen(look.colour, 2));
        p.drawPolyline(QPolygon({QPoint(5, 24), QPoint(11, 16), QPoint(17, 19), QPoint(23, 9), QPoint(29, 12)}));
        p.setPen(QPen(look.colour.darker(150), 2));
        p.drawPolyline(QPolygon({QPoint(5, 27), QPoint(11, 22), QPoint(17, 25), QPoint(23, 18), QPoint(29, 20)}));
        break;
    case Shape::Area: {
        // Starts and ends on the base line at y = 28, so that the closed path fills the space
        // below the curve.
        QPainterPath path(QPointF(4, 28));
        for (const QPointF& pt : {QPointF(4, 18), QPointF(12, 12), QPointF(20, 16), QPointF(28, 6)})
            path.lineTo(pt);
        path.lineTo(28, 28);
        path.closeSubpath();
        p.fillPath(path, look.colour);
        break;
    }
    case Shape::Pie:
        p.setPen(Qt::white);
        p.setBrush(look.colour);
        // Qt counts pie angles in sixteenths of a degree. This slice covers 90 to 340 degrees; the
        // next starts at 340 and spans 110, which ends at 90 again and closes the circle.
        p.drawPie(QRect(6, 4, 22, 22), 90 * 16, 250 * 16);
        p.setBrush(QColor(0, 180, 0));
        p.drawPie(QRect(6, 4, 22, 22), 340 * 16, 110 * 16);
        break;
    case Shape::Table:
        p.setPen(QPen(look.colour, 1));
        for (int y = 6; y <= 26; y += 5)
            p.drawLine(6, y, 28, y);
        p.drawLine(14, 6, 14, 26);
        p.drawLine(21, 6, 21, 26);
        break;
    case Shape::Cross:
        p.setPen(QPen(look.colour, 3));
        p.drawLine(9, 8, 25, 24);
        p.drawLine(25, 8, 9, 24);
        break;
    }
    return QIcon(pm);
}

} // namespace kalvor::statistics
