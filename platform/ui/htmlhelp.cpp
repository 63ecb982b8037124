/*
 * Routes help calls to the installed handler, or to RunHelpCommand when the slot is empty, and
 * turns widgets into handles and back. The slot is shared by the whole program: a HelpRecorder
 * takes it over when built and puts the former handler back when destroyed, so nested recorders
 * must end in reverse order.
 */
#include "platform/ui/htmlhelp.h"

#include "platform/ui/helpviewer.h"

#include <QMenu>

namespace kalvor::ui {

namespace {

HelpHandler& Handler()
{
    static HelpHandler handler;
    return handler;
}

} // namespace

HelpHandler SetHelpHandler(HelpHandler handler)
{
    HelpHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

HelpWindow HtmlHelp(HelpWindow caller, const std::optional<QString>& file, int command, const HelpData& data)
{
    const HelpCall call{caller, file, command, data};
    if (Handler()) return Handler()(call);
    return RunHelpCommand(call);
}

QWidget* HelpWindowWidget(HelpWindow handle)
{
    return handle ? QWidget::find(WId(handle)) : nullptr;
}

HelpWindow HandleOf(QWidget* window)
{
    // winId() creates the native window if the widget has none yet.
    return window ? HelpWindow(window->winId()) : 0;
}

void DeleteWindowMenuItem(HelpWindow window, int commandId)
{
    QWidget* w = HelpWindowWidget(window);
    if (!w) return;
    // actions() returns a copy of the list, so removing entries does not disturb the loop.
    for (QMenu* menu : w->window()->findChildren<QMenu*>(QStringLiteral("systemMenu")))
        for (QAction* a : menu->actions())
            if (a->data().toInt() == commandId) {
                menu->removeAction(a);
                delete a;
            }
}

HelpRecorder::HelpRecorder()
{
    m_previous = SetHelpHandler([this](const HelpCall& call) {
        m_calls.append(call);
        return m_script.isEmpty() ? HelpWindow(0) : m_script.takeFirst();
    });
}

HelpRecorder::~HelpRecorder()
{
    SetHelpHandler(std::move(m_previous));
}

} // namespace kalvor::ui
