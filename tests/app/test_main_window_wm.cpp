// The main window at its default size under a real window manager: its work
// area holds the program's largest child windows whole.
#include "app/frmMDI.h"
#include "platform/ui/kalvorform.h"
#include "tests/app/usersfixture.h"
#include "tests/common/xsession.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvor;
using test::XSession;

namespace {

// An empty form with just a title and a size, so the fit is tested without the real windows'
// contents or data.
struct Sized : ui::KalvorForm {
    Sized(const QString& name, int w, int h) : KalvorForm(w, h) { setWindowTitle(name); }
};

TEST(MainWindowSize, WorkAreaHoldsTheLargestWindows)
{
    KALVOR_NEED_X_SESSION();
    test::UsersFixture f({{"", "", {}}});
    QDir().mkpath(f.file("Resurse"));
    QFile::copy(QStringLiteral(KALVOR_RIBBON_ICONS), f.file("Resurse/Kalvor.rcc"));
    auto* main = new frmMDI;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    XSession::settle();
    // Taken only once the window is active and settled, since the window manager may still resize
    // it. The frames' geometry is in this viewport's coordinates, so the two compare directly.
    const QRect area = main->mdiArea()->viewport()->rect();
    // The balances, coefficients and meter history windows, in twips.
    const struct {
        // At 96 dpi a pixel is 15 twips: 16995 x 9165 is 1133 x 611 pixels. The first entry is the
        // widest and the second the tallest.
        const char* name;
        int w, h;
    } windows[] = {{"frmSoldAnalitic", 16995, 9165}, {"frmCoeficienti", 16500, 9825}, {"frmIstoricContor", 13020, 8595}};
    for (const auto& w : windows) {
        auto* form = new Sized(QString::fromLatin1(w.name), w.w, w.h);
        form->Run();
        XSession::settle(50);
        QMdiSubWindow* frame = main->subWindowOf(form);
        // Stops the test here, because the next line dereferences the frame.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(area.contains(frame->geometry())) << w.name << " in " << area.width() << "x" << area.height();
        // Closed before the next one opens, so the windows are measured one at a time.
        form->close();
        XSession::settle(50);
    }
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    main->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/main_window_default.png"));
    main->close();
    delete main;
}

} // namespace
