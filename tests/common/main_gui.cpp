#include "platform/sys/msgbox.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/kalvorform.h"
#include "tests/common/runtests.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (kalvor::test::OnlyListing(&argc, argv)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::ui::GuardedApplication app(argc, argv);
    kalvor::ui::UseProgramFont(); // the windows measure as the program's do
    kalvor::MessageRecorder quiet; // no box may wait for a user
    return kalvor::test::RunAllTests();
}
