// The map window's tests: the browser needs its application prepared first.
// They run on the display they are given (an X server under xvfb-run, as
// ctest starts them when it can), or offscreen without one.
#include "platform/sys/msgbox.h"
#include "platform/web/webview.h"
#include "tests/common/runtests.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (kalvor::test::OnlyListing(&argc, argv)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::web::PrepareApplication();
    QApplication app(argc, argv);
    kalvor::MessageRecorder quiet; // no box may wait for a user
    return kalvor::test::RunAllTests();
}
