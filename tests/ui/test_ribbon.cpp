/*
 * Drives a ribbon in a real window and checks which requests it sends and in what order. Controls
 * are built first; then a click, key, refresh or tab change makes the ribbon emit its signals, and
 * the bench's handlers write them to the log that the first two tests compare. The update handler
 * also answers by switching the control on or off, so whether a command runs is settled between
 * its update and its execute request. The last test leaves the log aside and checks the checked
 * state shared by an action and the controls of its id.
 */
#include "platform/ui/ribbon.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

using namespace kalvor::ui;

namespace {
// A ribbon in a window, with a log of the requests it sends. Commands whose
// id is in `disabled` are switched off by every update request.
struct Bench {
    QMainWindow window;
    Ribbon* ribbon;
    QStringList log;
    std::set<int> disabled;

    Bench()
    {
        ribbon = new Ribbon("The Ribbon", &window);
        // The logs are mostly compared as whole lists, so a periodic update request landing
        // between two steps would break them.
        ribbon->setUpdateInterval(0);
        window.setMenuWidget(ribbon);
        QObject::connect(ribbon, &Ribbon::updateRequested, [this](RibbonControl* c) {
            log << QStringLiteral("update %1").arg(c->id());
            // An id that has left the set is switched on again at its next update request, not
            // before.
            c->setEnabled(!disabled.count(c->id()));
        });
        QObject::connect(ribbon, &Ribbon::executeRequested,
                         [this](RibbonControl* c) { log << QStringLiteral("execute %1").arg(c->id()); });
    }
};
} // namespace

TEST(Ribbon, AClickOrAKeyRunsACommandOnlyWhileItsUpdateLetsIt)
{
    Bench b;
    RibbonTab* tab = b.ribbon->insertTab(0, "Facturare", 100);
    RibbonGroup* g = tab->addGroup("Incasari", 1001);
    RibbonControl* open = g->addControl(RibbonControl::Button, 11, "Deschis");
    RibbonControl* closed = g->addControl(RibbonControl::Button, 12, "Inchis");
    b.ribbon->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_K), 12);
    b.ribbon->addKeyBinding(QKeySequence(Qt::Key_F1), 4000); // no control of its own
    b.window.show();
    QApplication::setActiveWindow(&b.window);
    // Qt matches window shortcuts only in the active window, so the key steps below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b.window));

    b.ribbon->buttonOf(open)->click();
    // The log has not been cleared since the bench was built, so this also shows that adding
    // controls and showing the window sent no request.
    EXPECT_EQ(b.log, QStringList({"update 11", "execute 11"}));

    // Enabled when clicked, refused by the update that comes first.
    b.log.clear();
    b.disabled = {12};
    closed->trigger();
    EXPECT_EQ(b.log, QStringList({"update 12"}));
    EXPECT_FALSE(closed->isEnabled());

    b.log.clear();
    QTest::keyClick(&b.window, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&b.window, Qt::Key_F1);
    EXPECT_EQ(b.log, QStringList({"update 12", "update 4000", "execute 4000"}));
    b.disabled.clear();
    b.log.clear();
    QTest::keyClick(&b.window, Qt::Key_K, Qt::ControlModifier);
    // The control was still switched off from the step before. The key must ask for the update
    // even then, or the command could never come back.
    EXPECT_EQ(b.log, QStringList({"update 12", "execute 12"}));
}

TEST(Ribbon, RefreshAsksForTheCommandsThatShow)
{
    Bench b;
    RibbonControl* styles = b.ribbon->addTabRowControl(RibbonControl::Popup, 0, "Stiluri");
    styles->addControl(RibbonControl::Button, 2890, "Office 2007");
    b.ribbon->addTabRowControl(RibbonControl::Button, 300, "Minimizeaza Ribbonul");
    b.ribbon->addQuickAccessControl(RibbonControl::Button, 40021, "Despre");
    b.ribbon->insertTab(0, "A", 100)->addGroup("G", 1)->addControl(RibbonControl::Button, 11, "a");
    b.ribbon->insertTab(1, "B", 200)->addGroup("H", 2)->addControl(RibbonControl::Button, 21, "b");
    b.ribbon->insertTab(2, "Juridic", 500)->setTabVisible(false);
    EXPECT_FALSE(b.ribbon->tabBar()->isTabVisible(2));

    b.log.clear();
    b.ribbon->refresh();
    // Quick access comes first, then the tab row, then the current tab, whatever the order they
    // were added in. Left out are 2890, inside a closed pop-up, and 21, on a tab that is not
    // current.
    EXPECT_EQ(b.log, QStringList({"update 40021", "update 0", "update 300", "update 11"}));

    b.log.clear();
    b.ribbon->setCurrentTab(b.ribbon->tabById(200)); // a tab change refreshes
    EXPECT_TRUE(b.log.contains("update 21"));
    EXPECT_FALSE(b.log.contains("update 11"));

    b.ribbon->setMinimized(true);
    b.log.clear();
    b.ribbon->refresh();
    // Minimized, the ribbon shows no groups, so the current tab's 21 is not asked for.
    EXPECT_EQ(b.log, QStringList({"update 40021", "update 0", "update 300"}));

    // A pop-up's items are asked for when it opens.
    b.log.clear();
    Q_EMIT styles->menu()->aboutToShow();
    EXPECT_EQ(b.log, QStringList({"update 2890"}));
}

TEST(Ribbon, ActionListMarksEveryControlOfItsId)
{
    Bench b;
    RibbonControl* inMenu = b.ribbon->addTabRowControl(RibbonControl::Popup, 0, "Stiluri")
                                ->addControl(RibbonControl::Button, 2890, "Office 2007");
    b.ribbon->addAction(2890, "Office 2007 Blue", "Office 2007 Blue", "Office 2007 Blue", "Themes");
    // One control of this id was added before the action and this one after it; the mark must
    // reach both.
    RibbonControl* onTab = b.ribbon->insertTab(0, "A", 1)->addGroup("G", 1)->addControl(RibbonControl::Button, 2890, "x");
    b.ribbon->setActionChecked(2890, true);
    EXPECT_TRUE(inMenu->isChecked());
    EXPECT_TRUE(onTab->isChecked());
    EXPECT_TRUE(b.ribbon->action(2890)->checked);
    EXPECT_EQ(b.ribbon->action(2890)->category, "Themes");
    b.ribbon->setActionChecked(2890, false);
    EXPECT_FALSE(inMenu->isChecked());
    // The action shares the id but does not count as a control.
    EXPECT_EQ(b.ribbon->findControls(2890).size(), 2);
}
