// The About box and the calendar window.
#pragma once

#include "platform/ui/kalvorform.h"

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace kalvor {

class frmAbout : public ui::KalvorForm {
    Q_OBJECT
public:
    frmAbout();
    QLabel* lblAppName;
    QLabel* lblAppFull;
    QLabel* lblAppVersion;
    QPushButton* cmdOK;

protected:
    void Form_Load() override;
};

class frmCalendar : public ui::KalvorForm {
    Q_OBJECT
public:
    frmCalendar();
    QCalendarWidget* ctDate1;

protected:
    void Form_Load() override;
};

} // namespace kalvor
