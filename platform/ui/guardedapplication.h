// The application object of the program and of the window tests. An error
// that escapes an event handler or a slot (a click, a key, a timer, a queued
// call) goes to the one error report and the event loop goes on, as every
// handler of the program trapped its errors in the original.
#pragma once

#include <QApplication>

namespace kalvor::ui {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The module and procedure an escaping error is reported under: the window
// the receiver belongs to, and the receiver with the event it was handling
// ("cmdReincarc_MouseButtonRelease").
QString GuardModule(const QObject* receiver);
QString GuardProcedure(const QObject* receiver, const QEvent* event);

} // namespace kalvor::ui
