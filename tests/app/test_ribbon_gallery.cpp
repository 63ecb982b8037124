// Pictures of the splash window and of the main window's frame in each theme,
// for a person to look at (build/gallery/*.png); the check that every command
// shows an icon, and that the splash window's text stands out.
#include "app/frmAbout.h"
#include "app/frmSPlash.h"
#include "app/ribbonCommands.h"
#include "app/themes.h"
#include "tests/app/ribbonfixture.h"

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor;

namespace {
// Stands in for every module form, so the pictures show the ribbon as users
// with those modules will see it.
struct ModuleForm : ui::KalvorForm {
    ModuleForm() : KalvorForm(9000, 6000) { setWindowTitle(QStringLiteral("Modul")); }
};

struct AllModules {
    std::vector<std::pair<int, FormFactory>> saved;
    AllModules()
    {
        for (const CommandEntry& c : CommandTable())
            if (c.action == CommandAction::OpenForm && !c.form)
                saved.emplace_back(c.id, SetCommandForm(c.id, &FormOf<ModuleForm>));
    }
    ~AllModules()
    {
        for (auto& [id, f] : saved) SetCommandForm(id, f);
    }
};

// A drawing that does not parse renders as nothing at all.
bool Drawn(const QIcon& icon)
{
    const QImage img = icon.pixmap(32, 32).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0) return true;
    return false;
}

void Save(QWidget* w, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    w->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".png"));
}
} // namespace

// The splash window's light text on its own dark background: the label's
// text colour against the colour painted around it, as the user sees them.
TEST(RibbonGallery, SplashTextStandsOutOnItsBackground)
{
    frmSPlash* s = ShowSplash();
    s->AfiseazaInfo(QStringLiteral("... conectez bazele de date ..."));
    QApplication::processEvents();
    Save(s, QStringLiteral("splash"));
    const QImage shot = s->grab().toImage();
    auto luminance = [](QColor c) {
        auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    for (QLabel* l : {s->lblAppName, s->lblAppVersion, s->lblInformatii}) {
        const QColor text = l->palette().color(l->foregroundRole());
        // Beside the label's text: its left margin on the window.
        const QPoint at = l->geometry().topLeft() + QPoint(-6, l->height() / 2);
        const QColor ground = shot.pixelColor(at * shot.devicePixelRatio());
        const double a = luminance(text), b = luminance(ground);
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
            << l->objectName().toStdString() << " " << text.name().toStdString() << " on "
            << ground.name().toStdString();
    }
    CloseSplash();
    QApplication::processEvents();
}

TEST(RibbonGallery, EveryCommandShowsAnIcon)
{
    test::RibbonWindow w;
    for (ui::RibbonControl* c : w.ribbon->allControls()) {
        if (c->type() == ui::RibbonControl::Popup) continue;
        EXPECT_TRUE(Drawn(c->icon())) << c->id();
    }
    EXPECT_TRUE(Drawn(w.ribbon->icon(InfoPaneIcon)));
    EXPECT_TRUE(Drawn(w.ribbon->icon(ApplicationButtonIcon)));
    for (const char* name : {"pdf", "xls", "export", "masterdata", "calendar"})
        EXPECT_TRUE(Drawn(QIcon(QStringLiteral(":/kalvor/icons/%1.svg").arg(QLatin1String(name))))) << name;
}

TEST(RibbonGallery, MainWindowInEachTheme)
{
    AllModules modules;
    test::RibbonWindow w;
    QApplication::setWindowIcon(w.ribbon->icon(ApplicationButtonIcon));
    w.rights.values = {{1, true}, {3, true}, {8, true}, {10, true}, {12, true}, {15, true}, {16, true},
                       {17, true}, {20, true}, {22, true}, {24, true}};
    w.host.resize(1280, 900);
    w.host.move(300, 200); // away from the pointer, which rests at 0,0
    w.host.statusBar()->addWidget(new QLabel(QStringLiteral("STATIE-01 [192.168.1.20]")));
    w.host.show();
    QApplication::processEvents();
    w.ribbon->executeCommand(4002);
    ui::SharedForm<frmCalendar>()->Run();
    w.host.subWindowOf(ui::SharedForm<frmCalendar>())->move(420, 300);
    w.host.subWindowOf(ui::ExistingForm<frmAbout>())->move(40, 30);
    QApplication::processEvents();
    const struct {
        int id;
        const char* file;
    } shots[] = {{2896, "office2010"}, {2890, "office2007"}, {2894, "windows7"}};
    for (const auto& s : shots) {
        w.ribbon->executeCommand(s.id);
        w.ribbon->refresh();
        QApplication::processEvents();
        Save(&w.host, QStringLiteral("mainwindow-") + QString::fromLatin1(s.file));
    }
    for (int i = 1; i < w.ribbon->tabs().size(); ++i) {
        if (!w.ribbon->tabs()[i]->isTabVisible()) continue;
        w.ribbon->setCurrentTab(w.ribbon->tabs()[i]);
        QApplication::processEvents();
        Save(w.ribbon, QStringLiteral("tab-%1").arg(w.ribbon->tabs()[i]->id()));
    }
    w.ribbon->setCurrentTab(w.ribbon->tabs()[0]);
    w.host.resize(1280, 1024);
    QApplication::processEvents();
    Save(&w.host, QStringLiteral("mainwindow-tall"));
    w.ribbon->executeCommand(300);
    QApplication::processEvents();
    Save(&w.host, QStringLiteral("mainwindow-minimised"));
    // A tab pressed while minimised shows its groups over the work area.
    QTest::mouseClick(w.ribbon->tabBar(), Qt::LeftButton, {}, w.ribbon->tabBar()->tabRect(2).center());
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("RibbonPopupPanel") && top->isVisible()) {
            Save(top, QStringLiteral("minimised-tab-popup"));
            top->close();
        }
    QApplication::processEvents();
    w.ribbon->executeCommand(301);
    QMenu* styles = w.control(2890)->parentControl()->parentControl()->menu();
    styles->popup(w.host.mapToGlobal(QPoint(1100, 50)));
    QApplication::processEvents();
    QMenu* display = w.control(2890)->parentControl()->menu();
    display->popup(w.host.mapToGlobal(QPoint(1100, 80)));
    QApplication::processEvents();
    Save(display, QStringLiteral("themes-menu"));
    display->close();
    styles->close();
    w.ribbon->applicationButton()->click();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("RibbonAppMenu") && top->isVisible()) {
            Save(top, QStringLiteral("application-menu"));
            top->close();
        }
}
