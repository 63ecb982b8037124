#include "platform/ui/dropdate.h"

#include "platform/ui/monthcalendar.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kalvor::ui {

namespace {
// A small calendar sheet for the drop-down button.
QIcon calendarIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 120), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(200, 60, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 120));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(3.5 + c * 3.5, 8 + r * 3, 2, 2));
    return QIcon(pm);
}
} // namespace

DropDate::DropDate(QWidget* parent) : DateEdit(parent, u'.')
{
    SetValue(kInitial);
    QAction* open = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendar"));
    connect(open, &QAction::triggered, this, &DropDate::ShowCalendar);
}

MonthCalendar* DropDate::calendar()
{
    if (!m_calendar) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* box = new QVBoxLayout(m_popup);
        box->setContentsMargins(0, 0, 0, 0);
        m_calendar = new MonthCalendar(m_popup);
        box->addWidget(m_calendar);
        connect(m_calendar, &MonthCalendar::DayPicked, this, [this](int day) {
            m_popup->hide();
            SetValue(day);
            setFocus();
        });
    }
    return m_calendar;
}

void DropDate::ShowCalendar()
{
    if (!isEnabled()) return;
    MonthCalendar* cal = calendar();
    cal->SetValue(Value());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    cal->calendar()->setFocus();
}

bool DropDate::CalendarVisible() const
{
    return m_popup && m_popup->isVisible();
}

void DropDate::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && e->modifiers() & Qt::AltModifier)) {
        ShowCalendar();
        return;
    }
    DateEdit::keyPressEvent(e);
}

} // namespace kalvor::ui
