#include "platform/sys/msgbox.h"
#include "tests/common/runtests.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (kalvor::test::OnlyListing(&argc, argv)) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    kalvor::MessageRecorder quiet; // no box may wait for a user
    return kalvor::test::RunAllTests();
}
