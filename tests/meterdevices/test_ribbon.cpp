// Commands 20021 (the readings window) and 20022 (the connections register)
// open for a user holding M3 while the main server is online, and stay
// disabled otherwise; 20022 is built disabled and follows from the first
// update on.
#include "app/modules.h"
#include "meterdevices/frmCitiri.h"
#include "meterdevices/frmKet.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbongroup.h"
#include "tests/app/ribbonfixture.h"

#include <gtest/gtest.h>

using namespace kalvor;

TEST(MeterDevicesRibbon, CommandsFollowTheRightAndTheMainServer)
{
    RegisterModules();
    const struct {
        int id;
        const char* user; // holding M3
        const char* title;
        bool builtDisabled;
    } commands[] = {
        {20021, "facturare", "Citiri contori Luxterm", false},
        {20022, "dispecer", "Evidenta bransamente si operatiuni contorizare", true},
    };
    for (const auto& cmd : commands) {
        SCOPED_TRACE(cmd.id);
        ASSERT_NE(FindCommand(cmd.id)->form, nullptr);
        MessageRecorder boxes; // the windows find no database here
        test::RibbonWindow w;
        w.host.show();
        ui::RibbonControl* command = w.control(cmd.id);
        if (cmd.builtDisabled) {
            EXPECT_FALSE(command->isEnabled()) << "built disabled";
        }
        // The commands of the tab in view are the ones updated.
        for (ui::RibbonTab* t : w.ribbon->tabs())
            for (ui::RibbonGroup* g : t->groups())
                if (g->controls().contains(command)) w.ribbon->setCurrentTab(t);
        auto open = [&w, &cmd]() -> ui::KalvorForm* {
            for (QWidget* f : w.host.childForms())
                if (f->windowTitle() == QString::fromLatin1(cmd.title)) return qobject_cast<ui::KalvorForm*>(f);
            return nullptr;
        };
        const struct {
            std::string who;
            Variant m3;
            bool sqlOnline;
            bool enabled;
        } cases[] = {
            {"incasari (no M3)", Variant::Null(), true, false},
            {std::string(cmd.user) + ", main server offline", Variant(true), false, false},
            {cmd.user, Variant(true), true, true},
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
        if (ui::KalvorForm* form = open()) form->close();
    }
    SetCommandForm(20021, nullptr);
    SetCommandForm(20022, nullptr);
}
