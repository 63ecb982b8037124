// The main window's answers to the ribbon: ExecuteRibbonCommand runs a
// command of the command table (open a module form, theme, minimise or
// expand the ribbon, help, about, web site, exit); UpdateRibbonCommand sets a
// command's enabled flag from the current user's rights and the servers'
// online flags, afresh on every request, and shows one of the two
// minimise/expand buttons.
//
// The main window makes one after building the ribbon:
//   auto* commands = new RibbonDispatcher(this, ribbon);
//   commands->setRightsLookup(...);  commands->setOnlineFlags({sql, dbf});
#pragma once

#include "app/ribbonCommands.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace kalvor {

namespace ui {
class MdiHost;
class Ribbon;
class RibbonControl;
} // namespace ui

class RibbonDispatcher : public QObject {
    Q_OBJECT
public:
    // Answers the ribbon's requests and declares the three theme actions.
    RibbonDispatcher(ui::MdiHost* host, ui::Ribbon* ribbon);

    ui::Ribbon* ribbon() const { return m_ribbon; }

    void setRightsLookup(RightsLookup lookup) { m_rights = std::move(lookup); }
    void setOnlineFlags(OnlineFlags flags) { m_online = flags; }
    OnlineFlags onlineFlags() const { return m_online; }

    // The desktop's "open" action (web site), answering whether the desktop
    // took it; replaceable for tests. A web site the desktop cannot open is
    // said in a box.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // The help command; the main window sets it to show the help contents.
    void setHelpHandler(std::function<void()> help) { m_help = std::move(help); }
    // Ends the program after the main window closed; replaceable for tests.
    void setExitHandler(std::function<void()> exit) { m_exit = std::move(exit); }

    void ExecuteRibbonCommand(ui::RibbonControl* control);
    void UpdateRibbonCommand(ui::RibbonControl* control);

    // Clears the check mark of the three theme actions and sets it on nButton
    // (and on nButton2 unless it is -1).
    void CheckButton(int nButton, int nButton2 = -1);

private:
    void execute(const CommandEntry* entry, int id, const QString& caption);
    void openHelp();
    void openSite();

    ui::MdiHost* m_host;
    ui::Ribbon* m_ribbon;
    RightsLookup m_rights;
    OnlineFlags m_online;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<void()> m_help;
    std::function<void()> m_exit;
};

} // namespace kalvor
