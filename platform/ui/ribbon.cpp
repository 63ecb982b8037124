/*
 * Builds a command bar from a quick access row, a tab row with the application button, and a panel
 * that stacks one strip per tab. A command's control is an action, which buttons and menus
 * display. The ribbon decides nothing about commands itself: it emits updateRequested so that
 * listeners can set a control's state, and executeRequested to have it carried out. Tabs, stack
 * pages and tab bar entries share one index. While minimised, the one panel is lent to a pop-up
 * frame and taken back after that frame hides.
 */
#include "platform/ui/ribbon.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::ui {

Ribbon::Ribbon(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(QStringLiteral("Ribbon"));
    setAccessibleName(name);
    setAttribute(Qt::WA_StyledBackground);

    m_quickRow = new QFrame(this);
    m_quickRow->setObjectName(QStringLiteral("RibbonQuickAccess"));
    m_quickLayout = new QHBoxLayout(m_quickRow);
    m_quickLayout->setContentsMargins(4, 1, 4, 1);
    m_quickLayout->setSpacing(1);
    m_quickLayout->addStretch(1);
    // Stays hidden until addQuickAccessControl adds a button.
    m_quickRow->hide();

    m_tabRowFrame = new QFrame(this);
    m_tabRowFrame->setObjectName(QStringLiteral("RibbonTabRow"));
    m_appButton = new QToolButton(m_tabRowFrame);
    m_appButton->setObjectName(QStringLiteral("RibbonAppButton"));
    m_appButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, in the
    // form being worked on.
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_appButton->setIconSize(QSize(16, 16));
    connect(m_appButton, &QToolButton::clicked, this, &Ribbon::showApplicationMenu);
    m_tabBar = new QTabBar(m_tabRowFrame);
    m_tabBar->setObjectName(QStringLiteral("RibbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabRowLayout = new QHBoxLayout(m_tabRowFrame);
    m_tabRowLayout->setContentsMargins(0, 2, 4, 0);
    m_tabRowLayout->setSpacing(2);
    m_tabRowLayout->addWidget(m_appButton, 0, Qt::AlignBottom);
    m_tabRowLayout->addWidget(m_tabBar, 0, Qt::AlignBottom);
    m_tabRowLayout->addStretch(1);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("RibbonPanel"));
    m_stack = new QStackedWidget(m_panel);
    // The ignored width keeps a wide strip from forcing a minimum width on the window.
    m_stack->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* pl = new QVBoxLayout(m_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(m_stack);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(m_quickRow);
    v->addWidget(m_tabRowFrame);
    v->addWidget(m_panel);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    connect(m_tabBar, &QTabBar::currentChanged, this, &Ribbon::onTabChanged);
    // Unlike currentChanged, this also reports a click on the tab that is already current, so the
    // pop-up can be reopened for it. The zero timer opens it only after the click's handler has
    // returned.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int) {
        if (m_minimized) QTimer::singleShot(0, this, &Ribbon::showPopupPanel);
    });

    m_timer = new QTimer(this);
    // Not under a modal box: an update that reports an error would stack boxes.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (isVisible() && !QApplication::activeModalWidget()) refresh();
    });
    m_timer->start(1000);
}

Ribbon::~Ribbon() = default;

// Applies an icon or checked state recorded earlier for this id, so setIcon may come before or
// after the control is made. The control also joins m_all, where findControl and findControls
// look.
RibbonControl* Ribbon::makeControl(RibbonControl::Type type, int id, const QString& caption, QObject* owner)
{
    auto* c = new RibbonControl(this, type, id, caption, owner);
    if (m_icons.contains(id)) c->setIcon(m_icons.value(id));
    if (auto it = m_actions.find(id); it != m_actions.end() && it->second.checked) {
        c->setCheckable(true);
        c->setChecked(true);
    }
    if (type == RibbonControl::Button)
        connect(c, &QAction::triggered, this, [this, c] { run(c); });
    else
        attachMenu(c);
    m_all.append(c);
    return c;
}

QToolButton* Ribbon::makeBarButton(RibbonControl* control, QWidget* parent, const char* role,
                                   Qt::ToolButtonStyle style)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("btn%1").arg(control->id()));
    b->setDefaultAction(control);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (control->type() == RibbonControl::Popup) b->setPopupMode(QToolButton::InstantPopup);
    b->setVisible(control->isVisible());
    // A tool button follows its default action's text, icon and enabled state but not its
    // visibility, so that is passed on here. With the button as context, the connection ends when
    // the button goes.
    connect(control, &QAction::visibleChanged, b, [b, control] { b->setVisible(control->isVisible()); });
    m_buttons.insert(control, b);
    if (role) {
        b->setProperty("ribbonSize", QString::fromLatin1(role));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(style);
    }
    return b;
}

// A pop-up's menu is filled from its items each time it opens, after an
// update request for each of them.
void Ribbon::attachMenu(RibbonControl* popup)
{
    // Reached again for a nested pop-up whenever its parent's menu opens; the check keeps it to
    // one menu and one connection.
    if (popup->menu()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu%1").arg(popup->id()));
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::aboutToShow, this, [this, popup, menu] {
        updateMany(popup->controls());
        // Clearing first keeps the items from being listed twice at the next opening.
        menu->clear();
        for (RibbonControl* c : popup->controls()) {
            // The check for an empty menu prevents a separator at the very top.
            if (c->beginGroup() && !menu->isEmpty()) menu->addSeparator();
            if (c->type() == RibbonControl::Popup) attachMenu(c);
            menu->addAction(c);
        }
    });
    popup->setMenu(menu);
}

void Ribbon::setApplicationIcon(int iconId)
{
    // The id is kept on the button so that setIcon can find it when the icon is registered or
    // replaced later.
    m_appButton->setProperty("iconId", iconId);
    m_appButton->setIcon(m_icons.value(iconId));
}

// These controls are not part of refresh; showApplicationMenu requests their update just before it
// builds the menu.
RibbonControl* Ribbon::addApplicationMenuItem(RibbonControl::Type type, int id, const QString& caption)
{
    RibbonControl* c = makeControl(type, id, caption, this);
    m_appMenu.append(c);
    return c;
}

RibbonControl* Ribbon::addTabRowControl(RibbonControl::Type type, int id, const QString& caption)
{
    RibbonControl* c = makeControl(type, id, caption, this);
    // A control with an icon shows only the icon; its caption is the tip.
    QToolButton* b = makeBarButton(c, m_tabRowFrame, "tabrow",
                                   m_icons.contains(id) ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    m_tabRowLayout->addWidget(b, 0, Qt::AlignVCenter);
    m_tabRow.append(c);
    return c;
}

RibbonControl* Ribbon::addQuickAccessControl(RibbonControl::Type type, int id, const QString& caption)
{
    RibbonControl* c = makeControl(type, id, caption, this);
    QToolButton* b = makeBarButton(c, m_quickRow, "quick", Qt::ToolButtonIconOnly);
    // Goes in before the trailing stretch, which keeps the buttons to the left: with only the
    // stretch present the count is 1 and the index 0.
    m_quickLayout->insertWidget(m_quickLayout->count() - 1, b);
    m_quickAccess.append(c);
    m_quickRow->show();
    return c;
}

RibbonTab* Ribbon::insertTab(int position, const QString& caption, int id)
{
    // With three tabs, position 10 becomes 3 and -1 becomes 0.
    position = qBound(0, position, int(m_tabs.size()));
    auto* t = new RibbonTab(this, id, caption);
    // The tab bar comes last: its first tab becomes current at once and runs onTabChanged, which
    // needs the list and the stack to hold the tab already.
    m_tabs.insert(position, t);
    m_stack->insertWidget(position, t->strip());
    m_tabBar->insertTab(position, caption);
    return t;
}

RibbonTab* Ribbon::tabById(int id) const
{
    for (RibbonTab* t : m_tabs)
        if (t->id() == id) return t;
    return nullptr;
}

RibbonTab* Ribbon::currentTab() const
{
    const int i = m_tabBar->currentIndex();
    // The index is -1 while there are no tabs.
    return i < 0 || i >= m_tabs.size() ? nullptr : m_tabs[i];
}

void Ribbon::setCurrentTab(RibbonTab* tab)
{
    const qsizetype i = m_tabs.indexOf(tab);
    if (i >= 0) m_tabBar->setCurrentIndex(int(i));
}

void Ribbon::onTabChanged(int index)
{
    if (index >= 0 && index < m_stack->count()) m_stack->setCurrentIndex(index);
    // Brings the newly shown groups up to date now instead of at the next timer tick.
    refresh();
}

// Several controls may carry the same id; this returns the one made first, findControls all of
// them.
RibbonControl* Ribbon::findControl(int id) const
{
    for (RibbonControl* c : m_all)
        if (c->id() == id) return c;
    return nullptr;
}

QList<RibbonControl*> Ribbon::findControls(int id) const
{
    QList<RibbonControl*> out;
    for (RibbonControl* c : m_all)
        if (c->id() == id) out << c;
    return out;
}

QToolButton* Ribbon::buttonOf(const RibbonControl* control) const { return m_buttons.value(control); }

// Reaches existing controls directly and later ones through m_icons. A tab row button chooses
// between icon and text when it is made, so its icon has to be registered before addTabRowControl
// to be shown there.
void Ribbon::setIcon(int id, const QIcon& icon)
{
    m_icons.insert(id, icon);
    for (RibbonControl* c : findControls(id)) c->setIcon(icon);
    if (m_appButton->property("iconId").toInt() == id) m_appButton->setIcon(icon);
}

RibbonAction& Ribbon::addAction(int id, const QString& caption, const QString& tooltip,
                                const QString& description, const QString& category)
{
    // Registering an id again overwrites its whole record.
    RibbonAction& a = m_actions[id];
    a = RibbonAction{id, caption, tooltip, description, category, false, true};
    return a;
}

const RibbonAction* Ribbon::action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : &it->second;
}

// For an id without a registered action the existing controls change, but nothing is remembered
// for controls made later. setChecked raises toggled, not triggered, so no command runs.
void Ribbon::setActionChecked(int id, bool checked)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end()) it->second.checked = checked;
    for (RibbonControl* c : findControls(id)) {
        c->setCheckable(true);
        c->setChecked(checked);
    }
}

QList<RibbonAction> Ribbon::actionList() const
{
    QList<RibbonAction> out;
    for (const auto& [id, a] : m_actions) out << a;
    return out;
}

void Ribbon::addKeyBinding(const QKeySequence& key, int commandId)
{
    auto* s = new QShortcut(key, this);
    // The key works wherever the focus is within the ribbon's active window, and the command needs
    // no button of its own.
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this, commandId] { executeCommand(commandId); });
    m_bindings.append({key, commandId});
}

void Ribbon::setMinimized(bool minimized)
{
    // Hiding the pop-up makes eventFilter queue restorePanel, which then puts the panel back and
    // sets its visibility from the new m_minimized.
    if (m_popupFrame && m_popupFrame->isVisible()) m_popupFrame->hide();
    const bool changed = m_minimized != minimized;
    m_minimized = minimized;
    m_panel->setVisible(!minimized);
    if (changed) Q_EMIT minimizedChanged(minimized);
    refresh();
}

bool Ribbon::executeCommand(int id)
{
    RibbonControl* c = findControl(id);
    if (!c) {
        // A command with no control on the ribbon, such as one that has only a key, gets a Button
        // control of its own. It is kept per id for reuse and stays out of m_all, so findControl
        // does not return it.
        c = m_standIns.value(id);
        if (!c) {
            c = new RibbonControl(this, RibbonControl::Button, id, QString(), this);
            m_standIns.insert(id, c);
        }
    }
    return run(c);
}

// Returns true once executeRequested has been emitted, which says nothing about the command's
// success. A pop-up control is refused.
bool Ribbon::run(RibbonControl* control)
{
    if (!control || control->type() != RibbonControl::Button) return false;
    if (m_popupFrame && m_popupFrame->isVisible()) m_popupFrame->hide();
    // The enabled state may date from the last timer tick, so listeners set it afresh before it is
    // tested.
    Q_EMIT updateRequested(control);
    if (!control->isEnabled()) return false;
    Q_EMIT executeRequested(control);
    return true;
}

void Ribbon::updateMany(const QList<RibbonControl*>& controls)
{
    for (RibbonControl* c : controls) Q_EMIT updateRequested(c);
}

// A nested call is dropped, not queued; a later tick or tab change updates the controls again.
void Ribbon::refresh()
{
    // An update request may run events (a box); a refresh started there waits.
    if (m_refreshing) return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    QList<RibbonControl*> shown = m_quickAccess + m_tabRow;
    // Only controls on show are updated, so the current tab's groups are left out while the panel
    // is minimised and its pop-up closed.
    const bool panelShown = !m_minimized || (m_popupFrame && m_popupFrame->isVisible());
    if (RibbonTab* t = currentTab(); t && panelShown)
        for (RibbonGroup* g : t->groups()) shown += g->controls();
    updateMany(shown);
}

void Ribbon::setUpdateInterval(int ms)
{
    // Zero or a negative interval turns the periodic update off; refresh still runs on tab changes
    // and direct calls.
    if (ms <= 0) m_timer->stop();
    else m_timer->start(ms);
}

// The application menu: a panel of large items under the button.
void Ribbon::showApplicationMenu()
{
    // Must come before the buttons are built, because their visibility is copied once and not
    // followed afterwards. The frame is made anew at each opening and deleted when it closes.
    updateMany(m_appMenu);
    auto* frame = new QFrame(this, Qt::Popup);
    frame->setObjectName(QStringLiteral("RibbonAppMenu"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(1);
    for (RibbonControl* c : m_appMenu) {
        if (c->beginGroup() && v->count() > 0) {
            auto* line = new QFrame(frame);
            line->setObjectName(QStringLiteral("RibbonAppMenuSeparator"));
            line->setFrameShape(QFrame::HLine);
            v->addWidget(line);
        }
        auto* b = new QToolButton(frame);
        b->setDefaultAction(c);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(m_appMenuIconSize, m_appMenuIconSize));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumWidth(180);
        b->setVisible(c->isVisible());
        // Choosing an item closes the menu.
        connect(b, &QToolButton::triggered, frame, &QWidget::close);
        v->addWidget(b);
    }
    frame->adjustSize();
    frame->move(m_appButton->mapToGlobal(QPoint(0, m_appButton->height())));
    frame->show();
}

// While minimised, a tab shows its groups in a pop-up under the tab row.
void Ribbon::showPopupPanel()
{
    // The call was queued, so the ribbon may have been expanded in the meantime.
    if (!m_minimized) return;
    if (!m_popupFrame) {
        m_popupFrame = new QFrame(this, Qt::Popup);
        m_popupFrame->setObjectName(QStringLiteral("RibbonPopupPanel"));
        auto* l = new QVBoxLayout(m_popupFrame);
        l->setContentsMargins(0, 0, 0, 0);
        m_popupFrame->installEventFilter(this);
    }
    // Adding the panel to this layout takes it out of the ribbon, so the same strips serve both
    // places and there is no second copy to keep in step.
    m_popupFrame->layout()->addWidget(m_panel);
    m_panel->show();
    // QRect's bottom is the last row inside it: a tab row at 0 with height 28 has bottom 27, and
    // the pop-up starts at 28.
    const QPoint at = mapToGlobal(QPoint(0, m_tabRowFrame->geometry().bottom() + 1));
    m_popupFrame->setGeometry(QRect(at, QSize(width(), m_panel->sizeHint().height())));
    m_popupFrame->show();
    // Has to follow show, since refresh counts the panel only when the pop-up is visible.
    refresh();
}

void Ribbon::restorePanel()
{
    auto* v = static_cast<QVBoxLayout*>(layout());
    if (m_panel->parentWidget() != this) {
        m_panel->setParent(this);
        // Added at the end of the layout, which is its old place below the tab row.
        v->addWidget(m_panel);
    }
    // Changing the parent hides a widget, so the visibility is set after the move.
    m_panel->setVisible(!m_minimized);
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    // The frame is still in the middle of hiding here; the panel is moved out of it on a later
    // turn of the event loop.
    if (watched == m_popupFrame && event->type() == QEvent::Hide)
        QTimer::singleShot(0, this, &Ribbon::restorePanel);
    return QWidget::eventFilter(watched, event);
}

void Ribbon::paintEvent(QPaintEvent*)
{
    // A widget with its own paintEvent has to draw this primitive for style sheet backgrounds and
    // borders to appear.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

} // namespace kalvor::ui
