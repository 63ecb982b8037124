// Whether the wait window stands open, now and when each box comes up: the
// box of a load that failed must not show under "Asteptati !".
#pragma once

#include "app/frmLoad.h"
#include "platform/sys/msgbox.h"

#include <QList>

namespace kalvor::test
{

inline bool WaitWindowOpen()
{
    const frmLoad* w = ui::ExistingForm<frmLoad>();
    return w && w->isVisible();
}

// Notes, for each box shown while it lives, whether the wait window was open,
// and hands the box on to the handler installed before it (a MessageRecorder).
class WaitWindowAtBoxes
{
public:
    WaitWindowAtBoxes()
    {
        m_previous = SetMessageHandler([this](const MessageBoxRequest& r) {
            m_open << WaitWindowOpen();
            return m_previous ? m_previous(r) : r.defaultResult();
        });
    }
    ~WaitWindowAtBoxes() { SetMessageHandler(m_previous); }
    WaitWindowAtBoxes(const WaitWindowAtBoxes&) = delete;
    WaitWindowAtBoxes& operator=(const WaitWindowAtBoxes&) = delete;

    const QList<bool>& open() const { return m_open; }

private:
    MessageHandler m_previous;
    QList<bool> m_open;
};

} // namespace kalvor::test
