// The main window's ribbon as data: the application menu, the tab-row
// controls, the tabs with their groups and commands, the quick-access bar and
// the key bindings; and the functions that load its icons and build it.
#pragma once

#include "platform/ui/ribboncontrol.h"

#include <QIcon>
#include <QKeySequence>

#include <span>
#include <vector>

namespace kalvor {

namespace ui {
class Ribbon;
}

struct RibbonItemDef {
    int id;
    const char* caption;
    const char* tooltip = nullptr;
    const char* description = nullptr;
    bool beginGroup = false;
};

struct RibbonCommandDef {
    int id;
    const char* caption;
    const char* description;
    bool createdDisabled = false;
    ui::RibbonControl::Size size = ui::RibbonControl::Large;
};

struct RibbonGroupDef {
    int id;
    const char* caption;
    const char* optionTooltip;
    const char* optionDescription;
    std::vector<RibbonCommandDef> commands;
};

struct RibbonTabDef {
    const char* caption;
    int id;
    bool visible;
    std::vector<RibbonGroupDef> groups;
};

struct KeyBindingDef {
    QKeySequence key;
    int commandId;
};

inline constexpr int ApplicationButtonIcon = 1200;
inline constexpr int InfoPaneIcon = 40025;

std::span<const RibbonItemDef> ApplicationMenuItems();
std::span<const RibbonTabDef> RibbonTabs(); // in position order
std::span<const RibbonItemDef> QuickAccessItems();
std::span<const KeyBindingDef> RibbonKeyBindings();
// The commands of the tab-row pop-up "Stiluri" > "Afisare".
std::span<const RibbonItemDef> ThemeMenuItems();

// Fills the icon store from program folder + "\Resurse\Kalvor.rcc" (or the
// copy beside the program when the folder has none). A library that cannot be
// loaded raises the CResource error.
void LoadRibbonIcons(ui::Ribbon* ribbon);
// The program's icon: the library's picture for the application button, or
// the splash's drawing where the library cannot be loaded; the main window's.
QIcon ProgramIcon();

// Creates every element of the ribbon, in the order of the tables. A form
// command whose form is not built yet is created disabled.
void BuildRibbon(ui::Ribbon* ribbon);

void AddRibbonKeyBindings(ui::Ribbon* ribbon);

} // namespace kalvor
