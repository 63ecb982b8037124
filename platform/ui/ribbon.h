// The ribbon bar of the main window: an application button with its menu, a
// quick-access bar, a row of tabs with controls of its own on the right, and
// under it the groups of the current tab. It holds every command as a
// RibbonControl and asks the program two things about them:
//
//  - updateRequested(control): set the control's enabled or visible flag now.
//    Asked for each shown command whenever the ribbon refreshes (tab change,
//    a menu opening, the refresh timer, refresh()), and once more right
//    before a command runs, so a command runs only while the program still
//    lets it.
//  - executeRequested(control): run the command.
//
// Besides that: an icon store (id -> icon; a control shows the icon stored
// under its own id), an action list (id -> caption, tooltip, description,
// category and a checked mark that every control of that id shows), key
// bindings to command ids, and a minimised flag (only the tab row shows).
#pragma once

#include "platform/ui/ribboncontrol.h"
#include "platform/ui/ribbongroup.h"

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>

#include <map>

class QFrame;
class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;

namespace kalvor::ui {

// An entry of the action list.
struct RibbonAction {
    int id = 0;
    QString caption;
    QString tooltip;
    QString description;
    QString category;
    bool checked = false;
    bool visible = true;
};

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(const QString& name, QWidget* parent = nullptr);
    ~Ribbon() override;

    // Application button and its menu.
    QToolButton* applicationButton() const { return m_appButton; }
    void setApplicationIcon(int iconId);
    RibbonControl* addApplicationMenuItem(RibbonControl::Type type, int id, const QString& caption);
    const QList<RibbonControl*>& applicationMenu() const { return m_appMenu; }
    // The application menu's items show their icons at this size (pixels).
    void setApplicationMenuIconSize(int pixels) { m_appMenuIconSize = pixels; }

    // Controls on the tab row, to the right of the tabs.
    RibbonControl* addTabRowControl(RibbonControl::Type type, int id, const QString& caption);
    const QList<RibbonControl*>& tabRowControls() const { return m_tabRow; }

    RibbonControl* addQuickAccessControl(RibbonControl::Type type, int id, const QString& caption);
    const QList<RibbonControl*>& quickAccessControls() const { return m_quickAccess; }

    // Tabs: inserted at a position (clamped to the current count).
    RibbonTab* insertTab(int position, const QString& caption, int id);
    const QList<RibbonTab*>& tabs() const { return m_tabs; }
    RibbonTab* tabById(int id) const;
    RibbonTab* currentTab() const;
    void setCurrentTab(RibbonTab* tab);
    QTabBar* tabBar() const { return m_tabBar; }

    // Every control of the ribbon, in the order they were made (key-binding
    // stand-ins excluded); the first with an id; every control with an id.
    const QList<RibbonControl*>& allControls() const { return m_all; }
    RibbonControl* findControl(int id) const;
    QList<RibbonControl*> findControls(int id) const;
    // The tool button that shows a control (tab row, quick access, groups).
    QToolButton* buttonOf(const RibbonControl* control) const;

    // Icon store.
    void setIcon(int id, const QIcon& icon);
    QIcon icon(int id) const { return m_icons.value(id); }
    bool hasIcon(int id) const { return m_icons.contains(id); }
    int iconCount() const { return int(m_icons.size()); }

    // Action list.
    RibbonAction& addAction(int id, const QString& caption, const QString& tooltip,
                            const QString& description, const QString& category);
    const RibbonAction* action(int id) const;
    void setActionChecked(int id, bool checked);
    QList<RibbonAction> actionList() const;

    // Key bindings: the key runs the command of that id, as a click on it
    // would (update first, then execute when enabled). An id with no control
    // on the ribbon runs through a stand-in control with that id.
    void addKeyBinding(const QKeySequence& key, int commandId);
    QList<QPair<QKeySequence, int>> keyBindings() const { return m_bindings; }

    bool isMinimized() const { return m_minimized; }
    void setMinimized(bool minimized);

    // Runs a command by id as its key binding would; answers whether it ran.
    bool executeCommand(int id);
    // Runs one control: an update request, then, when still enabled, the
    // execute request.
    bool run(RibbonControl* control);

    // Asks an update for every command that shows now.
    void refresh();
    // The refresh timer's period in milliseconds; 0 stops it.
    void setUpdateInterval(int ms);

Q_SIGNALS:
    void executeRequested(kalvor::ui::RibbonControl* control);
    void updateRequested(kalvor::ui::RibbonControl* control);
    void minimizedChanged(bool minimized);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RibbonControl;
    friend class RibbonGroup;
    friend class RibbonTab;
    RibbonControl* makeControl(RibbonControl::Type type, int id, const QString& caption, QObject* owner);
    // A button showing a control; a small one of the bars when given a role.
    QToolButton* makeBarButton(RibbonControl* control, QWidget* parent, const char* role = nullptr,
                               Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly);
    void attachMenu(RibbonControl* popup);
    void updateMany(const QList<RibbonControl*>& controls);
    void showApplicationMenu();
    void showPopupPanel();
    void restorePanel();
    void onTabChanged(int index);

    QString m_name;
    QFrame* m_quickRow;
    QHBoxLayout* m_quickLayout;
    QFrame* m_tabRowFrame;
    QToolButton* m_appButton;
    QTabBar* m_tabBar;
    QHBoxLayout* m_tabRowLayout;
    QFrame* m_panel;
    QStackedWidget* m_stack;
    QFrame* m_popupFrame = nullptr;
    QTimer* m_timer;

    QList<RibbonControl*> m_appMenu;
    QList<RibbonControl*> m_tabRow;
    QList<RibbonControl*> m_quickAccess;
    QList<RibbonTab*> m_tabs;
    QList<RibbonControl*> m_all;
    QHash<int, RibbonControl*> m_standIns;
    QHash<const RibbonControl*, QToolButton*> m_buttons;
    QHash<int, QIcon> m_icons;
    std::map<int, RibbonAction> m_actions;
    QList<QPair<QKeySequence, int>> m_bindings;
    int m_appMenuIconSize = 32;
    bool m_minimized = false;
    bool m_refreshing = false;
};

} // namespace kalvor::ui
