/*
 * Reads screen pixels as raw bytes and waits until they stop changing. Reads go through
 * ScreenPixels, which uses the reader installed with SetScreenReader, or Qt's own grab of the
 * primary screen while none is set. WaitUntilStill compares successive reads, so it works on
 * whatever bytes that source returns.
 */
#include "tests/common/screenstill.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace kalvor::test {
namespace {

ScreenReader& Reader()
{
    static ScreenReader reader;
    return reader;
}

QByteArray Grabbed(QRect r)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Offscreen, the screen is the windows' flushed contents: one window at a
    // time, the one at the rectangle's centre.
    if (const QWindow* top = QGuiApplication::topLevelAt(r.center())) r &= top->geometry();
    if (r.isEmpty()) return {};
    const QImage img = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    return QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
}

} // namespace

void SetScreenReader(ScreenReader reader) { Reader() = std::move(reader); }

QByteArray ScreenPixels(QRect global) { return Reader() ? Reader()(global) : Grabbed(global); }

// A change restarts `since` while `total` runs on: with ms 200 and a change seen at 150, the
// answer comes at about 350. An ms of 0 answers true after one read.
bool WaitUntilStill(const QList<QRect>& global, int ms, int timeoutMs)
{
    const auto read = [&global] {
        QList<QByteArray> all;
        for (const QRect& r : global) all << ScreenPixels(r);
        return all;
    };
    QElapsedTimer total, since;
    total.start();
    since.start();
    QList<QByteArray> last = read();
    while (since.elapsed() < ms) {
        if (total.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
        QList<QByteArray> now = read();
        if (now != last) {
            last = std::move(now);
            since.start();
        }
    }
    return true;
}

QRect AroundPoint(QPoint global) { return QRect(global - QPoint(80, 24), QSize(160, 48)); }

} // namespace kalvor::test
