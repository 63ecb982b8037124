// Command 10041 opens the contract register for a user holding M8 while the
// main server is online, and stays disabled otherwise.
#include "app/modules.h"
#include "documents/frmContracte.h"
#include "platform/sys/msgbox.h"
#include "tests/app/ribbonfixture.h"

#include <gtest/gtest.h>

using namespace kalvor;

TEST(DocumentsRibbon, ContractsFollowTheRightAndTheMainServer)
{
    RegisterModules();
    ASSERT_NE(FindCommand(10041)->form, nullptr);
    test::RibbonWindow w;
    // The program folder holds no database: the register's opening error is told in a box.
    MessageRecorder boxes;
    w.host.show();
    ui::RibbonControl* command = w.control(10041);
    auto open = [&w]() -> documents::frmContracte* {
        for (QWidget* f : w.host.childForms())
            if (auto* s = dynamic_cast<documents::frmContracte*>(f)) return s;
        return nullptr;
    };
    struct Case {
        const char* who;
        Variant m8;
        bool sqlOnline;
        bool enabled;
    };
    const Case cases[] = {
        {"incasari (no M8)", Variant::Null(), true, false},
        {"facturare, main server offline", Variant(true), false, false},
        {"facturare", Variant(true), true, true},
    };
    for (const Case& c : cases) {
        w.rights.values = {{8, c.m8}};
        w.commands->setOnlineFlags({c.sqlOnline, true});
        w.ribbon->refresh();
        EXPECT_EQ(command->isEnabled(), c.enabled) << c.who;
        w.commands->ExecuteRibbonCommand(command);
        QApplication::processEvents();
        EXPECT_EQ(open() != nullptr, c.enabled) << c.who;
    }
    documents::frmContracte* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Contracte abonati"));
    form->close();
    SetCommandForm(10041, nullptr);
}
