// The archive strip over folders of scanned A4 pages (JPEG, 300 dpi): how
// long listing a folder takes, how long until the thumbnails in view are on
// the screen, and, with Down held over customers whose folders hold 50
// pages each, the longest time a key waits to be handled.
// Usage: thumbnails [pages] (200 by default).
#include "documents/archive.h"
#include "platform/view/picturepages.h"
#include "platform/view/thumbnailstrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace
{

bool WriteFolder(const QString& path, const QByteArray& jpeg, int pages)
{
    if (!QDir().mkpath(path)) return false;
    for (int i = 1; i <= pages; ++i) {
        QFile f(path + QStringLiteral("/pagina%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) return false;
    }
    return true;
}

// The tiles in view still showing the empty frame they were listed with.
bool VisibleWaiting(const kalvor::view::ThumbnailStrip& strip, const QHash<QListWidgetItem*, qint64>& frames)
{
    const QRect shown = strip.viewport()->rect();
    for (int i = 0; i < strip.count(); ++i) {
        QListWidgetItem* item = strip.item(i);
        if (strip.visualItemRect(item).intersects(shown) && item->icon().cacheKey() == frames.value(item)) return true;
    }
    return false;
}

} // namespace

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
    constexpr int kCustomers = 6;
    if (!WriteFolder(dir.filePath(QStringLiteral("big")), jpeg, pages)) return 1;
    for (int c = 0; c < kCustomers; ++c)
        if (!WriteFolder(dir.filePath(QStringLiteral("c%1").arg(c)), jpeg, 50)) return 1;

    kalvor::view::ThumbnailStrip strip;
    strip.SetFilter(kalvor::documents::kArchiveExtensions);
    strip.SetThumbnailSize(QSize(80, 104));
    strip.resize(900, 160);
    strip.show();
    app.processEvents();

    // One folder: listed, then the tiles in view painted.
    strip.SetFolder(dir.filePath(QStringLiteral("big")));
    QElapsedTimer t;
    t.start();
    const int n = strip.Load();
    const qint64 listed = t.elapsed();
    QHash<QListWidgetItem*, qint64> frames;
    for (int i = 0; i < strip.count(); ++i)
        frames.insert(strip.item(i), strip.item(i)->icon().cacheKey());
    qint64 longest = 0;
    while (VisibleWaiting(strip, frames)) {
        const qint64 before = t.elapsed();
        app.processEvents();
        longest = std::max(longest, t.elapsed() - before);
    }
    strip.repaint();
    const qint64 inView = t.elapsed();
    while (strip.ThumbnailsPending()) {
        const qint64 before = t.elapsed();
        app.processEvents();
        longest = std::max(longest, t.elapsed() - before);
    }
    const qint64 all = t.elapsed();
    std::printf("%d pages of %lld KiB: listed in %lld ms (goal: at once); in view shown after %lld ms (goal: 300); "
                "all read after %lld ms; the longest slice held input %lld ms\n",
                n, static_cast<long long>(jpeg.size() / 1024), static_cast<long long>(listed),
                static_cast<long long>(inView), static_cast<long long>(all), static_cast<long long>(longest));

    // Down held over the customers, a key every 33 ms as the keyboard repeats:
    // each move lists that customer's folder, as the register does.
    QListWidget customers;
    for (int c = 0; c < 60; ++c)
        customers.addItem(QStringLiteral("c%1").arg(c % kCustomers));
    customers.setCurrentRow(0);
    customers.show();
    QObject::connect(&customers, &QListWidget::currentRowChanged, &strip, [&](int row) {
        strip.SetFolder(dir.filePath(customers.item(row)->text()));
        strip.Load();
    });
    QElapsedTimer held;
    held.start();
    QList<qint64> sent;
    qint64 worst = 0;
    int handled = 0;
    struct Watch : QObject {
        std::function<void()> onKey;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) onKey();
            return false;
        }
    } watch;
    watch.onKey = [&] {
        if (handled < sent.size()) worst = std::max(worst, held.elapsed() - sent[handled++]);
    };
    customers.installEventFilter(&watch);
    QTimer repeat;
    repeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        // The keys due by now, each timed from when it was due: a late timer is input held too.
        while (sent.size() < customers.count() - 1 && 33 * (sent.size() + 1) <= held.elapsed()) {
            sent << 33 * (sent.size() + 1);
            QCoreApplication::postEvent(&customers, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        }
        if (sent.size() >= customers.count() - 1) repeat.stop();
    });
    repeat.start(1);
    while (repeat.isActive() || handled < sent.size() || strip.ThumbnailsPending())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("Down held over %d customers of 50 pages: a key waited at most %lld ms (goal: never noticeably, "
                "under 50)\n",
                int(sent.size()), static_cast<long long>(worst));
    return 0;
}
