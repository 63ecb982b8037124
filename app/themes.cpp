/*
 * Keeps a fixed table of themes, looked up by command id. ApplyTheme stores the colour in
 * g_current, then restyles the window, its workspace and its existing panes. CurrentThemeColor
 * returns that stored colour.
 */
#include "app/themes.h"

#include "app/frmPaneInfo.h"
#include "platform/ui/mdihost.h"

#include <QFile>
#include <QLinearGradient>
#include <QMdiArea>

namespace kalvor {
namespace {

const Theme kThemes[] = {
    {2890, "Office 2007 Blue", ":/kalvor/themes/office2007.qss", QColor(0xD6, 0xE5, 0xF7), QColor(0xAE, 0xC9, 0xEC),
     QColor(0x86, 0xAA, 0xDB)},
    {2894, "Windows 7 Scenic", ":/kalvor/themes/windows7.qss", QColor(0xE3, 0xEB, 0xF5), QColor(0xDC, 0xE5, 0xF0),
     QColor(0xB9, 0xC8, 0xDB)},
    {2896, "Office 2010 Blue", ":/kalvor/themes/office2010.qss", QColor(0xDE, 0xE8, 0xF5), QColor(0xC4, 0xD5, 0xEB),
     QColor(0xA4, 0xBB, 0xDA)},
};

// Entry 2, command 2896, is the start theme; reordering kThemes changes it.
QColor g_current = kThemes[2].color;

} // namespace

std::span<const Theme> Themes() { return kThemes; }

const Theme* FindTheme(int commandId)
{
    for (const Theme& t : kThemes)
        if (t.commandId == commandId) return &t;
    return nullptr;
}

QString ThemeStyleSheet(const Theme& theme)
{
    QFile f(QString::fromLatin1(theme.styleSheet));
    // An unreadable resource gives an empty sheet, which clears the host's own styling.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void ApplyTheme(ui::MdiHost* host, const Theme& theme)
{
    // Set before the null check, so a null host still changes it.
    g_current = theme.color;
    if (!host) return;
    host->setStyleSheet(ThemeStyleSheet(theme));
    QLinearGradient workspace(0, 0, 0, 1);
    // Maps 0 to 1 onto the whole area rather than one pixel.
    workspace.setCoordinateMode(QGradient::StretchToDeviceMode);
    workspace.setColorAt(0, theme.workspaceTop);
    workspace.setColorAt(1, theme.workspaceBottom);
    host->mdiArea()->setBackground(workspace);
    for (frmPaneInfo* pane : host->findChildren<frmPaneInfo*>()) pane->setThemeColor(theme.color);
}

QColor CurrentThemeColor() { return g_current; }

} // namespace kalvor
