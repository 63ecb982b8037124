// A private X display with a real window manager for the tests that need
// one: Xvfb on a free display number, openbox on it, and the user's mouse
// and keys through the X server (xdotool), so that the window manager and
// Qt's xcb platform see what a user does.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

namespace kalvor::test {

class XScreen;

class XSession {
public:
    // Starts Xvfb and the window manager; running() tells whether it worked,
    // failure() why not (a tool not installed, or what Xvfb or the window
    // manager said as it failed).
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool running() const { return m_display >= 0; }
    QString display() const { return QStringLiteral(":%1").arg(m_display); }
    QString failure() const { return m_failure; }

    // The running session of the test program, or nullptr.
    static XSession* current();
    // The hand's own connection to the display: the screen's pixels and
    // the server's bell; nullptr without a session.
    static XScreen* eyes();
    // The bells the X server rang so far (a dropped input is told by one).
    static int bells();
    // Whether the count passes `before` within the time: a bell is heard
    // once the program's request reached the server.
    static bool bellRings(int before, int timeoutMs = 2000);
    // The first of Xvfb, openbox and xdotool that is not on PATH, or empty.
    static QString missingTool();
    // Why the test program's session did not start, empty while it runs.
    static QString startFailure();

    // A left click at a point of a widget (its own coordinates).
    static void click(QWidget* w, QPoint at);
    static void click(QWidget* w); // at its centre
    static void doubleClick(QWidget* w, QPoint at);
    static void moveTo(QWidget* w, QPoint at);
    // Text typed on the keyboard into whatever has the X focus.
    static void type(const QString& text);
    // Keys by their X names ("Return", "Escape", "ctrl+F4").
    static void key(const QString& keys);
    // Runs xdotool, then lets Qt take the events the server sends back; a
    // run that fails fails the test with what xdotool said.
    static void xdotool(const QStringList& args);
    // Lets the X server and Qt settle.
    static void settle(int ms = 150);

private:
    int m_display = -1;
    long m_xvfb = 0;
    long m_wm = 0;
    QString m_failure;
    std::unique_ptr<XScreen> m_eyes;
};

} // namespace kalvor::test

// For a test that needs the X session: skips it when Xvfb, openbox or xdotool
// is not installed, fails it when the session did not start otherwise.
#define KALVOR_NEED_X_SESSION()                                                                                        \
    do {                                                                                                               \
        if (::kalvor::test::XSession::current()) break;                                                                \
        const QString missingTool = ::kalvor::test::XSession::missingTool();                                           \
        if (!missingTool.isEmpty()) GTEST_SKIP() << missingTool.toStdString() << " is not installed";                  \
        FAIL() << "no X session: " << ::kalvor::test::XSession::startFailure().toStdString();                          \
    } while (0)
