// The information pane: the clock rule, the weather page, its two buttons;
// and the resource library the ribbon's icons come from.
#include "app/CResource.h"
#include "app/frmAbout.h"
#include "app/frmPaneInfo.h"
#include "app/ribbonCommands.h"
#include "app/ribbonLayout.h"
#include "platform/sys/vberror.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbon.h"
#include "tests/app/ribbonfixture.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>

using namespace kalvor;

namespace {
// Stands in for the module's form; the object name is what the test finds it by.
struct Nomenclator : ui::KalvorForm {
    Nomenclator() : KalvorForm(9000, 6000) { setObjectName("frmNomenclator"); }
};

// Fixes the answer of the internet check for the guard's lifetime. The destructor does not restore
// the earlier check but leaves one that says offline, so guards must follow one another: an inner
// guard ending would switch an outer online one off.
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
    // At 15 twips a pixel, 620 pixels are 9300 twips and 619 are 9285. The heights go up, down and
    // up again, so the clock has to be hidden again as well as shown.
    const struct {
        int heightPx;
        bool clock;
    } steps[] = {{619, false}, {620, true}, {500, false}, {800, true}};
    for (const auto& s : steps) {
        pane.resize(170, s.heightPx);
        QApplication::processEvents();
        EXPECT_EQ(pane.ctClock1->isVisible(), s.clock) << s.heightPx;
        if (s.clock) {
            // QRect::bottom() is the last row inside the rectangle, hence the 1 added. For a pane
            // of 620 the clock ends at 617, since 45 twips are 3 pixels.
            EXPECT_EQ(pane.ctClock1->geometry().bottom() + 1, s.heightPx - 3); // 45 twips above the edge
        }
    }
}

// Every day of the week fits in the calendar, Sunday's column included, in
// the pane at its narrowest and in the docked pane of the main window.
TEST(InfoPane, CalendarShowsTheWholeWeek)
{
    // A failed ASSERT_NE leaves only this lambda, so the other place is still checked; the macro
    // also needs a function returning void.
    auto wholeWeek = [](frmPaneInfo& pane, const char* where) {
        // The view is a private child of QCalendarWidget and can be reached only by the object
        // name Qt gives it.
        auto* view = pane.ctDate1->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(view, nullptr);
        QStringList days;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            // The week-number column is in the model even when it is not shown.
            if (view->isColumnHidden(c)) continue;
            days << view->model()->data(view->model()->index(0, c)).toString();
            EXPECT_LE(view->columnViewportPosition(c) + view->columnWidth(c),
                      view->viewport()->width())
                << where << ": column " << c;
            // The left edge turns negative when the view has scrolled sideways, which the check of
            // the right edge would not notice.
            EXPECT_GE(view->columnViewportPosition(c), 0) << where << ": column " << c;
        }
        EXPECT_EQ(days, QStringList({"L", "M", "M", "J", "V", "S", "D"})) << where;
        EXPECT_LE(pane.ctDate1->geometry().right(), pane.width()) << where;
    };
    Internet offline(false);
    {
        frmPaneInfo pane;
        pane.resize(pane.minimumWidth(), 700);
        pane.show();
        QApplication::processEvents();
        wholeWeek(pane, "pane");
    }
    test::RibbonWindow w;
    w.host.resize(1280, 900);
    w.host.show();
    QApplication::processEvents();
    wholeWeek(*w.pane, "main window");
}

TEST(InfoPane, WeatherPageNeedsTheInternetAndTheFile)
{
    test::ProgramFolderFixture pf;
    {
        Internet offline(false);
        frmPaneInfo pane;
        // The pane is never shown, so isVisible() would be false in every case; isHidden() tells
        // whether the page itself was hidden.
        EXPECT_TRUE(pane.WebBrowser1->isHidden());
    }
    Internet online(true);
    {
        frmPaneInfo pane; // no page beside the program
        EXPECT_TRUE(pane.WebBrowser1->isHidden());
    }
    pf.write("VremeaKalvor.html", "<html><body><p>Dravena: 4 grade, ceata</p></body></html>");
    // The constructor decides about the page, so a new pane is needed once the file is there.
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
    // The pane has already taken the factory in its constructor. Clearing it here keeps it from
    // later tests, and the click on the first button below still opens the form.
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
    // Both libraries hold the same icons, so the old one can be seen to go only because each load
    // has its own root.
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
        // The number is vbObjectError, 0x80040000, plus 0xD2F; the cast makes it the negative int
        // that the error carries.
        EXPECT_EQ(e.number(), int(0x80040D2Fu));
        EXPECT_EQ(e.source(), "CResource.Init");
        EXPECT_EQ(e.description(), "CResource component failure in Function Init");
    }
    // A failed load has already given up the library held before, yet the file name keeps the path
    // that failed.
    EXPECT_EQ(r.hModule(), 0);
    EXPECT_EQ(r.FileName(), missing);

    EXPECT_TRUE(r.Init(folder + "\\Resurse\\a.rcc"));
    // An empty path is no error: it returns false and unloads what was loaded.
    EXPECT_FALSE(r.Init(QString()));
    EXPECT_EQ(r.hModule(), 0);

    // The ribbon's icons with no library anywhere: the error reaches the caller.
    test::ProgramFolderFixture bare;
    ui::Ribbon ribbon("The Ribbon");
    EXPECT_THROW(LoadRibbonIcons(&ribbon), VbError);
    EXPECT_EQ(ribbon.iconCount(), 0);
}
