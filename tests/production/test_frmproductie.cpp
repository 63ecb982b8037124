// The production window on the demo data and on a few rows of a year the
// demo leaves empty: its statements piece by piece, their rows, the chart of
// each grouping, the titles it hands the report, the export and the command.
#include "tests/production/productionfixture.h"

#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "export/frmDatabaseExport.h"
#include "platform/chart/chart.h"
#include "platform/report/render.h"
#include "platform/sys/programfolder.h"
#include "production/frmProductie.h"
#include "production/lossreports.h"
#include "production/productionqueries.h"
#include "tests/report/reporttestutil.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

namespace kalvor::production
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

// 2005 holds only these rows: unit 1 in January and February (February
// produced nothing), a boiler plant (5) in January, and a unit code that
// NomPTCT does not know.
class Production : public OperatingData
{
protected:
    void SetUp() override
    {
        OperatingData::SetUp();
        auto add = [](int month, int unit, double produced, double billed) {
            LocalDb.Execute(QStringLiteral("INSERT INTO Diferente (an, luna, cod_pt, sector, cod_m, GCAL_PRIMAR, "
                                           "GCAL_FACTURAT_EFECTIV, GCAL_FACTURAT_APA, GCAL_FACTURAT_INC, "
                                           "GCAL_REGULARIZARE, procent_pierdere) VALUES "
                                           "(2005, %1, %2, 1, 1, %3, %4, %5, %5, 0, 0)")
                                .arg(month)
                                .arg(unit)
                                .arg(produced)
                                .arg(billed)
                                .arg(billed / 2));
        };
        add(1, 1, 100, 80);
        add(2, 1, 0, 10);
        add(1, 5, 50, 45);
        add(1, 999, 70, 70);
    }
    void TearDown() override
    {
        OperatingData::TearDown();
        LocalDb.Execute(QStringLiteral("DELETE FROM Diferente WHERE an=2005"));
    }
    frmProductie* openProduction()
    {
        auto* f = new frmProductie;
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
    static void pickData(ui::ComboBox* list, int data)
    {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->ItemData(i).toInt() == data) return pick(list, i);
        ADD_FAILURE() << "no entry " << data;
    }
    static long rowsOf(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        long n = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++n;
        rs.Close();
        return n;
    }
    static QString chartFile() { return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp")); }
};

TEST(ProductionStatements, PiecesInTheirOrder)
{
    ProductionPeriod range;
    range.option = 2;
    range.startMonth = 11;
    range.startYear = 2019;
    range.stopMonth = 2;
    range.stopYear = 2020;
    const QString key = QStringLiteral("(Str(Diferente.an)+(String(2-Len(Diferente.luna),'0') & Diferente.luna))");
    EXPECT_EQ(ProductionPeriodFilter(range), QStringLiteral("AND ") + key + QStringLiteral(">=201911 AND ") + key +
                                                 QStringLiteral("<=202002 "));
    ProductionPeriod year;
    year.option = 1;
    year.year = 2021;
    EXPECT_EQ(ProductionPeriodFilter(year), QStringLiteral("AND Diferente.an=2021 "));
    ProductionPeriod month;
    month.option = 3;
    month.month = 1;
    month.fromYear = 2015;
    EXPECT_EQ(ProductionPeriodFilter(month), QStringLiteral("AND Diferente.an>=2015 AND Diferente.luna=1 "));
    EXPECT_EQ(ProductionPeriodFilter(ProductionPeriod{}), QString());

    EXPECT_EQ(ProductionUnitFilter(0, 7), QString());
    EXPECT_EQ(ProductionUnitFilter(1, 7), QStringLiteral("AND LEFT(NomPTCT.Denumire,1)='P' "));
    EXPECT_EQ(ProductionUnitFilter(2, 7), QStringLiteral("AND LEFT(NomPTCT.Denumire,1)='C' "));
    EXPECT_EQ(ProductionUnitFilter(3, 7), QStringLiteral("AND Diferente.cod_pt=7 "));

    const QString head = QStringLiteral(" FROM Diferente,NomPTCT WHERE [Diferente].[cod_pt]=[NomPTCT].[cod] ");
    const QString unit = ProductionUnitFilter(3, 7), yearFilter = ProductionPeriodFilter(year);
    const QString sums = QStringLiteral(
        "SUM(Diferente.GCAL_PRIMAR) AS [Gcal_Produs], SUM(Diferente.GCAL_FACTURAT_EFECTIV) AS [Gcal_Facturat], "
        "SUM(Diferente.GCAL_FACTURAT_APA) AS [Gcal_Apa], SUM(Diferente.GCAL_FACTURAT_INC) AS [Gcal_Inc], "
        "SUM(Diferente.GCAL_REGULARIZARE) AS [Gcal_Reg], ");
    const QString loss = QStringLiteral("IIF(SUM(Diferente.GCAL_PRIMAR)=0,0,(100-(SUM(Diferente.GCAL_FACTURAT_EFECTIV)/"
                                        "SUM(Diferente.GCAL_PRIMAR))*100)) AS [%_Piedere] ");
    struct Case {
        bool chart, summed;
        QString text;
    };
    const Case cases[] = {
        {false, false,
         QStringLiteral("SELECT [Diferente].[luna], [Diferente].[an], [NomPTCT].[cod], [NomPTCT].[denumire], "
                        "[Diferente].[GCAL_PRIMAR] AS [Gcal_Produs], [Diferente].[GCAL_FACTURAT_EFECTIV] AS "
                        "[Gcal_Facturat], [Diferente].[GCAL_FACTURAT_APA] AS [Gcal_Apa], "
                        "[Diferente].[GCAL_FACTURAT_INC] AS [Gcal_Inc], [Diferente].[GCAL_REGULARIZARE] AS "
                        "[Gcal_Reg], [Diferente].[Procent_Pierdere] ") +
             head + unit + yearFilter + QStringLiteral("ORDER BY [Diferente].[an],[Diferente].[luna];")},
        {false, true,
         QStringLiteral("SELECT [NomPTCT].[cod], [NomPTCT].[denumire], SUM([Diferente].[GCAL_PRIMAR]) AS "
                        "[Gcal_Produs], SUM([Diferente].[GCAL_FACTURAT_EFECTIV]) AS [Gcal_Facturat], "
                        "SUM([Diferente].[GCAL_FACTURAT_APA]) AS [Gcal_Apa], SUM([Diferente].[GCAL_FACTURAT_INC]) "
                        "AS [Gcal_Inc], SUM([Diferente].[GCAL_REGULARIZARE]) AS [Gcal_Reg] ") +
             head + unit + yearFilter + QStringLiteral("GROUP BY [NomPTCT].[cod], [NomPTCT].[denumire] ")},
        {true, false,
         QStringLiteral("SELECT Diferente.Luna,Diferente.An, ") + sums + loss + head + unit + yearFilter +
             QStringLiteral("GROUP BY Diferente.Luna,Diferente.An ORDER BY Diferente.An,Diferente.Luna ")},
        {true, true,
         QStringLiteral("SELECT Diferente.An, ") + sums + loss + head + unit + yearFilter +
             QStringLiteral("GROUP BY Diferente.An ")},
    };
    for (const Case& c : cases) {
        const QString sql = c.chart ? ProductionChartSql(c.summed, unit, yearFilter)
                                    : ProductionTableSql(c.summed, unit, yearFilter);
        EXPECT_EQ(sql, c.text) << c.chart << c.summed;
    }
}

TEST(ProductionStatements, TitlesAndSubtitles)
{
    const QDate today(2026, 12, 10);
    EXPECT_EQ(ProductionTitle(0, {}), QStringLiteral("Bilant energetic PT/CT"));
    EXPECT_EQ(ProductionTitle(1, {}), QStringLiteral("Bilant energetic Puncte Termice"));
    EXPECT_EQ(ProductionTitle(2, {}), QStringLiteral("Bilant energetic Centrale Termice"));
    EXPECT_EQ(ProductionTitle(3, QStringLiteral("PT 8 CENTRU")), QStringLiteral("Bilant energetic \r\nPT 8 CENTRU"));
    EXPECT_EQ(ProductionTitle(3, {}), QStringLiteral("Bilant energetic \r\n"));
    ProductionPeriod p;
    EXPECT_EQ(ProductionSubtitle(p, today), QStringLiteral("10.12.2026"));
    p.option = 1;
    p.year = 2021;
    EXPECT_EQ(ProductionSubtitle(p, today), QStringLiteral("2021"));
    p = {2, 0, 3, 2019, 11, 2020};
    EXPECT_EQ(ProductionSubtitle(p, today), QStringLiteral("03.2019\n11.2020"));
    p = {};
    p.option = 3;
    p.month = 2;
    p.fromYear = 2015;
    EXPECT_EQ(ProductionSubtitle(p, today), QStringLiteral("Februarie 2015 - 2026"));
}

TEST_F(Production, StatementsKeepTheirRows)
{
    ProductionPeriod range{2, 0, 11, 2019, 2, 2020};
    EXPECT_EQ(rowsOf(ProductionChartSql(false, {}, ProductionPeriodFilter(range))), 4);
    range = {2, 0, 3, 2020, 2, 2020};
    EXPECT_EQ(rowsOf(ProductionChartSql(false, {}, ProductionPeriodFilter(range))), 0);
    ProductionPeriod januaries;
    januaries.option = 3;
    januaries.month = 1;
    januaries.fromYear = 2015;
    EXPECT_EQ(rowsOf(ProductionChartSql(false, {}, ProductionPeriodFilter(januaries))), 2026 - 2015 + 1);
    EXPECT_EQ(rowsOf(ProductionChartSql(true, {}, ProductionPeriodFilter(januaries))), 2026 - 2015 + 1);

    // The unit NomPTCT does not know never shows, whatever the kind.
    ProductionPeriod y2005;
    y2005.option = 1;
    y2005.year = 2005;
    const QString p = ProductionPeriodFilter(y2005);
    EXPECT_EQ(rowsOf(ProductionTableSql(false, {}, p)), 3);
    EXPECT_EQ(rowsOf(ProductionTableSql(true, {}, p)), 2);
    EXPECT_EQ(rowsOf(ProductionTableSql(false, ProductionUnitFilter(1, 0), p)), 2); // unit 1 is "PT ..."
    EXPECT_EQ(rowsOf(ProductionTableSql(false, ProductionUnitFilter(2, 0), p)), 1); // unit 5 is "CT ..."
    EXPECT_EQ(rowsOf(ProductionTableSql(false, ProductionUnitFilter(3, 999), p)), 0);
    // The demo's plant no longer in NomPTCT has a row of January 2010.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Diferente WHERE cod_pt=9999")), 1);
    EXPECT_EQ(rowsOf(ProductionTableSql(false, {}, QStringLiteral("AND Diferente.cod_pt=9999 "))), 0);
    // The module named neither P nor C shows under all units only.
    const QString module = QStringLiteral("AND Diferente.an=2025 AND Diferente.cod_pt=39 ");
    EXPECT_GT(rowsOf(ProductionTableSql(false, {}, module)), 0);
    EXPECT_EQ(rowsOf(ProductionTableSql(false, ProductionUnitFilter(1, 0), module)), 0);
    EXPECT_EQ(rowsOf(ProductionTableSql(false, ProductionUnitFilter(2, 0), module)), 0);
}

TEST_F(Production, ChartViewDrawsEachGroupingAndOpensTheReport)
{
    frmProductie* f = openProduction();
    EXPECT_FALSE(f->cmdExport->isEnabled());
    EXPECT_FALSE(f->cmbPTCT->isEnabled());
    EXPECT_FALSE(f->cmbAnProductie->isEnabled());
    // One unit, one year, per month: February produced nothing, its loss is 0.
    pick(f->cmbSelectiePTCT, 3);
    EXPECT_TRUE(f->cmbPTCT->isEnabled());
    pickData(f->cmbPTCT, 1);
    f->optPerioada[1]->click();
    EXPECT_TRUE(f->cmbAnProductie->isEnabled());
    EXPECT_FALSE(f->cmdPerioada[0]->isEnabled());
    pickData(f->cmbAnProductie, 2005);
    QFile::remove(chartFile());
    f->cmbGrafic->click();
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(f->cmdExport->isEnabled());
    EXPECT_TRUE(f->TChart1->isVisibleTo(f));
    ASSERT_EQ(f->TChart1->SeriesCount(), 1);
    const chart::ChartSeries& loss = f->TChart1->Series(0);
    ASSERT_EQ(loss.Count(), 2);
    EXPECT_EQ(loss.Label(0), QStringLiteral("1.2005"));
    EXPECT_DOUBLE_EQ(loss.YValue(0), 20.0);
    EXPECT_EQ(loss.Label(1), QStringLiteral("2.2005"));
    EXPECT_DOUBLE_EQ(loss.YValue(1), 0.0);
    EXPECT_EQ(loss.Points()[0].color, QColor(0, 202, 0));
    EXPECT_TRUE(ReportTitle.startsWith(QStringLiteral("Bilant energetic \r\nPT ")));
    EXPECT_EQ(ReportSubtitle, QStringLiteral("2005"));
    EXPECT_EQ(SelectedType, 0);
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_TRUE(PageTexts(rapProductieAnuala().document(), 0).contains(QStringLiteral("Luna")));
    report::RenderPageImage(rapProductieAnuala().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapProductieAnuala_unitate.png"));

    // Per year on the demo: produced in red, billed in green.
    pick(f->cmbSelectiePTCT, 0);
    f->optPerioada[2]->click();
    pick(f->cmdPerioada[1], 0);
    pick(f->cmdPerioada[2], 11);
    pick(f->cmdPerioada[3], 2026 - 2004);
    f->chkSuma->setChecked(true);
    f->cmbGrafic->click();
    settle();
    ASSERT_EQ(f->TChart1->SeriesCount(), 2);
    EXPECT_EQ(f->TChart1->Series(0).Points()[0].color, QColor(255, 0, 0));
    EXPECT_EQ(f->TChart1->Series(1).Points()[0].color, QColor(0, 202, 0));
    EXPECT_EQ(f->TChart1->Series(0).Label(0), f->TChart1->Series(1).Label(0));
    EXPECT_EQ(SelectedType, 1);
    EXPECT_EQ(ReportTitle, QStringLiteral("Bilant energetic PT/CT"));
    EXPECT_EQ(ReportSubtitle, QStringLiteral("01.2004\n12.2026"));
    EXPECT_FALSE(PageTexts(rapProductieAnuala().document(), 0).contains(QStringLiteral("Luna")));
    snap(f, QStringLiteral("frmProductie_grafic"));
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    report::RenderPageImage(rapProductieAnuala().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapProductieAnuala_demo.png"));

    // Nothing in the period: an empty chart, the picture saved and taken, the report open.
    f->optPerioada[2]->click();
    pick(f->cmdPerioada[1], 2020 - 2004);
    pick(f->cmdPerioada[3], 2019 - 2004);
    f->cmbGrafic->click();
    settle();
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_EQ(rapProductieAnuala().document().pageCount(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
    settle();
}

TEST_F(Production, TableViewExportAndFailures)
{
    frmProductie* f = openProduction();
    f->cmdListare->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->chkSuma->setChecked(true);
    f->cmdPrelucrare->click();
    settle();
    EXPECT_FALSE(f->TChart1->isVisibleTo(f));
    EXPECT_EQ(f->msGrid->height(), 7845 / 15);
    // One row per unit: code, name, five sums.
    EXPECT_EQ(f->DataControl->Recordset().Fields().Count(), 7);
    EXPECT_EQ(f->DataControl->Recordset()(0).Name().toLower(), QStringLiteral("cod"));
    snap(f, QStringLiteral("frmProductie_tabel"));
    ASSERT_TRUE(f->cmdExport->isEnabled());
    f->cmdExport->click();
    settle();
    frmDatabaseExport* dialog = nullptr;
    for (frmDatabaseExport* d : host.findChildren<frmDatabaseExport*>())
        dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->oRsExport.Fields().Count(), 7);
    dialog->close();
    settle();

    // A query that cannot run is a box naming the action; the window stays usable.
    const ExpectErrorBoxes missingFile;
    f->DataControl->SetDatabaseName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/Lipsa.mdb")));
    f->cmbGrafic->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("cmbGrafic_Click")));
    EXPECT_TRUE(f->isVisible());
    f->close();
    settle();
}

TEST_F(Production, CommandOpensForEveryUserWithoutServers)
{
    production::Register();
    const CommandEntry* c = FindCommand(30012);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->formName, "frmProductie");
    EXPECT_TRUE(HasForm(*c));
    auto none = [](int) { return Variant(false); };
    EXPECT_TRUE(CommandEnabled(*c, none, {false, false}).value_or(!c->createdDisabled));
}

} // namespace
} // namespace kalvor::test
