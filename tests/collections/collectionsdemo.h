// The collections windows on the demo environment: one program folder for a
// suite, its links made and the local database open, and the check every
// window's ribbon command shares (its right and the second server).
#pragma once

#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "tests/app/ribbonfixture.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QApplication>

namespace kalvor::collections
{
void Register();
}

namespace kalvor::test
{

class CollectionsOnDemo : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        startUp().Close();
        LocalDb = openLocal();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        LocalDb.Close();
        LocalDb = db::Database();
    }

    // The command opens its window for "incasari" with the second server up,
    // and is disabled for "vizitator" or with that server offline.
    template <class Form> static void ExpectCommandFollowsRightAndServer(int command)
    {
        collections::Register();
        ASSERT_NE(FindCommand(command)->form, nullptr);
        struct Case {
            const char* user;
            const char* password;
            bool dbfOnline;
            bool enabled;
        };
        const Case cases[] = {
            {"incasari", "chitanta", true, true},
            {"vizitator", "vizitator", true, false},
            {"incasari", "chitanta", false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.user);
            CurrentUserName = QString::fromLatin1(c.user);
            CurrentUserPassword = QString::fromLatin1(c.password);
            RibbonWindow w;
            w.commands->setRightsLookup([](int n) { return UserRight(n); });
            w.commands->setOnlineFlags({true, c.dbfOnline});
            w.host.show();
            w.ribbon->refresh();
            ui::RibbonControl* control = w.control(command);
            EXPECT_EQ(control->isEnabled(), c.enabled);
            w.commands->ExecuteRibbonCommand(control);
            Form* form = nullptr;
            for (QWidget* f : w.host.childForms())
                if (auto* found = dynamic_cast<Form*>(f)) form = found;
            EXPECT_EQ(form != nullptr, c.enabled);
            if (form) form->close();
            QApplication::processEvents();
        }
        SetCommandForm(command, nullptr);
        CurrentUserName.clear();
        CurrentUserPassword.clear();
    }

    // The rows of a statement on the local database, every value as text.
    static QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> out;
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList r;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                r << CStr(rs.Fields()[i].Value());
            out << r;
        }
        return out;
    }

    MessageRecorder boxes;
};

} // namespace kalvor::test
