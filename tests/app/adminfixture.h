// A main window for the administration windows: forms open in its MDI area,
// every box is recorded, trapped errors go to the program's error report,
// and a window can be rendered to build/gallery/.
#pragma once

#include "app/modErrors.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kalvor::test
{

struct AdminHost {
    ui::MdiHost host;
    MessageRecorder boxes;

    AdminHost()
    {
        ui::SetErrorReporter(&ShowErrorReport);
        host.resize(1100, 760);
        host.show();
    }
    ~AdminHost()
    {
        host.mdiArea()->closeAllSubWindows();
        settle();
        ui::SetErrorReporter({});
    }
    // Lets closed forms go, so that the next opening loads them anew.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void snap(QWidget* form, const QString& name) const
    {
        QApplication::processEvents();
        QWidget* frame = host.subWindowOf(form);
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        (frame ? frame : form)
            ->grab()
            .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".png"));
    }
};

} // namespace kalvor::test
