// The three visual themes of the main window, as Qt style sheets for the
// ribbon, the MDI area and the forms, each with the colour the information
// pane takes.
#pragma once

#include <QColor>
#include <QString>

#include <span>

namespace kalvor {

namespace ui {
class MdiHost;
}

struct Theme {
    int commandId;
    const char* caption; // also the action's tooltip and description
    const char* styleSheet; // resource path of the style sheet
    QColor color;           // the pane's background, clock and calendar
    QColor workspaceTop;    // the MDI area, top to bottom
    QColor workspaceBottom;
};

std::span<const Theme> Themes();
const Theme* FindTheme(int commandId);

// The style sheet text of a theme.
QString ThemeStyleSheet(const Theme& theme);

// Puts the theme on the main window and everything in it, and gives the
// information pane the theme's colour.
void ApplyTheme(ui::MdiHost* host, const Theme& theme);

// The colour of the theme applied last (the start theme's before any).
QColor CurrentThemeColor();

} // namespace kalvor
