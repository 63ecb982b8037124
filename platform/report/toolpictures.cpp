/*
 * Paints each toolbar picture from vector shapes onto a fresh transparent pixmap and answers it as
 * an icon. Two lambdas draw the shapes that pairs of pictures share, the magnifier and the arrow;
 * the other cases draw in place. Nothing is kept between calls, and QPixmap needs the
 * QGuiApplication to exist first.
 */
#include "platform/report/toolpictures.h"

#include <QPainter>
#include <QPixmap>

namespace kalvor::report {

QIcon ViewerToolPicture(ToolPicture picture)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x33, 0x4E, 0x6E);
    p.setPen(QPen(ink, 1.2));
    const auto magnifier = [&](bool plus) {
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.setPen(QPen(ink, 1.4));
        // The circle spans 1.5 to 10.5, so its centre is (6, 6); the bar from 3.8 to 8.2 is
        // centred on it.
        p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
        if (plus) p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
    };
    const auto arrow = [&](bool right) {
        QPolygonF tri;
        if (right)
            tri << QPointF(5, 3) << QPointF(12, 8) << QPointF(5, 13);
        else
            tri << QPointF(11, 3) << QPointF(4, 8) << QPointF(11, 13);
        p.setBrush(ink);
        p.drawPolygon(tri);
    };
    switch (picture) {
    case ToolPicture::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xB0, 0xBE, 0xCE));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        // The white sheet comes after the body, so that its top at 10.5 covers the body's lower
        // edge at 12.5.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case ToolPicture::ZoomOut: magnifier(false); break;
    case ToolPicture::ZoomIn: magnifier(true); break;
    case ToolPicture::WholePage: // a whole page inside a frame
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 3.5, 5, 9));
        break;
    case ToolPicture::PageWidth: // a page stretched side to side
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.drawLine(QPointF(1, 8), QPointF(3.5, 5.5));
        p.drawLine(QPointF(1, 8), QPointF(3.5, 10.5));
        p.drawLine(QPointF(15, 8), QPointF(12.5, 5.5));
        p.drawLine(QPointF(15, 8), QPointF(12.5, 10.5));
        break;
    case ToolPicture::PreviousPage: arrow(false); break;
    case ToolPicture::NextPage: arrow(true); break;
    }
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pm);
}

} // namespace kalvor::report
