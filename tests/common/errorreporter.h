// The program's error reporter in a window test: every error report, trapped
// or called directly, shows the box and writes the log line as in the
// program, and an error box the test did not ask for fails the test. A test
// that expects the box says so with an ExpectErrorBoxes in its scope.
#pragma once

#include "app/modErrors.h"
#include "platform/ui/kalvorform.h"

#include <gtest/gtest.h>

namespace kalvor::test
{

class ExpectErrorBoxes
{
public:
    ExpectErrorBoxes() { ++depth(); }
    ~ExpectErrorBoxes() { --depth(); }
    ExpectErrorBoxes(const ExpectErrorBoxes&) = delete;
    ExpectErrorBoxes& operator=(const ExpectErrorBoxes&) = delete;

    static bool active() { return depth() > 0; }

private:
    static int& depth()
    {
        static int d = 0;
        return d;
    }
};

inline void InstallErrorReporter()
{
    ui::SetErrorReporter([](const QString& module, const QString& procedure, int number, const QString& description) {
        ShowErrorReport(module, procedure, number, description);
        if (!ExpectErrorBoxes::active())
            ADD_FAILURE() << "unexpected error box: " << module.toStdString() << '.' << procedure.toStdString()
                          << ' ' << number << ' ' << description.toStdString();
    });
}

inline void RemoveErrorReporter()
{
    ui::SetErrorReporter({});
}

} // namespace kalvor::test
