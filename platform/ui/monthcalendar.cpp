/*
 * Wraps a QCalendarWidget and a today button, and speaks to callers in day numbers, converting to
 * and from QDate at its edges. Picks from the calendar and from the button both end in DayPicked.
 * The month captions are overwritten by nameMonths at the start, after a page change and after
 * SetValue.
 */
#include "platform/ui/monthcalendar.h"

#include "platform/sys/clock.h"

#include "platform/ui/dateedit.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::ui {

QString RomanianMonthName(int month)
{
    static const char* const names[] = {"Ianuarie",   "Februarie", "Martie",    "Aprilie",
                                        "Mai",        "Iunie",     "Iulie",     "August",
                                        "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};
    // Month 1 reads names[0] and month 12 names[11]; a number outside 1 to 12 gives an empty
    // string.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

namespace {
// A day number that CalendarDateOf rejects gives an invalid date, which SetValue replaces with
// today.
QDate dateOf(int dayNumber)
{
    int y, m, d;
    return CalendarDateOf(dayNumber, &y, &m, &d) ? QDate(y, m, d) : QDate();
}
int dayNumberOf(QDate date)
{
    return DayNumberOf(date.year(), date.month(), date.day());
}
} // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent)
{
    m_calendar = new QCalendarWidget(this);
    m_calendar->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumDate(QDate(100, 1, 1));
    m_today = new QPushButton(QStringLiteral("Azi"), this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(3);
    box->addWidget(m_calendar);
    box->addWidget(m_today, 0, Qt::AlignHCenter);

    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this](QDate d) { Q_EMIT DayPicked(dayNumberOf(d)); });
    // Enter raises activated, and so does a double click, so a listener can be told of the same
    // day more than once.
    connect(m_calendar, &QCalendarWidget::activated, this,
            [this](QDate d) { Q_EMIT DayPicked(dayNumberOf(d)); });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { nameMonths(); });
    connect(m_today, &QPushButton::clicked, this, [this] {
        // setSelectedDate does not raise clicked, so DayPicked is emitted by hand.
        m_calendar->setSelectedDate(Today());
        Q_EMIT DayPicked(dayNumberOf(Today()));
    });
    nameMonths();
}

// The locale writes the months in lower case; the program writes them capitalised.
void MonthCalendar::nameMonths()
{
    // The button is found by Qt's internal name; without it nothing is renamed. The menu's actions
    // are taken to stand in month order.
    if (auto* button =
            m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
        button->setText(RomanianMonthName(m_calendar->monthShown()));
        if (QMenu* menu = button->menu()) {
            const QList<QAction*> actions = menu->actions();
            for (int i = 0; i < actions.size() && i < 12; ++i)
                actions[i]->setText(RomanianMonthName(i + 1));
        }
    }
}

int MonthCalendar::Value() const
{
    return dayNumberOf(m_calendar->selectedDate());
}

void MonthCalendar::SetValue(int dayNumber)
{
    const QDate d = dateOf(dayNumber);
    m_calendar->setSelectedDate(d.isValid() ? d : Today());
    // Called outright because a day in the month already shown brings no page change.
    nameMonths();
}

void MonthCalendar::SetTodayCaption(const QString& caption)
{
    m_today->setText(caption);
}

} // namespace kalvor::ui
