// When a window of the module counts as activated: inside the main window,
// when its frame becomes the active child window (also when it already was at
// load); as a window of its own, when it becomes active again other than by a
// message box closing over it.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QObject>

#include <functional>

namespace kalvor::metering
{

class FormActivation : public QObject
{
public:
    FormActivation(ui::KalvorForm* form, std::function<void()> activate);
    // Called at the end of the load: follows the main window's child windows;
    // `activatedYet` tells whether the load's frame was already taken as active.
    void followFrame(std::function<bool()> activatedYet);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ui::KalvorForm* m_form;
    std::function<void()> m_activate;
    bool m_lostToBox = false; // deactivated by a box: its closing is no activation
};

} // namespace kalvor::metering
