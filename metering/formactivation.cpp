#include "metering/formactivation.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

namespace kalvor::metering
{

FormActivation::FormActivation(ui::KalvorForm* form, std::function<void()> activate)
    : QObject(form), m_form(form)
{
    // An error of the activation reaches the error report, never the event loop.
    m_activate = [form, activate = std::move(activate)] {
        ui::Trap(form->objectName(), QStringLiteral("Form_Activate()"), activate);
    };
    form->installEventFilter(this);
}

void FormActivation::followFrame(std::function<bool()> activatedYet)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(m_form->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) return;
    connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* w) {
        if (w == frame) m_activate();
    });
    // The frame may have become active before the load.
    QMetaObject::invokeMethod(
        this,
        [this, frame, area, activatedYet] {
            if (!activatedYet() && area->activeSubWindow() == frame) m_activate();
        },
        Qt::QueuedConnection);
}

bool FormActivation::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_form || !m_form->isWindow()) return false;
    if (e->type() == QEvent::WindowDeactivate) {
        m_lostToBox = QApplication::activeModalWidget() != nullptr;
    } else if (e->type() == QEvent::WindowActivate) {
        if (m_lostToBox)
            m_lostToBox = false;
        else if (m_form->isLoaded())
            m_activate();
    }
    return false;
}

} // namespace kalvor::metering
