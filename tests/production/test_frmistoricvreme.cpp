// The temperature history on the demo server, with a few days of 2008 (before
// the station's history) as a fixture: the procedure calls and their rows,
// the chart and the grid it leads, the report chosen at printing time, the
// server offline, both reports against their references.
#include "tests/production/productionfixture.h"

#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "platform/chart/chart.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/rowsource.h"
#include "platform/sys/programfolder.h"
#include "platform/ui/toolbar.h"
#include "production/frmIstoricVreme.h"
#include "production/lossreports.h"
#include "tests/report/reporttestutil.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

namespace kalvor::production
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

db::Database openServer()
{
    return db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                      QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                     "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
}

class WeatherHistory : public OperatingData
{
protected:
    void SetUp() override
    {
        OperatingData::SetUp();
        SqlDb = openServer();
        SqlDb.Execute(QStringLiteral("DELETE FROM TemperaturiZilnice WHERE Data < '2009-01-01'"));
        SqlDb.Execute(QStringLiteral(
            "INSERT INTO TemperaturiZilnice(Data, TempMin, TempMedie, TempMax) VALUES "
            "('2008-01-30', -8, -4, 0), ('2008-01-31', -6, -2, 1), ('2008-02-01', -5, -1, 2), "
            "('2008-02-15', -2, 1, 4), ('2008-02-29', 0, 3.5, 7), ('2008-03-01', 2, 6, 9)"));
    }
    void TearDown() override
    {
        OperatingData::TearDown();
        if (!SqlDb) SqlDb = openServer();
        SqlDb.Execute(QStringLiteral("DELETE FROM TemperaturiZilnice WHERE Data < '2009-01-01'"));
        SqlDb.Close();
        SqlDb = db::Database();
    }
    frmIstoricVreme* openHistory()
    {
        auto* f = new frmIstoricVreme;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        settle();
        return f;
    }
    // Years in the lists start with 2009; 2008 is reached through the call.
    static QStringList column(const QString& sql, const char* name)
    {
        QStringList out;
        db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << CStr(rs(QString::fromLatin1(name)).Value());
        rs.Close();
        return out;
    }
    static void period(frmIstoricVreme* f, int m1, int y1, int m2, int y2)
    {
        f->cmdPerioada[0]->SetListIndex(m1 - 1);
        f->cmdPerioada[1]->SetListIndex(y1 - 2009);
        f->cmdPerioada[2]->SetListIndex(m2 - 1);
        f->cmdPerioada[3]->SetListIndex(y2 - 2009);
    }
    static QString chartFile() { return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp")); }
};

TEST_F(WeatherHistory, CallsAndTheProceduresRows)
{
    EXPECT_EQ(WeatherHistoryCall(false, 3, 2015, 11, 2016),
              QStringLiteral("EXEC procIstoricVreme @dataStart='2015-03-01',@dataStop='2016-11-01'"));
    EXPECT_EQ(WeatherHistoryCall(true, 12, 2026, 12, 2026),
              QStringLiteral("EXEC procIstoricVremeLunara @dataStart='2026-12-01',@dataStop='2026-12-01'"));

    // The stop month counts whole; start = stop gives that month's days.
    EXPECT_EQ(column(WeatherHistoryCall(false, 1, 2008, 2, 2008), "Data"),
              (QStringList{"30.01.2008", "31.01.2008", "01.02.2008", "15.02.2008", "29.02.2008"}));
    EXPECT_EQ(column(WeatherHistoryCall(false, 2, 2008, 2, 2008), "DEN_C"),
              (QStringList{"Februarie 2008", "Februarie 2008", "Februarie 2008"}));
    EXPECT_TRUE(column(WeatherHistoryCall(false, 3, 2008, 2, 2008), "Data").isEmpty());
    // One row per month, its mean.
    EXPECT_EQ(column(WeatherHistoryCall(true, 1, 2008, 3, 2008), "Data"),
              (QStringList{"01.01.2008", "01.02.2008", "01.03.2008"}));
    EXPECT_EQ(column(WeatherHistoryCall(true, 1, 2008, 3, 2008), "TempMedie"), (QStringList{"-3", "1.2", "6"}));

    // The demo's days: seasonal, ordered, a few missing, min <= mean <= max.
    db::Recordset rs = SqlDb.OpenRecordset(WeatherHistoryCall(true, 1, 2020, 12, 2020), db::dbOpenSnapshot,
                                           db::dbSQLPassThrough);
    QList<double> means;
    for (; !rs.IsEOF(); rs.MoveNext())
        means << CDbl(rs(QStringLiteral("TempMedie")).Value());
    rs.Close();
    ASSERT_EQ(means.size(), 12);
    EXPECT_LT(means[0], 2);
    EXPECT_GT(means[6], 17);
    EXPECT_EQ(CDbl(column(QStringLiteral("SELECT COUNT(*) AS N FROM TemperaturiZilnice WHERE TempMin > TempMedie "
                                         "OR TempMedie > TempMax"),
                          "N")
                       .value(0)),
              0.0);
    const int days = column(WeatherHistoryCall(false, 1, 2010, 12, 2020), "Data").size();
    EXPECT_LT(days, QDate(2010, 1, 1).daysTo(QDate(2021, 1, 1)));
    EXPECT_GT(days, QDate(2010, 1, 1).daysTo(QDate(2021, 1, 1)) * 95 / 100);
}

TEST_F(WeatherHistory, WindowLoadsDrawsAndPrintsTheReportChosenAtPrinting)
{
    frmIstoricVreme* f = openHistory();
    // The lists start on the current month: the first load asks for it alone.
    EXPECT_EQ(f->cmdPerioada[0]->ListIndex(), 11);
    EXPECT_EQ(f->cmdPerioada[3]->ItemData(f->cmdPerioada[3]->ListIndex()).toInt(), 2026);
    // The station stands in the supplier's town, as the options file names it.
    EXPECT_TRUE(f->Label1->text().contains(QStringLiteral("statia din DRAVENA (15292)"))) << f->Label1->text().toStdString();
    EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(frmIstoricVreme::ToolExporta));
    EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(frmIstoricVreme::ToolImprima));
    f->ctToolBar1->Click(frmIstoricVreme::ToolGrafic);
    EXPECT_EQ(ServerSql, QStringLiteral("EXEC procIstoricVreme @dataStart='2026-12-01',@dataStop='2026-12-01'"));
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(frmIstoricVreme::ToolImprima));

    // Daily: a line of the means, one point per day, labelled as the grid writes the day.
    period(f, 1, 2020, 2, 2020);
    f->chkMedie->setChecked(true);
    f->ctToolBar1->Click(frmIstoricVreme::ToolGrafic);
    ASSERT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(f->TChart1->SeriesCount(), 2);
    const chart::ChartSeries& days = f->TChart1->Series(0);
    EXPECT_EQ(days.Kind(), chart::SeriesKind::Line);
    EXPECT_EQ(days.Color(), QColor(255, 188, 104));
    EXPECT_FALSE(days.MarksVisible());
    EXPECT_EQ(days.Count(), f->DataControlDate->Recordset().RecordCount());
    EXPECT_EQ(f->TChart1->Series(1).AverageOf(), 0);
    EXPECT_EQ(f->GridParam->TextMatrix(1, 0), days.Label(0));
    snap(f, QStringLiteral("frmIstoricVreme_zilnic"));

    // Pointing at a day selects its row; a label without a row leaves the grid.
    Q_EMIT f->TChart1->PointHovered(0, 9);
    EXPECT_EQ(f->GridParam->Row(), 10);
    EXPECT_EQ(f->GridParam->TopRow(), 10);
    chart::ChartSeries& stray = f->TChart1->AddSeries(chart::SeriesKind::Bar);
    stray.Add(1, QStringLiteral("1999-01-01"));
    Q_EMIT f->TChart1->PointHovered(2, 0);
    EXPECT_EQ(f->GridParam->Row(), 10);

    // Ticked after the load: the monthly report over the daily rows.
    f->chkLunar->setChecked(true);
    QFile::remove(chartFile());
    f->ctToolBar1->Click(frmIstoricVreme::ToolImprima);
    settle();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ReportTitle, QStringLiteral("MEDIE TEMPERATURI LUNARE"));
    EXPECT_FALSE(QFile::exists(chartFile()));
    EXPECT_TRUE(PageTexts(rapIstoricVremeMedie().document(), 0).contains(QStringLiteral("Ianuarie 2020")));
    report::RenderPageImage(rapIstoricVremeMedie().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapIstoricVremeMedie_demo.png"));

    // Monthly: bars, one series without the average.
    f->chkMedie->setChecked(false);
    period(f, 1, 2019, 12, 2020);
    f->ctToolBar1->Click(frmIstoricVreme::ToolGrafic);
    ASSERT_EQ(f->TChart1->SeriesCount(), 1);
    EXPECT_EQ(f->TChart1->Series(0).Kind(), chart::SeriesKind::Bar);
    EXPECT_EQ(f->TChart1->Series(0).Count(), 24);
    snap(f, QStringLiteral("frmIstoricVreme_lunar"));
    f->chkLunar->setChecked(false);
    f->ctToolBar1->Click(frmIstoricVreme::ToolImprima);
    settle();
    EXPECT_EQ(ReportTitle, QStringLiteral("ISTORIC TEMPERATURI ZILNICE"));
    EXPECT_FALSE(QFile::exists(chartFile()));
    report::RenderPageImage(rapIstoricVremeZilnic().document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapIstoricVremeZilnic_demo.png"));

    // The server gone: a box that says so; the window stays usable.
    const ExpectErrorBoxes serverGone;
    SqlDb.Close();
    SqlDb = db::Database();
    f->ctToolBar1->Click(frmIstoricVreme::ToolGrafic);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Istoricul temperaturilor nu a putut fi citit")));
    EXPECT_TRUE(f->isVisible());
    f->close();
    settle();
}

TEST(WeatherReports, DailyAndMonthlyAgainstTheirReferences)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    struct Case {
        bool monthly;
        const char* reference;
    };
    for (const Case& c : {Case{false, "rapIstoricVremeZilnic_fixture"}, Case{true, "rapIstoricVremeMedie_fixture"}}) {
        SCOPED_TRACE(c.reference);
        QImage chart(700, 300, QImage::Format_RGB32);
        chart.fill(QColor(255, 188, 104));
        ASSERT_TRUE(chart.save(pf.file(QStringLiteral("Grafic.bmp")), "BMP"));
        auto rows = std::make_shared<report::MemoryRowSource>(
            QStringList{"Data", "TempMin", "TempMedie", "TempMax", "DEN_C"});
        rows->addRow({"2024-01-01", -7.25, -3.04, 0.5, "Ianuarie 2024"});
        rows->addRow({"2024-01-02", -2.0, 1.06, 4.0, "Ianuarie 2024"});
        ReportTitle = c.monthly ? QStringLiteral("MEDIE TEMPERATURI LUNARE") : QStringLiteral("ISTORIC TEMPERATURI ZILNICE");
        TemperatureReport r(c.monthly, QStringLiteral("VALEA TEILOR"), QStringLiteral("15292"));
        r.setRowSource(rows);
        r.run();
        const QString ref = QStringLiteral(KALVOR_REFERENCE_DIR "/") + QString::fromLatin1(c.reference) +
                            QStringLiteral(".txt");
        EXPECT_TRUE(MatchesReference(PageTexts(r.document(), 0).join(u'\n'), ref,
                                     QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(c.reference) +
                                         QStringLiteral(".actual.txt")));
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        report::RenderPageImage(r.document(), 0, 110)
            .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(c.reference) + QStringLiteral(".png"));
        EXPECT_FALSE(QFile::exists(pf.file(QStringLiteral("Grafic.bmp"))));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(WeatherHistoryCommand, OpensForEveryUserWithoutServers)
{
    production::Register();
    for (int id : {30012, 30016}) {
        const CommandEntry* c = FindCommand(id);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(HasForm(*c));
        auto none = [](int) { return Variant(false); };
        EXPECT_TRUE(CommandEnabled(*c, none, {false, false}).value_or(!c->createdDisabled)) << id;
    }
}

} // namespace
} // namespace kalvor::test
