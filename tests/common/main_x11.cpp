// The test main of the window tests that need a real window manager: the
// program runs on its own Xvfb display with openbox, on Qt's xcb platform.
// Without Xvfb, openbox or xdotool installed the windows run offscreen and the
// tests that need the session skip (KALVOR_NEED_X_SESSION); a session that
// does not start otherwise fails the run with what Xvfb or openbox said.
#include "platform/sys/msgbox.h"
#include "platform/ui/guardedapplication.h"
#include "tests/common/runtests.h"
#include "tests/common/xsession.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (kalvor::test::OnlyListing(&argc, argv)) return RUN_ALL_TESTS();
    kalvor::test::XSession x;
    if (!x.running()) {
        std::fprintf(stderr, "No X session: %s\n", x.failure().toLocal8Bit().constData());
        if (kalvor::test::XSession::missingTool().isEmpty()) return 1;
    }
    if (x.running()) {
        qputenv("DISPLAY", x.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int rc = 0;
    {
        // An error escaping a handler is the error report's box, as in the program.
        kalvor::ui::GuardedApplication app(argc, argv);
        kalvor::MessageRecorder quiet; // no box may wait for a user
        rc = kalvor::test::RunAllTests();
    }
    return rc;
}
