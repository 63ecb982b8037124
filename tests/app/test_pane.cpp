// The information pane: the clock rule, the weather page, its two buttons;
// and the resource library the ribbon's icons come from.
#include "app/CResource.h"
#include "app/frmAbout.h"
#include "app/frmPaneInfo.h"
#include "app/ribbonCommands.h"
#include "app/ribbonLayout.h"
#include "platform/ui/ribbon.h"
#include "platform/sys/vberror.h"
#include "platform/ui/mdihost.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace kalvor;

namespace {
struct Nomenclator : ui::KalvorForm {
    Nomenclator() : KalvorForm(9000, 6000) { setObjectName("frmNomenclator"); }
};

struct Internet {
    explicit Internet(bool up) { frmPaneInfo::setInternetCheck([up] { return up; }); }
    ~Internet() { frmPaneInfo::setInternetCheck([] { return false; }); }
};
} // namespace

TEST(InfoPane, ClockShowsFrom9300TwipsUp)
{
    Internet offline(false);
    frmPaneInfo pane;
    pane.show();
    const struct {
        int heightPx;
        bool clock;
    } steps[] = {{619, false}, {620, true}, {500, false}, {800, true}};
    for (const auto& s : steps) {
        pane.resize(170, s.heightPx);
        QApplication::processEvents();
        EXPECT_EQ(pane.ctClock1->isVisible(), s.clock) << s.heightPx;
        if (s.clock) {
            EXPECT_EQ(pane.ctClock1->geometry().bottom() + 1, s.heightPx - 3); // 45 twips above the edge
        }
    }
}

TEST(InfoPane, WeatherPageNeedsTheInternetAndTheFile)
{
    test::ProgramFolderFixture pf;
    {
        Internet offline(false);
        frmPaneInfo pane;
        EXPECT_TRUE(pane.WebBrowser1->isHidden());
    }
    Internet online(true);
    {
        frmPaneInfo pane; // no page beside the program
        EXPECT_TRUE(pane.WebBrowser1->isHidden());
    }
    pf.write("VremeaKalvor.html", "<html><body><p>Dravena: 4 grade, ceata</p></body></html>");
    frmPaneInfo pane;
    EXPECT_FALSE(pane.WebBrowser1->isHidden());
    EXPECT_TRUE(pane.WebBrowser1->toPlainText().contains("Dravena: 4 grade"));
    EXPECT_TRUE(pane.WebBrowser1->isReadOnly());
    EXPECT_GT(pane.btnUtil[0]->y(), pane.WebBrowser1->y());
}

TEST(InfoPane, ButtonsOpenTheirForms)
{
    Internet offline(false);
    ui::MdiHost host;
    host.resize(1000, 700);
    host.show();
    {
        frmPaneInfo pane;
        EXPECT_EQ(pane.btnUtil[0]->text(), "Nomenclatoare");
        EXPECT_FALSE(pane.btnUtil[0]->isEnabled()); // its module is not there yet
    }
    frmPaneInfo::setNomenclatorForm(&FormOf<Nomenclator>);
    frmPaneInfo pane;
    frmPaneInfo::setNomenclatorForm(nullptr);
    pane.btnUtil[1]->click();
    pane.btnUtil[1]->click(); // brought forward, not opened twice
    pane.btnUtil[0]->click();
    QStringList open;
    for (QWidget* f : host.childForms()) open << f->objectName();
    EXPECT_EQ(open, QStringList({"frmCalendar", "frmNomenclator"}));
    host.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

TEST(ResourceLibrary, LoadReplaceAndFail)
{
    test::ProgramFolderFixture pf;
    QDir().mkpath(pf.file("Resurse"));
    QFile::copy(KALVOR_RIBBON_ICONS, pf.file("Resurse/a.rcc"));
    QFile::copy(KALVOR_RIBBON_ICONS, pf.file("Resurse/b.rcc"));
    const QString folder = pf.path();

    CResource r;
    EXPECT_TRUE(r.Init(folder + "\\Resurse\\a.rcc"));
    const QString first = r.root();
    EXPECT_NE(r.hModule(), 0);
    EXPECT_TRUE(QFile::exists(first + "/icons/10011.svg"));

    r.setFileName(folder + "\\Resurse\\b.rcc");
    EXPECT_FALSE(QFile::exists(first + "/icons/10011.svg")); // the first is freed
    EXPECT_TRUE(QFile::exists(r.root() + "/icons/10011.svg"));

    const QString missing = folder + "\\Resurse\\Lipsa.rcc";
    try {
        r.Init(missing);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), int(0x80040D2Fu));
        EXPECT_EQ(e.source(), "CResource.Init");
        EXPECT_EQ(e.description(), "CResource component failure in Function Init");
    }
    EXPECT_EQ(r.hModule(), 0);
    EXPECT_EQ(r.FileName(), missing);

    EXPECT_TRUE(r.Init(folder + "\\Resurse\\a.rcc"));
    EXPECT_FALSE(r.Init(QString()));
    EXPECT_EQ(r.hModule(), 0);

    // The ribbon's icons with no library anywhere: the error reaches the caller.
    test::ProgramFolderFixture bare;
    ui::Ribbon ribbon("The Ribbon");
    EXPECT_THROW(LoadRibbonIcons(&ribbon), VbError);
    EXPECT_EQ(ribbon.iconCount(), 0);
}
