// How long the demo environment takes to build, and how large it is:
// demo_build [scale [folder]] (scale 1 by default), into a temporary folder,
// or into the folder given, which must not exist yet and is kept.
#include "demo/demo.h"
#include "tests/common/scratchdir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kalvor::test::ScratchDir dir;
    kalvor::demo::DemoOptions options;
    options.folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path();
    options.scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (argc > 2 && QFileInfo::exists(options.folder)) {
        std::fprintf(stderr, "%s exists: the demo is built into a new folder\n", argv[2]);
        return 2;
    }
    qunsetenv("KALVOR_UNC_ROOT");
    qunsetenv("KALVOR_DRIVE_ROOT");
    QElapsedTimer timer;
    timer.start();
    kalvor::demo::BuildDemo(options);
    const double seconds = timer.elapsed() / 1000.0;
    qint64 bytes = 0;
    int files = 0;
    QDirIterator it(options.folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
        ++files;
    }
    std::printf("scale %d: %.2f s, %d files, %.1f MB\n", options.scale, seconds, files, bytes / 1048576.0);
    return 0;
}
