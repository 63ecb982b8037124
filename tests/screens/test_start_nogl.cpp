// The program on a platform that cannot draw OpenGL (offscreen, minimal, a
// VNC server): started on the demo as its main starts it, the browser's
// application prepared first; the main window and the login painted, the
// administrator logged in by typing, and the two map windows drawing their
// pages inside the main window.
#include "app/frmPaneInfo.h"
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/frmNomenclator.h"
#include "platform/db/recordset.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribboncontrol.h"
#include "platform/ui/toolbar.h"
#include "platform/web/webview.h"
#include "technical/frmLocalizare.h"
#include "tests/common/runtests.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kalvor::test {
namespace {

class WithoutOpenGL : public DemoEnvironment {};

// A picture's path in the gallery, named for the platform it was drawn on.
QString Gallery(const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    return QStringLiteral(KALVOR_GALLERY_DIR "/%1_%2.png").arg(name, QGuiApplication::platformName());
}

// The main window with the login over it, then logged in: each painted.
TEST_F(WithoutOpenGL, TheMainWindowAndTheLoginShowAndTheAdministratorLogsIn)
{
    MessageRecorder boxes;
    ui::TaskDialogRecorder dialogs;
    ui::SetErrorReporter(&ShowErrorReport);
    report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
    report::SetPreviewHost(&report::ShowInMainWindow);
    RegisterModules();
    ASSERT_TRUE(RunStartup());
    frmMDI* main = MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QTest::qWait(100); // the window's first frames reach the screen
    frmLogin* login = ui::ExistingForm<frmLogin>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    ASSERT_NE(main->subWindowOf(login), nullptr);
    main->grab().save(Gallery(QStringLiteral("frmMDI_frmLogin")));

    login->txtUserName->setFocus();
    QTest::keyClicks(login->txtUserName, QStringLiteral("admin"));
    login->txtPassword->setFocus();
    QTest::keyClicks(login->txtPassword, QStringLiteral("kalvor"));
    QTest::keyClick(login->txtPassword, Qt::Key_Return);
    Flush();
    QTest::qWait(100);
    EXPECT_EQ(CurrentUserName, QStringLiteral("admin"));
    EXPECT_EQ(ui::ExistingForm<frmLogin>(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    main->grab().save(Gallery(QStringLiteral("frmMDI")));
    EXPECT_EQ(BoxesShown(boxes, dialogs).size(), 0);
    main->close();
    Flush();
}

// Clicks a toolbar's button as a user does.
void Press(ui::ToolBar* bar, int position)
{
    QTest::mouseClick(bar->widgetForAction(bar->Button(position)), Qt::LeftButton);
    Flush();
}

// The page loaded in the view and drawn: its markers, and a capture that
// shows them (the pins' blue), saved to the gallery.
int DrawnMarkers(web::WebView* view, const QString& picture)
{
    const bool ready = QTest::qWaitFor(
        [&] { return view->IsLoaded() && view->CallScript(QStringLiteral("kalvorMap.ready()")).toBool(); }, 30000);
    if (!ready) return -1;
    QTest::qWait(300);
    const QImage shot = view->Capture();
    int pin = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - 0x1F) < 12 && qAbs(c.green() - 0x6F) < 12 && qAbs(c.blue() - 0xB2) < 12) ++pin;
        }
    EXPECT_GT(pin, 50) << picture.toStdString();
    shot.save(Gallery(picture));
    return view->CallScript(QStringLiteral("kalvorMap.markers()")).toInt();
}

// Both maps inside the main window, opened as a user opens them: the network
// map from the ribbon and the master-data browser's from the pane, for a
// plant with a position. Each page loads and draws its markers without
// OpenGL, in the same main window.
TEST_F(WithoutOpenGL, TheMapWindowsDrawTheirPagesInTheMainWindow)
{
    MessageRecorder boxes;
    ui::TaskDialogRecorder dialogs;
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    const WId window = main->winId();
    db::Recordset placed = SqlDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 Denumire FROM nomptct WHERE latlng IS NOT NULL ORDER BY cod"), db::dbOpenSnapshot);
    ASSERT_FALSE(placed.IsEOF());
    const QString plant = CStr(placed(0).Value()).trimmed();
    placed.Close();

    main->RibbonBar()->findControl(30021)->trigger();
    Flush();
    auto* network = ui::ExistingForm<technical::frmLocalizare>();
    ASSERT_NE(network, nullptr);
    network->txtFind->setFocus();
    QTest::keyClicks(network->txtFind, plant);
    Press(network->ctToolBar1, technical::frmLocalizare::btnBlocuri);
    EXPECT_GT(DrawnMarkers(network->SBrowser1, QStringLiteral("frmLocalizare")), 1);
    main->grab().save(Gallery(QStringLiteral("frmMDI_frmLocalizare")));
    network->close();
    Flush();

    main->paneForm()->btnUtil[0]->click(); // "Nomenclatoare"
    Flush();
    auto* browser = ui::ExistingForm<masterdata::frmNomenclator>();
    ASSERT_NE(browser, nullptr);
    Press(browser->ctToolBar1, masterdata::nomPTCT + 1);
    browser->txtFind->setFocus();
    QTest::keyClicks(browser->txtFind, plant);
    Flush();
    Press(browser->ctToolBar2, masterdata::btnLocalizare);
    auto* map = ui::ExistingForm<masterdata::frmGPSWebKit>();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(main->subWindowOf(map), nullptr);
    EXPECT_GT(DrawnMarkers(map->SBrowser1, QStringLiteral("frmGPSWebKit")), 1);
    map->close();
    browser->close();
    Flush();

    EXPECT_EQ(main->winId(), window);
    EXPECT_EQ(BoxesShown(boxes, dialogs).size(), 0);
    main->close();
    Flush();
}

} // namespace
} // namespace kalvor::test

// As the program's main: the browser's settings before the application.
int main(int argc, char** argv)
{
    if (kalvor::test::OnlyListing(&argc, argv)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::web::PrepareApplication();
    kalvor::ui::GuardedApplication app(argc, argv);
    kalvor::ui::UseProgramFont();
    kalvor::MessageRecorder quiet; // no box may wait for a user
    const int failed = kalvor::test::RunAllTests();
    kalvor::CloseProgramDatabases();
    return failed;
}
