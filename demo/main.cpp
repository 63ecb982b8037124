// kalvor-demo <folder> [--scale N] [--month YYYY-MM]: builds the demo
// environment in folder (see demo.h); without --month its billing runs
// through the month before the clock's, and no record is dated after today.
#include "demo/demo.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kalvor-demo <folder> [--scale N] [--month YYYY-MM]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The letterhead's text needs the GUI's fonts; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kalvor::demo::DemoOptions options = kalvor::demo::ClockDemoOptions({});
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--scale" && i + 1 < args.size()) {
            bool ok = false;
            options.scale = args[++i].toInt(&ok);
            if (!ok || options.scale < 1) return usage();
        } else if (a == u"--month" && i + 1 < args.size()) {
            options.month = QDate::fromString(args[++i] + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            options.day = QDate(); // a month of its own: data to its reference day
            if (!options.month.isValid()) return usage();
        } else if (a.startsWith(u"--") || !options.folder.isEmpty()) {
            return usage();
        } else {
            options.folder = a;
        }
    }
    if (options.folder.isEmpty()) return usage();

    QElapsedTimer timer;
    timer.start();
    try {
        kalvor::demo::BuildDemo(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvor-demo: %s\n", e.what());
        return 1;
    }
    std::printf("Demo environment built in %s (%.1f s).\n", qPrintable(options.folder), timer.elapsed() / 1000.0);
    return 0;
}
