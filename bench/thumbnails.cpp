// The archive strip over a folder of scanned A4 pages (JPEG, 300 dpi):
// how long listing the folder takes, and how long the first thumbnails take
// to reach the screen, and the longest wait input meets meanwhile. Usage: thumbnails [pages] (200 by default).
#include "documents/archive.h"
#include "platform/view/picturepages.h"
#include "platform/view/thumbnailstrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    // One A4 page at 300 dpi, written under each name: the reading is what is timed.
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    for (int y = 300; y < 3300; y += 90)
        p.fillRect(250, y, 1600 + (y * 7) % 500, 28, QColor(60, 60, 60));
    p.end();
    QByteArray jpeg;
    kalvor::view::EncodePicture(page, jpeg, "JPG");
    for (int i = 1; i <= pages; ++i) {
        QFile f(dir.filePath(QStringLiteral("pagina%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) return 1;
    }
    kalvor::view::ThumbnailStrip strip;
    strip.SetFilter(kalvor::documents::kArchiveExtensions);
    strip.SetThumbnailSize(QSize(80, 104));
    strip.resize(900, 160);
    strip.show();
    strip.SetFolder(dir.path());
    QElapsedTimer t;
    t.start();
    const int n = strip.Load();
    const qint64 listed = t.elapsed();
    // The reader's slices: the longest is how long input may wait.
    qint64 longest = 0;
    while (strip.ThumbnailsPending()) {
        const qint64 before = t.elapsed();
        app.processEvents();
        longest = std::max(longest, t.elapsed() - before);
    }
    const qint64 all = t.elapsed();
    std::printf("%d pages of %lld KiB: listed in %lld ms (goal: at once); all read after %lld ms; "
                "the longest slice held input %lld ms\n",
                n, static_cast<long long>(jpeg.size() / 1024), static_cast<long long>(listed),
                static_cast<long long>(all), static_cast<long long>(longest));
    return 0;
}
