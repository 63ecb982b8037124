// Commands 10041, 70011 and 10046 open the contract register, the document
// registry and the notice register for a user holding their right while
// their server is online, and stay disabled otherwise.
#include "app/modules.h"
#include "documents/frmContracte.h"
#include "documents/frmNotificari.h"
#include "documents/frmRegistratura.h"
#include "platform/sys/msgbox.h"
#include "tests/app/ribbonfixture.h"

#include <gtest/gtest.h>

using namespace kalvor;

namespace
{

// The command on its ribbon tab for a user without the right, one with it
// while its server (the main one, or the second) is offline, and one with it
// online; answers the window it opened (closed again).
template <class Form> void CheckCommand(int command, int right, int tab, const char* without, const char* with,
                                        const char* title, bool secondServer = false)
{
    RegisterModules();
    ASSERT_NE(FindCommand(command)->form, nullptr);
    test::RibbonWindow w;
    // The program folder holds no database: the window's opening error is told in a box.
    MessageRecorder boxes;
    w.host.show();
    w.ribbon->setCurrentTab(w.ribbon->tabById(tab)); // a refresh reaches the tab shown
    ui::RibbonControl* control = w.control(command);
    auto open = [&w]() -> Form* {
        for (QWidget* f : w.host.childForms())
            if (auto* s = dynamic_cast<Form*>(f)) return s;
        return nullptr;
    };
    struct Case {
        std::string who;
        Variant value;
        bool sqlOnline; // the command's server
        bool enabled;
    };
    const Case cases[] = {
        {without, Variant::Null(), true, false},
        {std::string(with) + (secondServer ? ", second server offline" : ", main server offline"), Variant(true),
         false, false},
        {with, Variant(true), true, true},
    };
    for (const Case& c : cases) {
        w.rights.values = {{right, c.value}};
        // The server named goes offline; the other stays online.
        const bool sql = secondServer || c.sqlOnline, dbf = !secondServer || c.sqlOnline;
        w.commands->setOnlineFlags({sql, dbf});
        w.ribbon->refresh();
        EXPECT_EQ(control->isEnabled(), c.enabled) << c.who;
        w.commands->ExecuteRibbonCommand(control);
        QApplication::processEvents();
        EXPECT_EQ(open() != nullptr, c.enabled) << c.who;
    }
    Form* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(title));
    form->close();
    SetCommandForm(command, nullptr);
}

} // namespace

TEST(DocumentsRibbon, ContractsFollowTheRightAndTheMainServer)
{
    CheckCommand<documents::frmContracte>(10041, 8, 100, "incasari (no M8)", "facturare", "Contracte abonati");
}

TEST(DocumentsRibbon, RegistryFollowsTheRightAndTheMainServer)
{
    CheckCommand<documents::frmRegistratura>(70011, 15, 700, "dispecer (no M15)", "secretariat",
                                             "Secretariat-Registratura");
}

TEST(DocumentsRibbon, NoticesFollowTheRightAndTheSecondServer)
{
    for (const char* user : {"facturare", "incasari"})
        CheckCommand<documents::frmNotificari>(10046, 1, 100, "vizitator (no M1)", user, "Notificari abonati", true);
}
