// A private X display with a real window manager for the tests that need
// one: Xvfb on a free display number, openbox on it, and the user's mouse
// and keys through the X server (xdotool), so that the window manager and
// Qt's xcb platform see what a user does.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace kalvor::test {

class XSession {
public:
    // Starts Xvfb and the window manager; running() tells whether it worked.
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool running() const { return m_display >= 0; }
    QString display() const { return QStringLiteral(":%1").arg(m_display); }
    QString failure() const { return m_failure; }

    // The running session of the test program, or nullptr.
    static XSession* current();

    // A left click at a point of a widget (its own coordinates).
    static void click(QWidget* w, QPoint at);
    static void click(QWidget* w); // at its centre
    static void doubleClick(QWidget* w, QPoint at);
    static void moveTo(QWidget* w, QPoint at);
    // Text typed on the keyboard into whatever has the X focus.
    static void type(const QString& text);
    // Keys by their X names ("Return", "Escape", "ctrl+F4").
    static void key(const QString& keys);
    // Runs xdotool, then lets Qt take the events the server sends back.
    static void xdotool(const QStringList& args);
    // Lets the X server and Qt settle.
    static void settle(int ms = 150);

private:
    int m_display = -1;
    long m_xvfb = 0;
    long m_wm = 0;
    QString m_failure;
};

} // namespace kalvor::test
