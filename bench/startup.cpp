// Start-up to the main window on a program folder (the demo environment):
//   startup <program folder>
// The first start makes the links; the figure that matters is the second,
// with every link present. Runs offscreen.
#include "app/frmMDI.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "platform/sys/msgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace kalvor;

namespace {
double oneStart()
{
    QElapsedTimer t;
    t.start();
    if (!RunStartup()) return -1;
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (frmMDI* m = MainWindow()) {
        m->close();
        delete m;
    }
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup <program folder>\n");
        return 2;
    }
    qputenv("KALVOR_HOME", argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageRecorder quiet; // a box would wait for a user
    const double first = oneStart();
    const double second = oneStart();
    const double third = oneStart();
    std::printf("first start (links made): %.1f ms\n", first);
    std::printf("start with every link present: %.1f ms, %.1f ms\n", second, third);
    std::printf("boxes shown: %lld\n", static_cast<long long>(quiet.boxes().size()));
    for (const auto& b : quiet.boxes()) std::printf("  [%s] %s\n", qPrintable(b.title), qPrintable(b.text));
    return 0;
}
