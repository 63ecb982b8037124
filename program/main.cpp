// Kalvor: the district-heating supplier's management program.
#include "app/modErrors.h"
#include "app/modMain.h"
#include "app/modules.h"
#include "platform/report/format.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/taskdialog.h"
#include "platform/web/webview.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The map windows' browser needs its settings before the application exists.
    kalvor::web::PrepareApplication();
    kalvor::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvor"));
    kalvor::ui::UseProgramFont();
    QApplication::setQuitOnLastWindowClosed(true);
    kalvor::ui::InstallMessageBoxes();
    kalvor::ui::InstallTaskDialogs();
    kalvor::ui::SetErrorReporter(&kalvor::ShowErrorReport);
    // Numbers show and read with the workstation's separators (1.808,00 on a
    // Romanian one); files for other systems keep their own fixed forms.
    kalvor::LoadSystemRegional();
    // Reports format their fields as the rest of the program does.
    kalvor::report::SetFormatFunction(
        [](const kalvor::Variant& v, const QString& f) { return kalvor::FormatText(v, f); });
    // Report previews open as child windows of the main window.
    kalvor::report::SetPreviewHost(&kalvor::report::ShowInMainWindow);
    // The modules put their forms behind the ribbon and the pane first.
    kalvor::RegisterModules();
    const int code = kalvor::RunStartup() ? app.exec() : 0;
    // Every way out leaves the databases closed, without lock or log files.
    kalvor::CloseProgramDatabases();
    return code;
}
