// How long the main window's ribbon takes to come up: loading the icon
// library and building every tab, group and command.
#include "app/RibbonDispatcher.h"
#include "app/ribbonLayout.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double load = 0, build = 0, show = 0;
    const int rounds = 10;
    for (int i = 0; i < rounds; ++i) {
        kalvor::ui::MdiHost host;
        auto* ribbon = new kalvor::ui::Ribbon("The Ribbon", &host);
        host.setMenuWidget(ribbon);
        QElapsedTimer t;
        t.start();
        kalvor::LoadRibbonIcons(ribbon); // the library beside the program
        load += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        kalvor::BuildRibbon(ribbon);
        new kalvor::RibbonDispatcher(&host, ribbon);
        kalvor::AddRibbonKeyBindings(ribbon);
        build += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        host.resize(1280, 800);
        host.show();
        QApplication::processEvents();
        show += double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("icons %.1f ms, build %.1f ms, first show %.1f ms (mean of %d)\n", load / rounds, build / rounds,
                show / rounds, rounds);
    return 0;
}
