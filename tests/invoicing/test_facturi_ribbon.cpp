// Command 10023 opens the invoice look-up for a user holding M1 while the
// second server is online, and stays disabled otherwise.
#include "app/modules.h"
#include "invoicing/frmFacturi.h"
#include "tests/app/ribbonfixture.h"

#include <gtest/gtest.h>

using namespace kalvor;

// One window serves the three cases in turn, and the form is not closed between them. The refused
// cases therefore come first: a form left open by an allowed case would make a later check for no
// form fail.
TEST(InvoicingRibbon, CommandFollowsTheRightAndTheSecondServer)
{
    RegisterModules();
    ASSERT_NE(FindCommand(10023)->form, nullptr);
    test::RibbonWindow w;
    w.host.show();
    ui::RibbonControl* command = w.control(10023);
    auto open = [&w]() -> invoicing::frmFacturi* {
        for (QWidget* f : w.host.childForms())
            if (auto* s = dynamic_cast<invoicing::frmFacturi*>(f)) return s;
        return nullptr;
    };

    struct Case {
        const char* who;
        Variant m1;
        bool dbfOnline;
        bool enabled;
    };
    const Case cases[] = {
        {"vizitator (no rights)", Variant::Null(), true, false},
        {"facturare, second server offline", Variant(true), false, false},
        {"facturare", Variant(true), true, true},
    };
    for (const Case& c : cases) {
        w.rights.values = {{1, c.m1}};
        w.commands->setOnlineFlags({true, c.dbfOnline});
        w.ribbon->refresh();
        EXPECT_EQ(command->isEnabled(), c.enabled) << c.who;
        // The command is run even while its button is disabled, so the test covers the refusal to
        // open as well as the button's state.
        w.commands->ExecuteRibbonCommand(command);
        QApplication::processEvents();
        EXPECT_EQ(open() != nullptr, c.enabled) << c.who;
    }
    invoicing::frmFacturi* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Facturi abonati"));
    form->close();
    // The form entry lives outside the window built here, so it is cleared before the test ends.
    SetCommandForm(10023, nullptr);
}
