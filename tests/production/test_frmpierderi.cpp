// The energy balance window on the demo data: its queries and their zero
// guards, kind filters and period filter, the titles it hands its reports,
// the first activation, the prints with their no-data box, the chart file,
// the export of what the window holds, and its views for the gallery.
#include "tests/production/productionfixture.h"

#include "app/modDB.h"
#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "export/frmDatabaseExport.h"
#include "platform/chart/chart.h"
#include "platform/ui/listcontrol.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/programfolder.h"
#include "production/frmPierderi.h"
#include "production/lossqueries.h"
#include "production/lossreports.h"
#include "tests/report/reporttestutil.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QToolButton>

#include <cmath>

namespace kalvor::production
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

class EnergyBalance : public OperatingData
{
protected:
    frmPierderi* openBalance()
    {
        auto* f = new frmPierderi;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        settle();
        return f;
    }
    static void pick(ui::ComboBox* list, int index)
    {
        list->SetListIndex(index);
        Q_EMIT list->activated(index);
    }
    static std::vector<std::map<QString, Variant>> rows(const QString& sql)
    {
        std::vector<std::map<QString, Variant>> out;
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::map<QString, Variant> row;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                row[rs(i).Name().toLower()] = rs(i).Value();
            out.push_back(row);
        }
        rs.Close();
        return out;
    }
    static QString chartFile() { return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp")); }
};

double num(const Variant& v)
{
    return v.isNull() ? 0.0 : CDbl(v);
}

TEST_F(EnergyBalance, MonthlyBalanceGuardsEachRowAndFiltersKinds)
{
    // April of the demo's year: the unit with code 2 had its primary meter out.
    const auto all = rows(MonthlyBalanceSql(0, 4, 2026));
    ASSERT_FALSE(all.empty());
    bool sawZeroPrimary = false, sawOtherLetter = false;
    for (const auto& r : all) {
        EXPECT_TRUE(r.count(QStringLiteral("an")) && r.count(QStringLiteral("luna")));
        const double primar = num(r.at(QStringLiteral("gcal_primar")));
        const double billed = num(r.at(QStringLiteral("gcal_de_facturat"))) +
                              num(r.at(QStringLiteral("gcal_regularizare")));
        EXPECT_NEAR(num(r.at(QStringLiteral("factefectiv"))), billed, 1e-9);
        if (primar == 0) {
            sawZeroPrimary = true;
            EXPECT_EQ(num(r.at(QStringLiteral("facturat"))), 0.0);
            EXPECT_EQ(num(r.at(QStringLiteral("pierdere"))), 0.0);
            EXPECT_NE(billed, 0.0);
        } else {
            EXPECT_NEAR(num(r.at(QStringLiteral("pierdere"))), 100 - billed * 100 / primar, 1e-9);
        }
        const QString name = CStr(r.at(QStringLiteral("denumire")));
        sawOtherLetter |= !name.startsWith(u'P') && !name.startsWith(u'C');
    }
    EXPECT_TRUE(sawZeroPrimary);
    EXPECT_TRUE(sawOtherLetter); // listed only among all units

    // Only units in use: the closed plant has rows in its last year.
    EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM Diferente AS A, NomPTCT AS B WHERE A.cod_pt=B.cod "
                                   "AND B.Valabil=False AND A.an=2025")),
              0);
    const long closedInBalance = count(QStringLiteral("SELECT Count(*) FROM (") + AnnualBalanceSql(0, 2025).chopped(1) +
                                       QStringLiteral(") AS Q, NomPTCT AS N WHERE Q.Cod=N.Cod AND N.Valabil=False"));
    EXPECT_EQ(closedInBalance, 0);

    struct Kind {
        int kind;
        QChar letter;
    };
    for (const Kind& k : {Kind{1, u'P'}, Kind{2, u'C'}}) {
        const auto some = rows(MonthlyBalanceSql(k.kind, 4, 2026));
        ASSERT_FALSE(some.empty());
        for (const auto& r : some) {
            EXPECT_TRUE(CStr(r.at(QStringLiteral("denumire"))).startsWith(k.letter));
            EXPECT_FALSE(r.count(QStringLiteral("an")) || r.count(QStringLiteral("luna")));
        }
    }
}

TEST_F(EnergyBalance, AnnualAndForemanTotalsGuardTheSums)
{
    for (const auto& r : rows(AnnualBalanceSql(0, 2026))) {
        const double produced = num(r.at(QStringLiteral("gcal_produs")));
        const double billed = num(r.at(QStringLiteral("gcal_pentru_facturat"))) +
                              num(r.at(QStringLiteral("gcal_reg")));
        const double lost = num(r.at(QStringLiteral("procent_pierdere")));
        EXPECT_NEAR(lost, produced == 0 ? 0 : 100 - billed / produced * 100, 1e-9);
    }
    // The foremen of the first sector: March billed nothing, May was a
    // refund, June's meter read far too low.
    bool billedNothing = false, above = false, below = false;
    for (const auto& r : rows(ForemenTotalsSql(2026))) {
        const int foreman = CInt(r.at(QStringLiteral("cod_m")));
        const int month = CInt(r.at(QStringLiteral("luna")));
        const double lost = num(r.at(QStringLiteral("procent_pierdere")));
        if (foreman == 1 && month == 3) {
            billedNothing = num(r.at(QStringLiteral("gcal_facturat"))) == 0 &&
                            num(r.at(QStringLiteral("gcal_produs"))) > 0 && lost == 100;
        }
        if (foreman == 2 && month == 5) above = lost > 100;
        if (foreman == 3 && month == 6) below = lost < -100;
    }
    EXPECT_TRUE(billedNothing);
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);

    // The closed plant counts with its foreman, where the balance leaves it out.
    EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM Diferente AS A, NomPTCT AS B WHERE A.cod_pt=B.cod AND "
                                   "B.Valabil=False AND A.an=2025")),
              0);
    // The demo's year ends with its last billed month, October.
    GetMonthRange(QStringLiteral("Luna"), QStringLiteral("Diferente"), QStringLiteral("An=2026"));
    EXPECT_EQ(FirstMonth, 1);
    EXPECT_EQ(LastMonth, 10);
}

TEST_F(EnergyBalance, PeriodFilterAndTitles)
{
    struct Case {
        int m1, y1, m2, y2;
        long months;
        const char* subtitle;
    };
    const Case cases[] = {{1, 2023, 12, 2023, 12, "01.2023 - 12.2023"},
                          {11, 2023, 2, 2024, 4, "11.2023 - 02.2024"},
                          {7, 2024, 7, 2024, 1, "07.2024 - 07.2024"},
                          {5, 2024, 4, 2024, 0, "05.2024 - 04.2024"}};
    for (const Case& c : cases) {
        const QString first = PeriodBound(c.m1, c.y1), last = PeriodBound(c.m2, c.y2);
        EXPECT_EQ(PeriodSubtitle(first, last), QLatin1String(c.subtitle));
        const auto summed = rows(HistorySql(0, true, first, last));
        EXPECT_EQ(long(summed.size()), c.months) << c.subtitle;
        for (const auto& r : summed) {
            const double produced = num(r.at(QStringLiteral("gcal_produs")));
            const double billed = num(r.at(QStringLiteral("gcal_facturat")));
            EXPECT_NEAR(num(r.at(QStringLiteral("procent_pierdere"))),
                        produced == 0 ? 0 : 100 - billed / produced * 100, 1e-9);
        }
    }
    // The history lists every unit with rows, in use or not; a kind keeps its letter.
    const QString y2025first = PeriodBound(1, 2025), y2025last = PeriodBound(12, 2025);
    const long units = count(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT cod_pt FROM Diferente WHERE an=2025)"));
    QSet<QString> listed;
    for (const auto& r : rows(HistorySql(0, false, y2025first, y2025last)))
        listed.insert(CStr(r.at(QStringLiteral("cod"))));
    EXPECT_EQ(listed.size(), units);
    for (const auto& r : rows(HistorySql(2, false, y2025first, y2025last)))
        EXPECT_TRUE(CStr(r.at(QStringLiteral("denumire"))).startsWith(u'C'));

    EXPECT_EQ(BalanceTitleFor(0, false), QStringLiteral("Bilant energetic lunar PT / CT "));
    EXPECT_EQ(BalanceTitleFor(1, false), QStringLiteral("Bilant energetic lunar Puncte Termice"));
    EXPECT_EQ(BalanceTitleFor(2, true), QStringLiteral("Bilant energetic anual Centrale Termice"));
    EXPECT_EQ(HistoryTitle(1), QStringLiteral("ISTORIC PIERDERI PT"));
}

TEST_F(EnergyBalance, DefaultsComeBackAtEveryActivationUntilAChartPrint)
{
    {
        FixedClock may(QDate(2026, 5, 14));
        frmPierderi* f = openBalance();
        EXPECT_EQ(f->chosenMonth(), 4);
        EXPECT_EQ(f->chosenYear(), 2026);
        EXPECT_EQ(f->chosenForeman(), 1);
        const int firstUnit = f->chosenUnit();
        EXPECT_GT(firstUnit, 0);
        EXPECT_EQ(f->ctListMenu->ListCount(), 6);
        EXPECT_EQ(f->ctListMenu->ItemText(5, 2), QStringLiteral("Bilant energetic anual"));
        // Back from a balance report: the year, the foreman and the unit are
        // the defaults again, the month stays the user's.
        pick(f->cmbLuna, 1);
        pick(f->cmbAnul, 2024 - 2004);
        pick(f->cmbMaistru, 2);
        pick(f->cmbPTCT, 1);
        f->ctListMenu_Click(4);
        f->cmdPrintPierderi_Click();
        settle();
        host.mdiArea()->setActiveSubWindow(host.subWindowOf(f));
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f, &activate);
        EXPECT_EQ(f->chosenMonth(), 2);
        EXPECT_EQ(f->chosenYear(), 2026);
        EXPECT_EQ(SelectedYear, 2026);
        EXPECT_EQ(f->chosenForeman(), 1);
        EXPECT_EQ(f->chosenUnit(), firstUnit);
        EXPECT_EQ(f->cmbMaistru->ListIndex(), 0);
        f->close();
        settle();
    }
    FixedClock january(QDate(2027, 1, 5));
    frmPierderi* g = openBalance();
    EXPECT_EQ(g->chosenMonth(), 12);
    EXPECT_EQ(g->chosenYear(), 2026);
    EXPECT_EQ(SelectedMonth, 12);
}

TEST_F(EnergyBalance, PrintsOpenTheirReportsOrSayThereIsNoData)
{
    frmPierderi* f = openBalance();
    // Before any print the export takes the unit list.
    f->cmdExportBalLunar_Click();
    settle();
    frmDatabaseExport* dialog = nullptr;
    for (frmDatabaseExport* d : host.findChildren<frmDatabaseExport*>())
        dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->oRsExport.Fields().Count(), 2);
    EXPECT_EQ(dialog->oRsExport(0).Name().toLower(), QStringLiteral("cod"));
    dialog->close();
    settle();

    f->ctListMenu_Click(5);
    EXPECT_TRUE(f->ctFrame[2]->isVisibleTo(f) && f->ctFrame[3]->isVisibleTo(f));
    EXPECT_FALSE(f->ctFrame[0]->isVisibleTo(f) || f->cmbLuna->isEnabled());
    pick(f->cmbSelectiePTCT, 1);
    f->cmdPrintPierderi_Click();
    EXPECT_EQ(BalanceTitle, QStringLiteral("Bilant energetic anual Puncte Termice"));
    EXPECT_EQ(LastMonth, 10);
    EXPECT_EQ(f->DataControlDate->Recordset().Fields().Count(), 14);
    EXPECT_GE(rapPierderiPTCTAnual().document().pageCount(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A year without data: the box, no report.
    pick(f->cmbAnul, 0);
    f->ctListMenu_Click(4);
    f->cmdPrintPierderi_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Grafic pierderi"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru perioada selectata."));
    EXPECT_FALSE(f->cmdPierderiPTCT->isEnabled());
    boxes.clear();
    f->cmbTotalMaistri_Click();
    EXPECT_EQ(boxes.boxes().size(), 1);
    boxes.clear();

    // The export now takes the rows of the last print query.
    pick(f->cmbAnul, 2026 - 2004);
    f->cmbTotalMaistri_Click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->DataControlDate->Recordset().Fields().Count(), 13);

    // A query that fails is a box naming the print; the window stays.
    const ExpectErrorBoxes missingFile;
    f->DataControlDate->SetDatabaseName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/Lipsa.mdb")));
    f->cmdPrintPierderi->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("cmdPrintPierderi_Click")));
    EXPECT_EQ(boxes.boxes()[0].style & 0x70, vbCritical);
    EXPECT_TRUE(f->isVisible());
    f->close();
    settle();
    // The report opened last still has its rows once the window is gone.
    rapPierderiMaistri().run();
    EXPECT_GE(rapPierderiMaistri().document().pageCount(), 3);
}

TEST_F(EnergyBalance, SummedHistorySavesItsChartForTheReport)
{
    frmPierderi* f = openBalance();
    f->ctListMenu_Click(1);
    f->chkSuma->setChecked(true);
    pick(f->cmdPerioada[0], 0);
    pick(f->cmdPerioada[1], 2025 - 2004);
    pick(f->cmdPerioada[2], 10);
    pick(f->cmdPerioada[3], 2026 - 2004);
    QFile::remove(chartFile());
    f->cmdTotalPierderi_Click();
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ReportTitle, QStringLiteral("ISTORIC PIERDERI PT/CT"));
    EXPECT_EQ(ReportSubtitle, QStringLiteral("01.2025 - 11.2026"));
    ASSERT_EQ(f->TChart1->SeriesCount(), 1);
    EXPECT_EQ(f->TChart1->Series(0).Count(), 22);
    EXPECT_EQ(f->TChart1->Series(0).Label(0), QStringLiteral("1.2025"));
    // The report took the picture and removed it.
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_FALSE(pierderiInsumate().control("Image2").picture.isNull());

    snap(f, QStringLiteral("frmPierderi_istoric"));
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    report::RenderPageImage(pierderiInsumate().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/PierderiInsumate_chart.png"));

    f->salveazaGrafic();
    EXPECT_EQ(QImage(chartFile()).size(), QSize(700, 300));
    QFile::remove(chartFile());

    // Detailed: the per-unit report, the chart left as it was.
    f->chkSuma->setChecked(false);
    f->cmdTotalPierderi_Click();
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->TChart1->Series(0).Count(), 22);
    // The preview lays the pages out as it goes: counted once it is done.
    ASSERT_TRUE(QTest::qWaitFor([] { return !pierderi().isRunning(); }, 60000));
    EXPECT_GE(pierderi().document().pageCount(), 4);

    // A first month after the last: the box, and the chart emptied.
    f->chkSuma->setChecked(true);
    pick(f->cmdPerioada[1], 2026 - 2004);
    pick(f->cmdPerioada[3], 2025 - 2004);
    f->cmdTotalPierderi_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    f->close();
    settle();
}

// A year the demo leaves empty, filled for the grid views: unit 1 in every
// month under foreman 1; unit 10 (another sector's unit) billed under
// foreman 1 in March; the unnamed module and the closed plant in March
// under foreman 2; unit 2 has no row at all.
class LossViews : public EnergyBalance
{
protected:
    static constexpr int kYear = 2005;
    void SetUp() override
    {
        EnergyBalance::SetUp();
        auto add = [](int month, int unit, int sector, int foreman, double produced, double billed) {
            LocalDb.Execute(QStringLiteral("INSERT INTO Diferente (an, luna, cod_pt, sector, cod_m, GCAL_PRIMAR, "
                                           "GCAL_FACTURAT_EFECTIV, GCAL_FACTURAT_APA, GCAL_FACTURAT_INC, "
                                           "procent_pierdere) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                                .arg(kYear)
                                .arg(month)
                                .arg(unit)
                                .arg(sector)
                                .arg(foreman)
                                .arg(produced)
                                .arg(billed)
                                .arg(billed / 2)
                                .arg(billed / 2)
                                .arg(100 - billed * 100 / produced));
        };
        for (int m = 1; m <= 12; ++m)
            add(m, 1, 1, 1, 100, 100 - m);
        add(3, 10, 2, 1, 200, 150);
        add(3, 39, 3, 2, 50, 45);
        add(3, 40, 4, 2, 80, 60);
    }
    void TearDown() override
    {
        EnergyBalance::TearDown();
        LocalDb.Execute(QStringLiteral("DELETE FROM Diferente WHERE an=%1").arg(kYear));
    }
    // Chooses the entry whose item data is `data`, as a click does.
    static void pickData(ui::ComboBox* list, int data)
    {
        for (int i = 0; i < list->ListCount(); ++i) {
            if (list->ItemData(i).toInt() == data) {
                pick(list, i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << data;
    }
    static void period(frmPierderi* f, int m1, int y1, int m2, int y2)
    {
        pick(f->cmdPerioada[0], m1 - 1);
        pick(f->cmdPerioada[1], y1 - 2004);
        pick(f->cmdPerioada[2], m2 - 1);
        pick(f->cmdPerioada[3], y2 - 2004);
    }
    static QStringList labels(frmPierderi* f)
    {
        QStringList out;
        if (f->TChart1->SeriesCount() == 0) return out;
        for (int i = 0; i < f->TChart1->Series(0).Count(); ++i)
            out << f->TChart1->Series(0).Label(i);
        return out;
    }
};

TEST_F(LossViews, EvolutionLoadsOnTheViewAndTheUnitNotOnThePeriod)
{
    frmPierderi* f = openBalance();
    EXPECT_FALSE(f->cmdPierderiPTCT->isEnabled());
    pickData(f->cmbPTCT, 1); // view 0 is current from the start
    boxes.clear();
    // The period defaults to January 2004: nothing, the box, no print.
    f->ctListMenu_Click(0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru perioada selectata."));
    EXPECT_FALSE(f->cmdPierderiPTCT->isEnabled());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    EXPECT_TRUE(f->msGrid->isVisibleTo(f));
    boxes.clear();

    // The period combos reload nothing; choosing the unit again does.
    period(f, 3, kYear, 3, kYear);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    pickData(f->cmbPTCT, 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(labels(f), QStringList{QStringLiteral("3-2005")});
    EXPECT_TRUE(f->cmdPierderiPTCT->isEnabled());

    // A period over the year's end: year and month order, the months kept.
    period(f, 11, kYear, 2, kYear + 1);
    f->ctListMenu_Click(0);
    EXPECT_EQ(labels(f), (QStringList{"11-2005", "12-2005"}));
    period(f, 1, kYear, 12, kYear);
    f->ctListMenu_Click(0);
    ASSERT_EQ(labels(f).size(), 12);
    EXPECT_EQ(labels(f).first(), QStringLiteral("1-2005"));
    EXPECT_EQ(labels(f).last(), QStringLiteral("12-2005"));
    EXPECT_DOUBLE_EQ(f->TChart1->Series(0).YValue(9), 10.0);
    // Month, year, produced, billed and loss shown, formatted.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(f->msGrid->ColHidden(c), c >= 2 && c <= 5) << c;
    EXPECT_EQ(f->msGrid->ColFormat(6), QStringLiteral("##0.#####0"));
    EXPECT_EQ(f->msGrid->ColFormat(8), QStringLiteral("##0.#0"));
    // Month-year labels never match the unit's name: the grid stays.
    const int row = f->msGrid->Row(), top = f->msGrid->TopRow();
    Q_EMIT f->TChart1->PointHovered(0, 7);
    EXPECT_EQ(f->msGrid->Row(), row);
    EXPECT_EQ(f->msGrid->TopRow(), top);

    // A unit without rows in the period: the box and no print.
    pickData(f->cmbPTCT, 2);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_FALSE(f->cmdPierderiPTCT->isEnabled());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    f->close();
    settle();
}

TEST_F(LossViews, ForemanMonthFollowsDiferenteAndTheChartLeadsTheGrid)
{
    frmPierderi* f = openBalance();
    f->ctListMenu_Click(2);
    boxes.clear();
    pick(f->cmbLuna, 2);
    pick(f->cmbAnul, kYear - 2004);
    boxes.clear();
    pickData(f->cmbMaistru, 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Unit 10 belongs to another sector's foreman in the nomenclature; in
    // March it was billed under foreman 1.
    EXPECT_EQ(labels(f), (QStringList{"1", "10"}));
    EXPECT_TRUE(f->cmdRaport->isEnabled());
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(f->msGrid->ColHidden(c), c >= 2 && c <= 4) << c;
    EXPECT_EQ(f->msGrid->ColFormat(7), QStringLiteral("##0.#####0"));
    EXPECT_EQ(f->msGrid->ColFormat(9), QStringLiteral("##0.#0"));
    EXPECT_EQ(f->msGrid->TextMatrix(2, 5), QStringLiteral("10"));

    // The bar under the mouse selects its unit; "1" finds unit 1, not 10.
    Q_EMIT f->TChart1->PointHovered(0, 1);
    EXPECT_EQ(f->msGrid->Row(), 2);
    Q_EMIT f->TChart1->PointHovered(0, 0);
    EXPECT_EQ(f->msGrid->Row(), 1);
    EXPECT_EQ(f->msGrid->TopRow(), 1);
    Q_EMIT f->TChart1->PointHovered(-1, -1); // leaving the chart changes nothing
    EXPECT_EQ(f->msGrid->Row(), 1);

    // The year, the month and the foreman reload the view.
    pick(f->cmbAnul, kYear + 1 - 2004);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_FALSE(f->cmdRaport->isEnabled());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    pick(f->cmbAnul, kYear - 2004);
    EXPECT_EQ(labels(f), (QStringList{"1", "10"}));
    pick(f->cmbLuna, 3);
    EXPECT_EQ(labels(f), QStringList{QStringLiteral("1")});
    pick(f->cmbLuna, 2);
    pickData(f->cmbMaistru, 3);
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_FALSE(f->cmdRaport->isEnabled());

    // The month reports take every unit with rows in March, in use or not,
    // named PT, CT or otherwise; in sector order.
    boxes.clear();
    f->cmdRaportTermo_Click();
    settle();
    EXPECT_EQ(f->DataControlDate->Recordset().RecordCount(), 4);
    EXPECT_GE(rapPierderiTermo().document().pageCount(), 4); // a page per sector
    f->cmdRaportIncApa_Click();
    db::Recordset rs = f->DataControlDate->Recordset();
    EXPECT_EQ(rs.Fields().Count(), 11);
    QList<int> units;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        units << CInt(rs(QStringLiteral("cod")).Value());
    EXPECT_EQ(units, (QList<int>{1, 10, 39, 40}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // A month without rows: the box and no report.
    pick(f->cmbLuna, 0);
    pick(f->cmbAnul, 0);
    boxes.clear();
    f->cmdRaportTermo_Click();
    EXPECT_EQ(boxes.boxes().size(), 1);
    f->close();
    settle();
}

TEST_F(EnergyBalance, ChartPrintsTakeTheViewsRowsAndTheChart)
{
    FixedClock may(QDate(2026, 5, 14));
    frmPierderi* f = openBalance();
    // View 2 on the demo: April 2026, the first foreman.
    f->ctListMenu_Click(2);
    ASSERT_TRUE(boxes.boxes().isEmpty());
    ASSERT_TRUE(f->cmdRaport->isEnabled());
    const int units = f->TChart1->Series(0).Count();
    snap(f, QStringLiteral("frmPierderi_maistri"));
    QFile::remove(chartFile());
    f->cmdRaport->click();
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_FALSE(pierderiLunare().control("Image2").picture.isNull());
    const QStringList page = PageTexts(pierderiLunare().document(), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("IN LUNA 4/2026")));
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), units);
    report::RenderPageImage(pierderiLunare().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/PierderiLunare_demo.png"));

    // View 0 on the demo: the first unit over 2025 and 2026.
    pick(f->cmdPerioada[1], 2025 - 2004);
    pick(f->cmdPerioada[2], 9);
    pick(f->cmdPerioada[3], 2026 - 2004);
    f->ctListMenu_Click(0);
    ASSERT_TRUE(f->cmdPierderiPTCT->isEnabled());
    EXPECT_EQ(f->TChart1->Series(0).Count(), 22);
    snap(f, QStringLiteral("frmPierderi_evolutie"));
    f->cmdPierderiPTCT->click();
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_FALSE(pierderiPTCT().control("Image2").picture.isNull());
    EXPECT_TRUE(PageTexts(pierderiPTCT().document(), 0).contains(QStringLiteral("Total perioada")) ||
                pierderiPTCT().document().pageCount() > 1);
    report::RenderPageImage(pierderiPTCT().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/PierderiPTCT_demo.png"));

    // The prints ended the defaults: coming back keeps the choices.
    pick(f->cmbAnul, 2024 - 2004);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(f, &activate);
    EXPECT_EQ(f->chosenYear(), 2024);
    f->close();
    settle();
}

TEST(EnergyBalanceCommand, OpensTheWindowForEveryUserWithoutAServer)
{
    production::Register();
    const CommandEntry* c = FindCommand(30011);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->formName, "frmPierderi");
    EXPECT_TRUE(HasForm(*c));
    auto none = [](int) { return Variant(false); };
    // No right and no server: it stays as built, enabled.
    EXPECT_TRUE(CommandEnabled(*c, none, {false, false}).value_or(!c->createdDisabled));
}

TEST_F(EnergyBalance, ViewsForTheGallery)
{
    frmPierderi* f = openBalance();
    snap(f, QStringLiteral("frmPierderi"));
    for (int v = 0; v < 6; ++v) {
        f->ctListMenu_Click(v);
        snap(f, QStringLiteral("frmPierderi_view%1").arg(v));
    }
    f->close();
    settle();
}

} // namespace
} // namespace kalvor::test
