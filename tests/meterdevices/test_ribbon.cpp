// Command 20022 opens the connections register for a user holding M3 while
// the main server is online; it is built disabled and follows the right
// and the server from the first update on.
#include "app/modules.h"
#include "meterdevices/frmCitiri.h"
#include "meterdevices/frmKet.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbongroup.h"
#include "tests/app/ribbonfixture.h"

#include <gtest/gtest.h>

using namespace kalvor;

TEST(MeterDevicesRibbon, RegisterFollowsTheRightAndTheMainServer)
{
    RegisterModules();
    ASSERT_NE(FindCommand(20022)->form, nullptr);
    MessageRecorder boxes; // the register finds no database here
    test::RibbonWindow w;
    w.host.show();
    ui::RibbonControl* command = w.control(20022);
    EXPECT_FALSE(command->isEnabled()) << "built disabled";
    // The commands of the tab in view are the ones updated.
    for (ui::RibbonTab* t : w.ribbon->tabs())
        for (ui::RibbonGroup* g : t->groups())
            if (g->controls().contains(command)) w.ribbon->setCurrentTab(t);
    auto open = [&w]() -> meterdevices::frmKet* {
        for (QWidget* f : w.host.childForms())
            if (auto* s = dynamic_cast<meterdevices::frmKet*>(f)) return s;
        return nullptr;
    };

    struct Case {
        const char* who;
        Variant m3;
        bool sqlOnline;
        bool enabled;
    };
    const Case cases[] = {
        {"incasari (no M3)", Variant::Null(), true, false},
        {"dispecer, main server offline", Variant(true), false, false},
        {"dispecer", Variant(true), true, true},
    };
    for (const Case& c : cases) {
        w.rights.values = {{3, c.m3}};
        w.commands->setOnlineFlags({c.sqlOnline, true});
        w.ribbon->refresh();
        EXPECT_EQ(command->isEnabled(), c.enabled) << c.who;
        w.commands->ExecuteRibbonCommand(command);
        QApplication::processEvents();
        EXPECT_EQ(open() != nullptr, c.enabled) << c.who;
    }
    meterdevices::frmKet* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Evidenta bransamente si operatiuni contorizare"));
    form->close();
    SetCommandForm(20022, nullptr);
}

TEST(MeterDevicesRibbon, ReadingsFollowTheRightAndTheMainServer)
{
    RegisterModules();
    ASSERT_NE(FindCommand(20021)->form, nullptr);
    MessageRecorder boxes;
    test::RibbonWindow w;
    w.host.show();
    ui::RibbonControl* command = w.control(20021);
    for (ui::RibbonTab* t : w.ribbon->tabs())
        for (ui::RibbonGroup* g : t->groups())
            if (g->controls().contains(command)) w.ribbon->setCurrentTab(t);
    auto open = [&w]() -> meterdevices::frmCitiri* {
        for (QWidget* f : w.host.childForms())
            if (auto* s = dynamic_cast<meterdevices::frmCitiri*>(f)) return s;
        return nullptr;
    };
    const struct {
        const char* who;
        Variant m3;
        bool sqlOnline;
        bool enabled;
    } cases[] = {
        {"incasari (no M3)", Variant::Null(), true, false},
        {"facturare, main server down", Variant(true), false, false},
        {"facturare", Variant(true), true, true},
    };
    for (const auto& c : cases) {
        w.rights.values = {{3, c.m3}};
        w.commands->setOnlineFlags({c.sqlOnline, true});
        w.ribbon->refresh();
        EXPECT_EQ(command->isEnabled(), c.enabled) << c.who;
        w.commands->ExecuteRibbonCommand(command);
        QApplication::processEvents();
        EXPECT_EQ(open() != nullptr, c.enabled) << c.who;
    }
    meterdevices::frmCitiri* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Citiri contori Luxterm"));
    form->close();
    SetCommandForm(20021, nullptr);
}
