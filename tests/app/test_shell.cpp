/*
 * Exercises the about box, the calendar, the splash window and the check for another running copy.
 * Forms are shared objects: SharedForm hands one out and ExistingForm looks it up, giving null
 * once it is deleted. Closing is therefore followed by event processing, and by a flush of
 * deferred deletions before a test expects null. The last two tests work as a pair: the first
 * starts this program again to run the second.
 */
#include "app/frmAbout.h"
#include "app/frmSPlash.h"
#include "app/modMain.h"
#include "platform/ui/mdihost.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvor;

TEST(Shell, AboutBoxAndCalendarAreChildWindowsThatEscCloses)
{
    ui::MdiHost host;
    host.resize(1200, 800);
    host.show();
    auto* module = new QWidget;
    host.RunForm(module);

    ui::SharedForm<frmAbout>()->Run();
    frmAbout* about = ui::ExistingForm<frmAbout>();
    EXPECT_EQ(about->windowTitle(), "Despre Kalvor");
    EXPECT_EQ(about->lblAppFull->text(), "Orvandel");
    EXPECT_EQ(about->lblAppVersion->text(), "16.4.1");
    EXPECT_EQ(host.subWindowOf(about)->size(), QSize(488, 332));
    // While the about box is open the module's window is disabled; closing the box must enable it
    // again.
    EXPECT_FALSE(host.subWindowOf(module)->isEnabled());
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(host.subWindowOf(module)->isEnabled());

    frmCalendar* cal = ui::SharedForm<frmCalendar>();
    cal->Run();
    EXPECT_EQ(cal->ctDate1->selectedDate(), QDate::currentDate());
    cal->ctDate1->setFocus();
    // Sent to whichever widget took the focus, since the calendar may pass it on to a child.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::ExistingForm<frmCalendar>(), nullptr);
    EXPECT_TRUE(host.subWindowOf(module)->isEnabled());
    host.mdiArea()->closeAllSubWindows();
}

TEST(Shell, SplashLines)
{
    frmSPlash* s = ShowSplash();
    EXPECT_EQ(s->lblAppName->text(), "Kalvor");
    EXPECT_EQ(s->lblAppVersion->text(), "16.4.1");
    s->AfiseazaInfo("... conectez bazele de date ...");
    EXPECT_EQ(SplashWindow()->lblInformatii->text(), "... conectez bazele de date ...");
    CloseSplash();
    // Delivers the pending deletion, without which the window could still be found.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SplashWindow(), nullptr);
}

// A second copy on the same program folder is refused; another folder runs.
TEST(Shell, OneCopyPerProgramFolder)
{
    test::ProgramFolderFixture pf;
    EXPECT_FALSE(IsAlreadyRunning());
    EXPECT_FALSE(IsAlreadyRunning()); // the holder itself is not "another"
    // Keeps a child process from starting children of its own.
    if (qEnvironmentVariableIsSet("KALVOR_SINGLE_CHILD")) return;
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KALVOR_SINGLE_CHILD", "1");
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Shell.SecondCopyProbe"});
    ASSERT_TRUE(other.waitForFinished(10000));
    // The child's exit code is 0 when its probe passed; otherwise its output explains the failure
    // here.
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().constData();
}

// Run only by the test above, in a second process on the same folder.
TEST(Shell, SecondCopyProbe)
{
    if (!qEnvironmentVariableIsSet("KALVOR_SINGLE_CHILD")) GTEST_SKIP() << "helper of OneCopyPerProgramFolder";
    EXPECT_TRUE(IsAlreadyRunning());
}
