// The main window: the frame every module form opens in, with the ribbon, the
// status bar and the docked information pane. Its creation checks the users
// table and asks for the login; its closing unloads every other form, then
// closes the databases and ends the program.
#pragma once

#include "platform/ui/mdihost.h"

#include <memory>

class QDockWidget;
class QLabel;

namespace kalvor {

namespace ui {
class Ribbon;
}
class HTMLHelp;
class RibbonDispatcher;
class frmPaneInfo;

class frmMDI : public ui::MdiHost {
    Q_OBJECT
public:
    frmMDI();
    ~frmMDI() override;

    // The ribbon of the window.
    ui::Ribbon* RibbonBar() const { return m_ribbon; }
    RibbonDispatcher* commands() const { return m_commands; }
    frmPaneInfo* paneForm() const { return m_pane; }
    // The help object of the last help command (F1, "Ajutor"), none before.
    HTMLHelp* helpObject() const { return m_help.get(); }

    // Clears the check mark of the theme actions and checks nButton (and nButton2).
    void CheckButton(int nButton, int nButton2 = -1);

    // The status bar's first pane: computer name and address.
    QString statusText() const;

protected:
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The users check and the login, run while the window is created: a box
    // when the users table is missing or empty (no user then), the empty
    // first user without a dialog, or the login dialog open.
    void CheckUsers();
    void SetupStatusBar();
    void SetupInfoPane();
    void updateIndicators();
    // Holds the window, frame included, inside the screen's free area: its
    // designed size where that fits, the free area's otherwise.
    void fitToScreen();
    // Unloads every other form; answers false when one of them stays open.
    bool UnloadForms();

    ui::Ribbon* m_ribbon = nullptr;
    RibbonDispatcher* m_commands = nullptr;
    QDockWidget* m_dock = nullptr;
    frmPaneInfo* m_pane = nullptr;
    QLabel* m_computer = nullptr;
    QLabel* m_caps = nullptr;
    QLabel* m_num = nullptr;
    QLabel* m_scroll = nullptr;
    bool m_capsOn = false;
    bool m_numOn = true;
    bool m_scrollOn = false;
    bool m_shown = false;
    bool m_frameKnown = false;
    std::unique_ptr<HTMLHelp> m_help;
};

// The main window while it exists.
frmMDI* MainWindow();

} // namespace kalvor
