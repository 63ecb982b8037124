// The test main of the window tests that need a real window manager: the
// program runs on its own Xvfb display with openbox, on Qt's xcb platform.
// When Xvfb cannot start, the tests skip (XSession::current() is null).
#include "platform/sys/msgbox.h"
#include "platform/ui/guardedapplication.h"
#include "tests/common/runtests.h"
#include "tests/common/xsession.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--gtest_list_tests")) listing = true;
    std::unique_ptr<kalvor::test::XSession> x;
    if (!listing) x = std::make_unique<kalvor::test::XSession>();
    if (x && x->running()) {
        qputenv("DISPLAY", x->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int rc = 0;
    {
        // An error escaping a handler is the error report's box, as in the program.
        kalvor::ui::GuardedApplication app(argc, argv);
        kalvor::MessageRecorder quiet; // no box may wait for a user
        ::testing::InitGoogleTest(&argc, argv);
        rc = kalvor::test::RunAllTests();
    }
    return rc;
}
