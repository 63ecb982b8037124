// A long working day, then "Iesire": the program started on the demo as it
// starts itself, every window of the ribbon opened and closed, and the
// program's own way out. Nothing is left beside the databases: neither a lock
// file nor a log of any file a window opened.
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "platform/db/engine.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribboncontrol.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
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

void Flush()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ProgramExit : public DemoEnvironment {};

TEST_F(ProgramExit, IesireAfterEveryRibbonWindowLeavesNoLockOrLogFile)
{
    MessageRecorder boxes; // every box answered with its default button
    report::SetPreviewHost(&report::ShowInMainWindow);
    RegisterModules();
    ASSERT_TRUE(RunStartup());
    frmMDI* main = MainWindow();
    ASSERT_NE(main, nullptr);
    frmLogin* login = ui::ExistingForm<frmLogin>();
    ASSERT_NE(login, nullptr);
    login->txtUserName->setFocus();
    QTest::keyClicks(login->txtUserName, QStringLiteral("admin"));
    login->txtPassword->setFocus();
    QTest::keyClicks(login->txtPassword, QStringLiteral("kalvor"));
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    Flush();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->RibbonBar()->refresh();
    Flush();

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
    EXPECT_GE(opened, 80);

    // The request register's yearly list, printed from its selection: the
    // shared report keeps its rows after the register closed.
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

    EXPECT_FALSE(LockAndLogFiles(folder().path()).isEmpty()); // the start-up's own, while running

    // "Iesire" ends the program's event loop; the program then returns from main.
    QTimer::singleShot(0, main, [main] { main->RibbonBar()->findControl(4001)->trigger(); });
    QApplication::exec();
    Flush();
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(LockAndLogFiles(folder().path()), QStringList());
    EXPECT_TRUE(db::DBEngine::Databases().isEmpty());
}

} // namespace
} // namespace kalvor::test
