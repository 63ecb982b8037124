// The main window's ribbon keeps one height from the login on, whichever tab
// the user shows: the work area under it, and the windows in it, stay put.
#include "app/frmMDI.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbon.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"
#include "tests/screens/screensize.h"
#include "tests/screens/textfit.h"

#include <QMdiArea>
#include <QScreen>
#include <QTabBar>

namespace kalvor::test
{
namespace
{

// Where the ribbon and the work area stand in the main window.
struct Layout {
    QRect ribbon, area;
    bool operator==(const Layout&) const = default;
};

Layout LayoutOf(frmMDI* main)
{
    return {main->RibbonBar()->geometry(), main->mdiArea()->geometry()};
}

std::string Describe(const Layout& l)
{
    const auto rect = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("ribbon %1, work area %2").arg(rect(l.ribbon), rect(l.area)).toStdString();
}

class RibbonHeight : public DemoEnvironment, public ::testing::WithParamInterface<QSize>
{
};

// On a screen that holds the window at its designed size, where every tab's
// groups fit, and on a small one, where some tab's groups scroll: typed
// login, then every tab shown in turn, twice ("Tehnic" among them), each
// with its buttons' captions whole.
TEST_P(RibbonHeight, StaysTheSameAcrossTheLoginAndEveryTab)
{
    ASSERT_TRUE(SetScreenSize(GetParam()));
    frmMDI* main = StartToTheLogin();
    ASSERT_NE(main, nullptr);
    frmLogin* login = ui::ExistingForm<frmLogin>();
    const Layout before = LayoutOf(main);
    ASSERT_GT(before.ribbon.height(), 0);
    EXPECT_GE(before.area.top(), before.ribbon.bottom());

    LogInByTyping(main, login, QStringLiteral("admin"), QStringLiteral("kalvor"));
    ASSERT_EQ(CurrentUserName, QStringLiteral("admin"));
    EXPECT_EQ(LayoutOf(main), before) << "after the login: " << Describe(LayoutOf(main)) << "; before: "
                                      << Describe(before);

    QTabBar* bar = main->RibbonBar()->tabBar();
    bool technical = false;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QString tab = bar->tabText(i);
            technical = technical || tab == QStringLiteral("Tehnic");
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            Flush();
            ASSERT_EQ(bar->currentIndex(), i) << tab.toStdString();
            EXPECT_EQ(LayoutOf(main), before)
                << tab.toStdString() << " (pass " << pass + 1 << "): " << Describe(LayoutOf(main))
                << "; before the login: " << Describe(before);
            for (const Misfit& m : Misfits(main->RibbonBar()))
                ADD_FAILURE() << tab.toStdString() << ": " << m.line(QStringLiteral("Ribbon")).toStdString();
        }
    EXPECT_TRUE(technical) << "no tab \"Tehnic\"";
    LeaveByIesire(main);
}

INSTANTIATE_TEST_SUITE_P(Screens, RibbonHeight, ::testing::Values(QSize(1920, 1080), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& p) {
                             return QStringLiteral("%1x%2").arg(p.param.width()).arg(p.param.height()).toStdString();
                         });

} // namespace
} // namespace kalvor::test
