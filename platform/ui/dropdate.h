// The date drop-down of the list windows: a date editor in the form
// dd.mm.yyyy with a button that opens a Romanian month calendar with a today
// button ("Azi"). It starts at the day number 1 (31.12.1899), which the
// windows read as "no date chosen yet"; -1 empties it.
#pragma once

#include "platform/ui/dateedit.h"

class QFrame;

namespace kalvor::ui {

class MonthCalendar;

class DropDate : public DateEdit {
    Q_OBJECT
public:
    static constexpr int kInitial = 1;

    explicit DropDate(QWidget* parent = nullptr);

    void ShowCalendar();
    bool CalendarVisible() const;
    // The calendar of the pop-up (made on first use).
    MonthCalendar* calendar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QFrame* m_popup = nullptr;
    MonthCalendar* m_calendar = nullptr;
};

} // namespace kalvor::ui
