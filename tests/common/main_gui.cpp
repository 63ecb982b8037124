#include "platform/sys/msgbox.h"
#include "platform/ui/guardedapplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::ui::GuardedApplication app(argc, argv);
    kalvor::MessageRecorder quiet; // no box may wait for a user
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
