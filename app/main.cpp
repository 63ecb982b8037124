// Kalvor: the district-heating supplier's management program.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/sys/programfolder.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/taskdialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[])
{
    // Must exist before any widget or message box is made.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvor"));
    kalvor::ui::InstallMessageBoxes();
    kalvor::ui::InstallTaskDialogs();
    // The path is set first because EnsureOptionsFile is given none.
    kalvor::OptionsFilePath = kalvor::sys::ProgramFolder() + QStringLiteral("\\Optiuni.ini");
    kalvor::EnsureOptionsFile();

    // Declared after app, so it is destroyed before it, together with the QMdiArea it owns.
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kalvor ") + kalvor::AppVersion);
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1200, 800);
    w.show();
    return app.exec();
}
