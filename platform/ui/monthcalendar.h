// A month calendar in Romanian ("Ianuarie" ... "Decembrie", weeks from
// Monday) with a today button, for the calendar window, the information pane
// and the pop-up of the date drop-downs.
#pragma once

#include <QWidget>

class QCalendarWidget;
class QPushButton;

namespace kalvor::ui {

// The Romanian month name, 1 to 12.
QString RomanianMonthName(int month);

class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // The chosen day as a day number (days since 30.12.1899).
    int Value() const;
    void SetValue(int dayNumber);
    // The today button's caption, "Azi" unless set.
    void SetTodayCaption(const QString& caption);
    QPushButton* todayButton() const { return m_today; }
    QCalendarWidget* calendar() const { return m_calendar; }

Q_SIGNALS:
    // A day was clicked, chosen with Enter, or the today button pressed.
    void DayPicked(int dayNumber);

private:
    void nameMonths();

    QCalendarWidget* m_calendar;
    QPushButton* m_today;
};

} // namespace kalvor::ui
