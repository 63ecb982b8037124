// How long the demo environment takes to build, and how large it is:
// demo_build [scale] (default 1), into a temporary folder.
#include "demo/demo.h"
#include "tests/common/scratchdir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kalvor::test::ScratchDir dir;
    kalvor::demo::DemoOptions options;
    options.folder = dir.path();
    options.scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    qunsetenv("KALVOR_UNC_ROOT");
    qunsetenv("KALVOR_DRIVE_ROOT");
    QElapsedTimer timer;
    timer.start();
    kalvor::demo::BuildDemo(options);
    const double seconds = timer.elapsed() / 1000.0;
    qint64 bytes = 0;
    int files = 0;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
        ++files;
    }
    std::printf("scale %d: %.2f s, %d files, %.1f MB\n", options.scale, seconds, files, bytes / 1048576.0);
    return 0;
}
