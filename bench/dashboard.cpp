// The statistics dashboard on a demo folder through the built-in server:
// the opening with its four sections drawn, then a change of the start
// year (three sections drawn again), each timed; then each section alone.
//
//   dashboard [--scale N] [program folder]
//
// Aims at --scale 10: the opening under 1 s, a change of year under 0.5 s.
// Runs offscreen.
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "bench/benchfolder.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/combobox.h"
#include "statistics/frmStatistica.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace kalvor;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int scale = 1;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
        else if (!a.startsWith("--")) folder = QString::fromLocal8Bit(a);
        else {
            std::fprintf(stderr, "usage: dashboard [--scale N] [program folder]\n");
            return 2;
        }
    }
    kalvor::test::ScratchDir dir;
    folder = bench::ProgramFolder(folder, scale, dir);
    qputenv("KALVOR_HOME", folder.toUtf8());
    MessageRecorder boxes;
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    LocalDb = RelinkAtStartup(folder + QStringLiteral("\\BazeDate\\DB.mdb"), true, true, [](const QString&) {});
    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                       QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                      "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    for (int run = 1; run <= 2; ++run) {
        QElapsedTimer t;
        t.start();
        auto* form = new statistics::frmStatistica;
        form->Run();
        QApplication::processEvents();
        const double open = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        form->cmbAnulStart->SetListIndex(form->cmbAnulStart->ListIndex() - 1);
        QApplication::processEvents();
        const double change = double(t.nsecsElapsed()) / 1e6;
        std::printf("run %d: opening (four sections) %.1f ms, start year changed (three sections) %.1f ms\n", run,
                    open, change);
        delete form;
    }
    // Each section on its own, the form open (the second time: files open,
    // indexes built).
    auto* form = new statistics::frmStatistica;
    form->Run();
    QApplication::processEvents();
    using Draw = void (statistics::frmStatistica::*)();
    const struct {
        const char* name;
        Draw draw;
    } sections[] = {
        {"balance and collections", &statistics::frmStatistica::DrawBalanceAndCollections},
        {"disconnections", &statistics::frmStatistica::DrawDisconnections},
        {"production and losses", &statistics::frmStatistica::DrawProductionAndLosses},
        {"penalties", &statistics::frmStatistica::DrawPenalties},
    };
    for (const auto& s : sections) {
        QElapsedTimer t;
        t.start();
        (form->*s.draw)();
        QApplication::processEvents();
        std::printf("  %-24s %.1f ms\n", s.name, double(t.nsecsElapsed()) / 1e6);
    }
    delete form;
    std::printf("boxes shown: %lld\n", static_cast<long long>(boxes.boxes().size()));
    SqlDb.Close();
    LocalDb.Close();
    return 0;
}
