// The hand's own eyes and ears on the X display: a connection of its own to
// the X server, apart from the program's, that reads the screen's pixels and
// hears the server's bell. Nothing here asks the program what it did.
#pragma once

#include <QByteArray>
#include <QRect>

namespace kalvor::test {

class XScreen {
public:
    explicit XScreen(const QByteArray& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool open() const { return m_display != nullptr; }
    // Whether the display tells of its bells.
    bool hears() const { return m_display != nullptr && m_xkbEvent >= 0; }

    // The pixels of a rectangle of the screen (global coordinates, clipped to
    // the screen), as the X server holds them now.
    QByteArray pixels(QRect global);
    // The bells the server rang since the connection was opened, and when
    // the last was heard (monotonic ms, as Hand::Now; -1 before any).
    int bells();
    qint64 lastBellAt();

private:
    void hear();

    void* m_display = nullptr; // Display*, kept out of this header
    int m_xkbEvent = -1;
    int m_bells = 0;
    qint64 m_lastBell = -1;
};

} // namespace kalvor::test
