/*
 * Paints an analogue clock face from the system time. The timer only asks for a repaint, and
 * paintEvent works out the hands afresh, so late ticks never add up to a wrong time.
 */
#include "platform/ui/clock.h"

#include <QPainter>
#include <QTime>
#include <QTimer>

namespace kalvor::ui {

Clock::Clock(QWidget* parent) : QWidget(parent), m_color(222, 236, 252)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer->start(1000);
}

void Clock::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void Clock::paintEvent(QPaintEvent*)
{
    const QTime t = QTime::currentTime();
    const int side = std::min(width(), height());
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // Everything below is drawn in a square 200 units wide around the origin; at 110 by 110 pixels
    // the scale is 0.55.
    p.scale(side / 200.0, side / 200.0);

    p.setPen(QPen(m_color.darker(160), 3));
    p.setBrush(m_color.lighter(115));
    p.drawEllipse(QPointF(0, 0), 94, 94);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(60, 70, 90), i % 5 == 0 ? 3 : 1));
        p.drawLine(QPointF(0, i % 5 == 0 ? -76 : -82), QPointF(0, -88));
        // Sixty turns of 6 degrees make a full circle, so the hands start again from twelve
        // o'clock.
        p.rotate(6);
    }
    auto hand = [&](double degrees, double length, double width, const QColor& color) {
        p.save();
        p.rotate(degrees);
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 12), QPointF(0, -length));
        p.restore();
    };
    // At 15:30 this gives 30 * (3 + 0.5) = 105 degrees, halfway between three and four.
    hand(30.0 * ((t.hour() % 12) + t.minute() / 60.0), 50, 6, QColor(40, 50, 70));
    hand(6.0 * (t.minute() + t.second() / 60.0), 72, 4, QColor(40, 50, 70));
    hand(6.0 * t.second(), 80, 1.5, QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(0, 0), 4, 4);
}

} // namespace kalvor::ui
