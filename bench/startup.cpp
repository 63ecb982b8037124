// Start-up to the main window on a program folder (the demo environment):
//   startup [--scale N] [program folder]
// The first start makes the links; the figure that matters is the second,
// with every link present. So that each run's first start makes them, the
// local database is put back as it was after the run; without a folder a
// fresh demo is built in a temporary one. Runs offscreen.
#include "app/frmMDI.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "bench/benchfolder.h"
#include "platform/sys/msgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int scale = 1;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
        else folder = QString::fromLocal8Bit(a);
    }
    kalvor::test::ScratchDir dir;
    folder = bench::ProgramFolder(folder, scale, dir);
    // The local database as it was: the run's links go with the run.
    const QString local = folder + QStringLiteral("/BazeDate/DB.mdb");
    const QString saved = dir.path() + QStringLiteral("/DB.mdb.before");
    QFile::remove(saved);
    if (!QFile::copy(local, saved)) {
        std::fprintf(stderr, "no local database at %s\n", qPrintable(local));
        return 2;
    }
    qputenv("KALVOR_HOME", folder.toUtf8());
    MessageRecorder quiet; // a box would wait for a user
    const double first = oneStart();
    const double second = oneStart();
    const double third = oneStart();
    QFile::remove(local);
    QFile::copy(saved, local);
    std::printf("first start (links made): %.1f ms\n", first);
    std::printf("start with every link present: %.1f ms, %.1f ms\n", second, third);
    std::printf("boxes shown: %lld\n", static_cast<long long>(quiet.boxes().size()));
    for (const auto& b : quiet.boxes()) std::printf("  [%s] %s\n", qPrintable(b.title), qPrintable(b.text));
    return 0;
}
