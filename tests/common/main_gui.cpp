#include "platform/sys/msgbox.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/kalvorform.h"
#include "tests/common/runtests.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::ui::GuardedApplication app(argc, argv);
    kalvor::ui::UseProgramFont(); // the windows measure as the program's do
    kalvor::MessageRecorder quiet; // no box may wait for a user
    ::testing::InitGoogleTest(&argc, argv);
    return kalvor::test::RunAllTests();
}
