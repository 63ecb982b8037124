// A long working day, then "Iesire", as each of the demo's accounts: the
// program started on the demo as it starts itself, the login typed, every
// window of the ribbon the account may open opened and closed, and the
// program's own way out. Nothing is left beside the databases: neither a lock
// file nor a log of any file a window opened; and no box of the walk speaks
// the run-time's English.
#include "app/ribbonCommands.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "platform/db/engine.h"
#include "platform/ui/ribboncontrol.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QDirIterator>
#include <QMdiArea>
#include <QTimer>

namespace kalvor::test {
namespace {

QStringList LockAndLogFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QStringLiteral(".ldb")) || p.endsWith(QStringLiteral("-wal")) ||
            p.endsWith(QStringLiteral("-shm")) || p.endsWith(QStringLiteral("-journal")))
            out << QDir(folder).relativeFilePath(p);
    }
    out.sort();
    return out;
}

struct Account {
    const char* user;
    const char* password;
    bool printsRequests; // holds the request register (M24), whose list it prints
};

void PrintTo(const Account& a, std::ostream* os)
{
    *os << a.user;
}

class ProgramExit : public DemoEnvironment, public ::testing::WithParamInterface<Account> {};

TEST_P(ProgramExit, IesireAfterEveryRibbonWindowLeavesNoLockOrLogFileAndNoEnglishBox)
{
    MessageRecorder boxes; // every box answered with its default button
    ui::TaskDialogRecorder dialogs;
    frmMDI* main = StartAndLogIn(GetParam().user, GetParam().password);
    ASSERT_NE(main, nullptr);

    // Every window twice, each closed again before the next.
    int opened = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const CommandEntry& c : CommandTable()) {
            if (c.action != CommandAction::OpenForm || !c.form) continue;
            ui::RibbonControl* control = main->RibbonBar()->findControl(c.id);
            if (!control || !control->isEnabled()) continue;
            SCOPED_TRACE(c.formName);
            control->trigger();
            Flush();
            ++opened;
            main->mdiArea()->closeAllSubWindows();
            Flush();
        }
    }
    if (QByteArray(GetParam().user) == "admin") {
        EXPECT_GE(opened, 80);
    }

    // The request register's yearly list, printed from its selection: the
    // shared report keeps its rows after the register closed.
    ASSERT_EQ(main->RibbonBar()->findControl(30042)->isEnabled(), GetParam().printsRequests);
    if (GetParam().printsRequests) {
        main->RibbonBar()->findControl(30042)->trigger();
        Flush();
        auto* requests = ui::ExistingForm<disconnections::frmDebransari>();
        ASSERT_NE(requests, nullptr);
        ASSERT_TRUE(ClickToolButton(requests->ctToolBar2, 1));
        Flush();
        auto* year = ui::ExistingForm<disconnections::frmSelectDebransari>();
        ASSERT_NE(year, nullptr);
        QTest::mouseClick(year->cmdOK, Qt::LeftButton);
        Flush();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }

    EXPECT_FALSE(LockAndLogFiles(folder().path()).isEmpty()); // the start-up's own, while running

    // "Iesire" ends the program's event loop; the program then returns from main.
    QTimer::singleShot(0, main, [main] { main->RibbonBar()->findControl(4001)->trigger(); });
    QApplication::exec();
    Flush();
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(LockAndLogFiles(folder().path()), QStringList());
    EXPECT_TRUE(db::DBEngine::Databases().isEmpty());
    EXPECT_EQ(EnglishBoxes(BoxesShown(boxes, dialogs)), QStringList());
    ui::SetErrorReporter({});
}

// The demo's seven accounts (demo/users.cpp), each with the rights of its office.
INSTANTIATE_TEST_SUITE_P(EveryAccount, ProgramExit,
                         ::testing::Values(Account{"admin", "kalvor", true}, Account{"facturare", "factura", false},
                                           Account{"incasari", "chitanta", false}, Account{"dispecer", "avarii", true},
                                           Account{"secretariat", "registru", false},
                                           Account{"personal", "angajat", false},
                                           Account{"vizitator", "vizitator", false}),
                         [](const ::testing::TestParamInfo<Account>& info) { return std::string(info.param.user); });

} // namespace
} // namespace kalvor::test
