// The window system stood in for: input to a window with the stamps a test
// gives, on the program's clock. The first stamp is read at once, so that
// the clock learns the offset exactly.
#pragma once

#include "platform/ui/eventpump.h"
#include "platform/ui/inputclock.h"

#include <QTest>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace kalvor::test
{

class Stamps
{
public:
    explicit Stamps(QWidget* calibrateOn)
    {
        ui::TakeInputStamps(true);
        // Each test's stamps run on from the last one's, as the server's do.
        static ulong next = 50'000'000;
        m_base = next;
        next += 1'000'000;
        m_zero = ui::ProgramMs();
        key(calibrateOn, Qt::Key_Shift, m_zero);
    }
    ~Stamps() { ui::TakeInputStamps(false); }
    Stamps(const Stamps&) = delete;
    Stamps& operator=(const Stamps&) = delete;

    ulong stampOf(qint64 made) const { return ulong(qint64(m_base) + (made - m_zero)); }

    // Waits until `made` has come: nothing is read before it is made.
    static void waitFor(qint64 made)
    {
        while (ui::ProgramMs() < made) QTest::qWait(1);
    }

    // A press, a release, or a motion with the button held.
    void mouse(QWidget* top, QPoint local, qint64 made, QEvent::Type type, Qt::MouseButton b = Qt::LeftButton) const
    {
        waitFor(made);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            top->windowHandle(), stampOf(made), QPointF(local), QPointF(top->mapToGlobal(local)), held, b, type);
    }
    void press(QWidget* top, QPoint local, qint64 made, Qt::MouseButton b = Qt::LeftButton) const
    {
        mouse(top, local, made, QEvent::MouseButtonPress, b);
    }
    void release(QWidget* top, QPoint local, qint64 made, Qt::MouseButton b = Qt::LeftButton) const
    {
        mouse(top, local, made, QEvent::MouseButtonRelease, b);
    }
    // A click as a hand makes one: the release 40 ms after the press.
    void click(QWidget* top, QPoint local, qint64 made) const
    {
        press(top, local, made);
        release(top, local, made + 40);
    }
    void key(QWidget* top, Qt::Key k, qint64 made, const QString& text = {}, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            const qint64 at = made + (t == QEvent::KeyRelease ? 30 : 0);
            waitFor(at);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                top->windowHandle(), stampOf(at), t, k, modifiers, text, autoRepeat);
        }
    }

private:
    ulong m_base = 0;
    qint64 m_zero = 0;
};

} // namespace kalvor::test
