#include "platform/sys/msgbox.h"
#include "tests/common/runtests.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kalvor::MessageRecorder quiet; // no box may wait for a user
    ::testing::InitGoogleTest(&argc, argv);
    return kalvor::test::RunAllTests();
}
