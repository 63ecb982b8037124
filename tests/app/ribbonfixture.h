// A main window as the program builds it: the ribbon with its icons, layout,
// key bindings and dispatcher, and the information pane in its dock, on a
// temporary program folder with the icon library in "Resurse".
#pragma once

#include "app/RibbonDispatcher.h"
#include "app/frmPaneInfo.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/ribbonLayout.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbon.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QStatusBar>

#include <map>

namespace kalvor::test {

// Rights of the current user by column number; a column not listed reads Null.
struct FakeRights {
    std::map<int, Variant> values;
    int lookups = 0;
    RightsLookup lookup()
    {
        return [this](int n) {
            ++lookups;
            auto it = values.find(n);
            return it == values.end() ? Variant::Null() : it->second;
        };
    }
};

struct RibbonWindow : ProgramFolderFixture {
    ui::MdiHost host;
    ui::Ribbon* ribbon = nullptr;
    RibbonDispatcher* commands = nullptr;
    frmPaneInfo* pane = nullptr;
    FakeRights rights;
    QList<QUrl> opened;
    bool desktopOpens = true; // what the desktop answers to "open"
    int exits = 0;
    int helps = 0;

    RibbonWindow()
    {
        OptionsFilePath = path() + "\\Optiuni.ini";
        EnsureOptionsFile();
        QDir().mkpath(file("Resurse"));
        QFile::copy(QStringLiteral(KALVOR_RIBBON_ICONS), file("Resurse/Kalvor.rcc"));
        frmPaneInfo::setInternetCheck([] { return false; });

        host.setWindowTitle("Kalvor");
        ribbon = new ui::Ribbon("The Ribbon", &host);
        ribbon->setUpdateInterval(0);
        host.setMenuWidget(ribbon);
        LoadRibbonIcons(ribbon);
        BuildRibbon(ribbon);
        commands = new RibbonDispatcher(&host, ribbon);
        commands->setRightsLookup(rights.lookup());
        commands->setOnlineFlags({true, true});
        commands->setUrlOpener([this](const QUrl& u) {
            opened << u;
            return desktopOpens;
        });
        commands->setExitHandler([this] { ++exits; });
        commands->setHelpHandler([this] { ++helps; });
        AddRibbonKeyBindings(ribbon);

        auto* dock = new QDockWidget(QStringLiteral("Info"), &host);
        dock->setObjectName(QStringLiteral("Info"));
        dock->setFeatures(QDockWidget::DockWidgetMovable);
        pane = new frmPaneInfo(dock);
        dock->setWidget(pane);
        host.addDockWidget(Qt::LeftDockWidgetArea, dock);
        host.statusBar()->showMessage(QString());
        ribbon->executeCommand(2896);
    }

    ~RibbonWindow()
    {
        host.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    ui::RibbonControl* control(int id) const { return ribbon->findControl(id); }
};

} // namespace kalvor::test
