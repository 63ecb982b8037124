// The collections charts window on the demo environment: its ribbon
// command, the receipts its charts need in the demo data, and the window
// after each chart as the gallery shows it.
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/listbar.h"
#include "statistics/frmGraficeIncasari.h"
#include "statistics/frmStatistica.h"
#include "platform/chart/chart.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/db/engine.h"
#include "platform/ui/listcontrol.h"
#include "tests/collections/collectionsdemo.h"

#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace kalvor::statistics
{
// Drives the collections charts window and the statistics dashboard on the demo data with
// simulated clicks, and saves pictures of both, and of the reports' first pages, to the gallery
// folder. The tests that look up a ribbon command call Register first. Those that draw windows pin
// the clock to 20.11.2026 before the form exists, so that the pictures do not depend on the day of
// the run. The last test leaves the windows aside and compares the server's procStatIncasari with
// a plain SQL statement.
void Register();
}

using namespace kalvor;
using statistics::frmGraficeIncasari;

namespace
{

class ChartsOnDemo : public test::CollectionsOnDemo
{
protected:
    // Groups and items count from 1 as in the window's list, while QListWidget counts from 0,
    // hence item - 1. The item is scrolled into view first, since a click on a rectangle outside
    // the viewport would miss it.
    static void click(frmGraficeIncasari* f, int group, int item)
    {
        f->lstGrafice->SetCurrentGroup(group);
        QListWidget* list = f->lstGrafice->groupList(group);
        QListWidgetItem* it = list->item(item - 1);
        list->scrollToItem(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
    }
};

TEST_F(ChartsOnDemo, CommandOpensTheWindowForItsUsersWithTheSecondServerUp)
{
    statistics::Register();
    ExpectCommandFollowsRightAndServer<frmGraficeIncasari>(10014);
}

// The reference month holds receipts of both letters through the bank and
// the cash desks, and penalty receipts of all three classes.
TEST_F(ChartsOnDemo, TheDemoHasWhatTheChartsRead)
{
    // Counts four kinds of receipt in one pass, each IIf adding 1 or 0. Without a GROUP BY the
    // query gives one row even when October 2026 is empty; the sums then hold no number, toInt
    // makes them 0 and the check fails.
    const auto kinds = rows(QStringLiteral(
        "SELECT Sum(IIf(R.Casier='-BANCA-',1,0)), Sum(IIf(R.Casier<>'-BANCA-',1,0)), Sum(IIf(A.PTCT='P',1,0)), "
        "Sum(IIf(A.PTCT='C',1,0)) FROM RulajAsoc AS R INNER JOIN NomAsoc AS A ON R.codpart=A.Cod "
        "WHERE Year(R.data_doc)=2026 AND Month(R.data_doc)=10"));
    for (const QString& n : kinds[0])
        EXPECT_GT(n.toInt(), 0);
    for (const char* c : {"Asoc", "Priv", "Loca"}) {
        SCOPED_TRACE(c);
        const auto penalties = rows(QStringLiteral("SELECT Count(*) FROM ChitanteMajorari%1 "
                                                   "WHERE Year(data_doc)=2026 AND Month(data_doc)>=10")
                                        .arg(QLatin1String(c)));
        EXPECT_GT(penalties[0][0].toInt(), 0);
    }
}

TEST_F(ChartsOnDemo, GalleryShowsTheWindowAfterEachChart)
{
    // Set before the window is built. The test picks the month and the interval but never the
    // year, so cmbAnul keeps what the window chose on opening.
    const FixedClock clock(QDate(2026, 11, 20));
    auto* form = new frmGraficeIncasari;
    form->Run();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    const struct {
        const char* name;
        // Index into optPerioada: 0 is a month, 1 a year, 2 an interval.
        int period;
        int group, item;
    } charts[] = {
        {"evolutie", 0, 1, 1},          {"lunare", 0, 1, 2},   {"anuale", 2, 1, 3},
        {"facturat", 1, 2, 9},          {"comparatie", 2, 1, 10}, {"ptct", 0, 1, 8},
        {"zilnicptct", 0, 3, 3},        {"majorariptct", 0, 3, 4},
        {"casieri", 0, 1, 5},           {"casabanca", 0, 1, 4},  {"raiplatnici", 0, 1, 6},
        {"faraplati", 0, 1, 7},         {"centralizator", 0, 3, 1}, {"zilnic", 0, 3, 2},
    };
    // The list counts from 0, so 9 is October, the month whose receipts the test above requires.
    form->cmbLuna->SetListIndex(9);
    form->cmbStart->SetText(QStringLiteral("01.01.2024"));
    form->cmbStop->SetText(QStringLiteral("31.10.2026"));
    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        form->optPerioada[c.period]->click();
        click(form, c.group, c.item);
        EXPECT_GT(form->msGrid->Rows(), 1);
        // A box does not stop the loop: its title and text become a failure under this chart's
        // name, and the list is then emptied for the next chart.
        for (const auto& b : boxes.boxes())
            ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
        boxes.clear();
        QTest::qWait(20);
        EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmGraficeIncasari_") +
                                      QLatin1String(c.name) + QStringLiteral(".png")));
    }
    // Each report's first page.
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // Catches each preview the print button opens and takes ownership of it. The lambda refers to
    // the local previews, so the previous host has to be put back before this test ends.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        form->optPerioada[c.period]->click();
        click(form, c.group, c.item);
        const std::size_t before = previews.size();
        form->cmdListare->click();
        ASSERT_EQ(previews.size(), before + 1);
        report::Report* r = previews.back()->report();
        // The report is finished before its pages are counted and the first one is rendered.
        r->finish();
        ASSERT_GE(r->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(r->document(), 0, 72)
                        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + r->objectName() + QStringLiteral(".png")));
    }
    report::SetPreviewHost(previous);
    previews.clear();
    // The last chart in the table left the month option on, so this general picture shows the
    // October centraliser by substation and boiler plant.
    click(form, 1, 8);
    QTest::qWait(20);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmGraficeIncasari.png")));
    delete form;
}

// The dashboard's command needs no right and no server: the visitor opens it.
TEST_F(ChartsOnDemo, DashboardOpensForTheVisitorAndDrawsItsFourSections)
{
    statistics::Register();
    const CommandEntry* c = FindCommand(90021);
    ASSERT_NE(c, nullptr);
    CurrentUserName = QStringLiteral("vizitator");
    CurrentUserPassword = QStringLiteral("vizitator");
    {
        test::RibbonWindow w;
        w.commands->setRightsLookup([](int n) { return UserRight(n); });
        w.commands->setOnlineFlags({false, false});
        w.host.show();
        w.ribbon->refresh();
        EXPECT_TRUE(w.control(90021)->isEnabled());
    }
    // The user is a global; it is cleared so that the visitor does not stay signed in for what
    // follows.
    CurrentUserName.clear();
    CurrentUserPassword.clear();

    const FixedClock clock(QDate(2026, 11, 20));
    // The shared server connection has to be open before the dashboard runs and loads its charts;
    // it is closed and reset at the end.
    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                       QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                      "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    auto* form = qobject_cast<statistics::frmStatistica*>(c->form());
    ASSERT_NE(form, nullptr);
    form->Run();
    QApplication::processEvents();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_GT(form->TChart[i]->SeriesCount(), 0);
        EXPECT_GT(form->TChart[i]->Series(0).Count(), 0);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const char* names[] = {"sold", "debransari", "productie", "majorari"};
    for (int s = 0; s < 4; ++s) {
        QTreeWidgetItem* it = form->ctList1->topLevelItem(s);
        QTest::mouseClick(form->ctList1->viewport(), Qt::LeftButton, {}, form->ctList1->visualItemRect(it).center());
        QTest::qWait(20);
        EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmStatistica_") + QLatin1String(names[s]) +
                                      QStringLiteral(".png")));
    }
    delete form;
    SqlDb.Close();
    SqlDb = db::Database();
    // The form was deleted above, so the command must not go on pointing to it.
    SetCommandForm(90021, nullptr);
}

// The dashboard's monthly receipts, summed by day before the month, give
// the rows of the statement that groups every receipt by its month (kept
// here as the reference), for full years, the first and the last year of the
// data and a year without receipts.
TEST_F(ChartsOnDemo, DashboardMonthlyReceiptsEqualTheReceiptByReceiptSums)
{
    // The year is a half-open range: for 2024, from 2024-01-01 up to but not including 2025-01-01,
    // so a time on 31 December still counts. UNION lists each month once if either table has
    // receipts in it, and the left joins leave Null for the one that has none. Ordering by the
    // month's number puts 2024-10 after 2024-9, which sorting the text would not.
    static const char* const reference =
        "WITH y AS (SELECT printf('%04d-01-01', @An) AS s, printf('%04d-01-01', @An + 1) AS t), "
        "a AS (SELECT MONTH(Data) AS Luna, SUM(Suma) AS ASOC FROM rulajasoc, y "
        "WHERE Data >= y.s AND Data < y.t GROUP BY MONTH(Data)), "
        "p AS (SELECT MONTH(Data) AS Luna, SUM(Suma) AS PRIV FROM rulajpriv, y "
        "WHERE Data >= y.s AND Data < y.t GROUP BY MONTH(Data)), "
        "m AS (SELECT Luna FROM a UNION SELECT Luna FROM p) "
        "SELECT printf('%d-%d', @An, m.Luna) AS Data, a.ASOC, p.PRIV "
        "FROM m LEFT JOIN a ON a.Luna = m.Luna LEFT JOIN p ON p.Luna = m.Luna ORDER BY m.Luna";
    db::Database server = db::DBEngine::OpenDatabase(
        {}, db::dbDriverNoPrompt, false,
        QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                       "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    const auto read = [&](const QString& sql) {
        std::vector<std::tuple<QString, Variant, Variant>> out;
        db::Recordset rs = server.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext())
            out.emplace_back(CStr(rs(QStringLiteral("Data")).Value()), rs(QStringLiteral("ASOC")).Value(),
                             rs(QStringLiteral("PRIV")).Value());
        rs.Close();
        return out;
    };
    int monthsSeen = 0;
    for (const int year : {2002, 2013, 2024, 2026, 2031}) {
        SCOPED_TRACE(year);
        const auto got = read(QStringLiteral("EXEC procStatIncasari @An=%1").arg(year));
        // The year is put in as text at each @An, so "@An + 1" becomes "2024 + 1" and is worked
        // out by the server.
        const auto want = read(QString::fromLatin1(reference).replace(QStringLiteral("@An"), QString::number(year)));
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i]));
            // Sums of sums differ from one sum only in the last bits.
            const auto same = [](const Variant& a, const Variant& b) {
                // Null matches only Null: a month without receipts in one table must not come back
                // from the procedure as 0.
                if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
                // Half a hundredth lets 415.4999999 pass for 415.50, but a real difference of 0.01
                // fails.
                return std::abs(CDbl(a) - CDbl(b)) < 0.005;
            };
            EXPECT_TRUE(same(std::get<1>(got[i]), std::get<1>(want[i]))) << std::get<0>(got[i]).toStdString();
            EXPECT_TRUE(same(std::get<2>(got[i]), std::get<2>(want[i]))) << std::get<0>(got[i]).toStdString();
        }
        monthsSeen += int(got.size());
    }
    // Two empty results would also be equal. A year gives at most 12 rows, so more than 12 proves
    // that at least two of the years had receipts to compare.
    EXPECT_GT(monthsSeen, 12);
    server.Close();
}

} // namespace
