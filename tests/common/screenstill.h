// Waiting by what reached the screen, as a user reads before acting: until
// the pixels of some rectangles have stood still for a while. On X the
// pixels come from the X server through the hand's own connection; offscreen
// from what the windows flushed to the platform's screen.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <functional>

namespace kalvor::test {

// Where the pixels are read; the X session installs its own.
using ScreenReader = std::function<QByteArray(QRect global)>;
void SetScreenReader(ScreenReader reader);
QByteArray ScreenPixels(QRect global);

// Lets Qt's events run until none of the rectangles changed for `ms`, or the
// timeout passed; answers whether they stood still.
bool WaitUntilStill(const QList<QRect>& global, int ms, int timeoutMs = 5000);

// A rectangle around a point: what a user reads where they are about to click.
QRect AroundPoint(QPoint global);

} // namespace kalvor::test
