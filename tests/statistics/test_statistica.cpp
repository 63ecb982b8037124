// The statistics dashboard: its server procedures on a small server (a
// table of years), and the window over them: the sections, the charts'
// series and titles, the start and end years, the legend band, and the
// window without the server.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/chart/chart.h"
#include "platform/db/connection.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listcontrol.h"
#include "statistics/frmStatistica.h"
#include "tests/server/serverfixture.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QDir>
#include <QFrame>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>

using namespace kalvor;
using namespace kalvor::db;
using statistics::frmStatistica;

namespace
{

// Builds a small server with three linked Jet databases behind it, so that the procedures can be
// run on rows whose sums are easy to work out by hand. DashboardWindow extends it with the local
// database and the window, and both fixtures rely on the figures entered here.
class Dashboard : public db::test::ServerTest
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the databases are created in it. The shared path
        // \\localhost\D\BAZEDATE used below and the server's own path D:\BAZEDATE in LinkedServers
        // must lead to these same files.
        QDir().mkpath(folder.file("retea/localhost/D/BAZEDATE"));
        Database micro = DBEngine::CreateDatabase("\\\\localhost\\D\\BAZEDATE\\Micro.mdb");
        micro.connection().exec("CREATE TABLE Microc (cod TEXT(10), cod_pt INTEGER, DataScazut DATETIME, "
                                "Mp DOUBLE, Pers INTEGER)");
        // Two dossiers fall in 2023, giving 40 + 61 = 101 and 2 + 4 = 6 people for that year. The
        // last one has no date: it counts among the three of point 12, but belongs to no year.
        for (const char* r : {"'D1', 12, '2021-05-03', 52.5, 3", "'D2', 12, '2023-01-10', 40, 2",
                              "'D3', 40, '2023-11-30', 61, 4", "'D4', 12, NULL, 30, 1"})
            micro.Execute(QStringLiteral("INSERT INTO Microc VALUES (%1)").arg(QLatin1String(r)));
        micro.Close();
        Database nom = DBEngine::CreateDatabase("\\\\localhost\\D\\BAZEDATE\\Nom.mdb");
        nom.connection().exec("CREATE TABLE NomPTCT (Cod INTEGER, Denumire TEXT(50))");
        nom.Execute("INSERT INTO NomPTCT VALUES (12, 'PT 12 Dacia')");
        nom.Execute("INSERT INTO NomPTCT VALUES (40, 'CT Garii')");
        // This point has no dossier, so it must not add to the CT count, which stays at 1.
        nom.Execute("INSERT INTO NomPTCT VALUES (41, 'CT Noua')");
        nom.Close();
        Database amc = DBEngine::CreateDatabase("\\\\localhost\\D\\BAZEDATE\\Amc.mdb");
        amc.connection().exec("CREATE TABLE Diferente (An INTEGER, Luna INTEGER, PT INTEGER, "
                              "GCAL_PRIMAR DOUBLE, GCAL_FACTURAT_EFECTIV DOUBLE)");
        // January 2024 has two points, 150 bought and 120 sold, a loss of 30 / 150 = 20 per cent;
        // March loses 30 / 200 = 15 per cent. February buys nothing, so its loss has no divisor
        // and must come out as Null rather than as an error.
        for (const char* r : {"2024, 1, 12, 100, 80", "2024, 1, 40, 50, 40", "2024, 2, 12, 0, 0",
                              "2024, 3, 12, 200, 170", "2023, 12, 12, 90, 90"})
            amc.Execute(QStringLiteral("INSERT INTO Diferente VALUES (%1)").arg(QLatin1String(r)));
        amc.Close();
        // The procedures reach the Jet files through these names, so they have to match the names
        // used in the procedures, and each source its file created above.
        server.Execute("INSERT INTO LinkedServers(Name, Provider, DataSource) VALUES "
                       "('jetmicro', 'Jet', 'D:\\BAZEDATE\\Micro.mdb'), "
                       "('jetnomenclatoare', 'Jet', 'D:\\BAZEDATE\\Nom.mdb'), "
                       "('jetamc', 'Jet', 'D:\\BAZEDATE\\Amc.mdb')");
        // 2024: both classes in January, agents only in February and in June,
        // associations only in March; nothing in 2023.
        server.Execute("INSERT INTO rulajasoc (Cod, Data, Suma) VALUES (1, '2024-01-10', 100), "
                       "(2, '2024-01-31', 50), (1, '2024-03-05', 70), (1, '2025-01-01', 999)");
        // The dates sit on the edges of their periods: 31 December 2023 belongs to the year
        // before, and 30 June is the last day of its month and must still count in June.
        server.Execute("INSERT INTO rulajpriv (Cod, Data, Suma) VALUES (7, '2024-01-15', 10), "
                       "(7, '2024-02-01', 20), (7, '2024-06-30', 40), (7, '2023-12-31', 5)");
    }
    // Kept apart from SetUp and called by those who need balances. The procedure adds them up to
    // 1000 + 500.5 = 1500.5 and 50 + 0 = 50, and the date stored here is the one that appears in
    // the first chart's title.
    void fillBalances()
    {
        server.Execute("INSERT INTO SoldAsoc (Cod, Energie, Penalizari) VALUES (1, 1000, 50), (2, 500.5, 0)");
        server.Execute("INSERT INTO SoldAsoc_Data (DataSold) VALUES ('2024-05-31')");
    }

    // Turns each record into one string with its fields joined by a bar, so that a whole result
    // can be compared at once, for example 2024-2|Null|20.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        // Pass-through hands the text to the server as it stands, which an EXEC needs, as it is
        // not a query of the local engine.
        Recordset rs = server.OpenRecordset(sql, dbOpenSnapshot, dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList r;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const Variant v = rs.Fields(i).Value();
                // Null is asked for before the conversion and gets a word of its own, so a month
                // without receipts in one class stays distinct from a month that sums to 0.
                r << (v.isNull() ? QStringLiteral("Null") : CStr(v));
            }
            out << r.join(u'|');
        }
        return out;
    }
};

TEST_F(Dashboard, ProceduresByYear)
{
    fillBalances();
    // Months with receipts in only one class still give a row, with Null on the other side; months
    // with none in either, such as April and May 2024, give no row at all. January's 150 is 100 +
    // 50, and the 999 of 1 January 2025 must not appear.
    const struct {
        const char* call;
        QStringList rows;
    } cases[] = {
        {"EXEC procStatSold", {"1500.5|50"}},
        {"EXEC procStatIncasari @An=2024", {"2024-1|150|10", "2024-2|Null|20", "2024-3|70|Null", "2024-6|Null|40"}},
        {"EXEC procStatIncasari @An=2023", {"2023-12|Null|5"}},
        {"EXEC procStatIncasari @An=2022", {}},
        {"EXEC procStatDebransariPTCT", {"3|PT", "1|CT"}},
        {"EXEC procStatDebransariAni", {"2021|1|52.5|3", "2023|2|101|6"}},
        {"EXEC procStatProductie @An=2024", {"2024-1|150|120", "2024-2|0|0", "2024-3|200|170"}},
        {"EXEC procStatPierderi @An=2024", {"1|20", "2|Null", "3|15"}},
        {"EXEC procStatPierderi @An=2022", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(rows(QString::fromLatin1(c.call)), c.rows);
    }
    // With no balances left the procedure must answer no row at all, which differs from a single
    // row of Nulls as a plain sum would give.
    server.Execute("DELETE FROM SoldAsoc");
    EXPECT_EQ(rows("EXEC procStatSold"), QStringList());
}

// The window over the small server and a local database of penalty invoices.
class DashboardWindow : public Dashboard
{
protected:
    void SetUp() override
    {
        Dashboard::SetUp();
        fillBalances();
        // The options path is set before EnsureOptionsFile() runs, so that the file is made in the
        // test's own folder.
        OptionsFilePath = folder.path() + QStringLiteral("\\Optiuni.ini");
        EnsureOptionsFile();
        QDir().mkpath(folder.file(QStringLiteral("BazeDate")));
        // The password travels in the locale argument after ;pwd=, as DAO takes it.
        LocalDb = DBEngine::CreateDatabase(folder.file(QStringLiteral("BazeDate/DB.mdb")),
                                           QString::fromLatin1(dbLangGeneral) + QStringLiteral(";pwd=") +
                                               LocalDbPassword);
        for (const char* t : {"MajorariAsoc", "MajorariPriv"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE %1 (Data_Fact DATETIME, Penalit DOUBLE, ramas DOUBLE)")
                                          .arg(QLatin1String(t)));
        // The dates are month/day/year. January adds up to 12.5 + 2.5 = 15, while February's 7
        // still has 7 in ramas: the chart shows Penalit whatever is left in the other column.
        LocalDb.Execute("INSERT INTO MajorariAsoc VALUES (#1/31/2024#, 12.5, 0)");
        LocalDb.Execute("INSERT INTO MajorariAsoc VALUES (#1/31/2024#, 2.5, 0)");
        LocalDb.Execute("INSERT INTO MajorariAsoc VALUES (#2/29/2024#, 7, 7)");
        LocalDb.Execute("INSERT INTO MajorariPriv VALUES (#3/31/2024#, 4, 0)");
        LocalDb.Execute("INSERT INTO MajorariPriv VALUES (#3/31/2023#, 9, 0)");
        // SqlDb is the global connection through which the window reaches the server. Tests that
        // want the window without a server empty it again before open().
        SqlDb = server;
    }
    void TearDown() override
    {
        // The window goes first, while the databases it works on are still open. Deleting is
        // harmless when no test opened one, as form is then nullptr. The globals are emptied
        // afterwards so that the next test does not inherit this one's connections.
        delete form;
        SqlDb = Database();
        LocalDb.Close();
        LocalDb = Database();
    }
    // Creates the window and lets pending events run, so that layout and first drawing are done
    // when it returns. TearDown deletes only the last window stored in form, so a test calls this
    // once.
    frmStatistica* open()
    {
        form = new frmStatistica;
        form->Run();
        QApplication::processEvents();
        return form;
    }
    // Each series as "title:label=value ..." ("label=-" a gap).
    QStringList series(int chart) const
    {
        QStringList out;
        chart::Chart* c = form->TChart[chart];
        for (int s = 0; s < c->SeriesCount(); ++s) {
            QStringList points;
            for (const chart::ChartPoint& p : c->Series(s).Points()) {
                QString t = p.label + u'=' + (p.isNull ? QStringLiteral("-") : QString::number(p.y));
                if (p.color.isValid()) t += u'@' + p.color.name();
                points << t;
            }
            out << c->Series(s).Title() + u':' + points.join(u' ');
        }
        return out;
    }
    // The list begins in 2002, so 2023 is index 21. With the clock below only the years 2002 to
    // 2024 have an entry.
    void chooseStartYear(int year) { form->cmbAnulStart->SetListIndex(year - 2002); }

    // Fixes today at 15 June 2024. The last year in the lists, the years chosen on opening and
    // thus every figure expected below depend on it.
    FixedClock clock{QDate(2024, 6, 15)};
    // Takes the message boxes instead of showing them, so that a test can assert that none was
    // raised.
    MessageRecorder boxes;
    frmStatistica* form = nullptr;
};

TEST_F(DashboardWindow, OpensOnTheCurrentYearWithEveryChartDrawn)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Statistica"));
    // 2002 to 2024 are 23 years, so the current one is at index 22.
    EXPECT_EQ(form->cmbAnulStart->ListCount(), 23);
    EXPECT_EQ(form->cmbAnulStart->ItemData(22).toInt(), 2024);
    EXPECT_EQ(form->StartYear, 2024);
    EXPECT_EQ(form->EndYear, 2024);
    EXPECT_TRUE(form->YearsReady);
    EXPECT_EQ(form->ctList1->ListCount(), 5);
    EXPECT_EQ(form->ctList1->ItemText(0, 2), QStringLiteral("Sold/Incasari"));
    EXPECT_EQ(form->lblTitlu->text(), QStringLiteral("Sold/Incasari"));
    EXPECT_EQ(form->Section(), 0);
    // The expected values are those of the procedures and of the penalty tables, now as points. A
    // Null has to arrive as a gap and not as 0: February is a gap for the associations, while the
    // heat bought in that month is a true 0.
    const struct {
        int chart;
        QStringList series;
        const char* title;
        bool view3D;
    } cases[] = {
        {0, {":Energie=1500.5@#00ca00 Penalizari=50@#ff5018"},
         "Sold asociatii (fara sume date catre birouri recuperatori) la: 31.05.2024", true},
        {1, {"Asociatii:2024-1=150 2024-2=- 2024-3=70 2024-6=-", "Agenti:2024-1=10 2024-2=20 2024-3=- 2024-6=40"},
         "Evolutie incasari lunare (asociatii si privati) in anul 2024", false},
        {2, {":PT=3@#00ca00 CT=1@#ff5018"}, "Pondere debransari PT/CT", true},
        {3, {":2021=1@#db2c08 2023=2@#db2c08"}, "Evolutie anuala debransari", true},
        {4, {"Cumparata:2024-1=150 2024-2=0 2024-3=200", "Vanduta:2024-1=120 2024-2=0 2024-3=170"},
         "Energie termica (Cumparata + Produsa)/Vanduta lunar in anul 2024", false},
        // A month without heat bought has no bar.
        {5, {":1=20@#db2c08 2=- 3=15@#db2c08"}, "Evolutie lunara pierderi energie termica in anul 2024", true},
        {6, {":1=15@#db2c08 2=7@#db2c08"}, "Penalitati calculate asociatiilor in anul 2024", true},
        {7, {":3=4@#db2c08"}, "Penalitati calculate agentilor in anul 2024", true},
    };
    for (const auto& c : cases) {
        // The index counts from 0, so the trace adds 1 to it and chart 0 is reported as 1.
        SCOPED_TRACE(c.chart + 1);
        chart::Chart* chart = form->TChart[c.chart];
        EXPECT_EQ(series(c.chart), c.series);
        EXPECT_EQ(chart->Title(), QLatin1String(c.title));
        EXPECT_TRUE(chart->TitleVisible());
        EXPECT_TRUE(chart->LegendVisible());
        EXPECT_EQ(chart->View3D(), c.view3D);
        EXPECT_TRUE(chart->ValueTips());
        for (int s = 0; s < chart->SeriesCount(); ++s) {
            const chart::ChartSeries& one = chart->Series(s);
            // Markers on the points belong to line series alone: a line without them or a bar with
            // them both fail. The series of other kinds must also be drawn without borders.
            EXPECT_EQ(one.PointerVisible(), one.Kind() == chart::SeriesKind::Line);
            if (one.Kind() != chart::SeriesKind::Line) {
                EXPECT_FALSE(one.BorderVisible());
            }
        }
    }
    EXPECT_EQ(form->TChart[2]->Series(0).Kind(), chart::SeriesKind::Ring);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DashboardWindow, AStartYearRedrawsThreeSectionsAnEndYearNone)
{
    open();
    // Dossiers of a new year: only a redraw of the disconnections would show them.
    Database micro = DBEngine::OpenDatabase("\\\\localhost\\D\\BAZEDATE\\Micro.mdb");
    // The dossier is added after the window has drawn. If the year's change ran the disconnections
    // again, 2024 would appear in their yearly chart and the comparison with the saved series
    // would fail.
    micro.Execute("INSERT INTO Microc VALUES ('D9', 40, '2024-02-02', 50, 2)");
    micro.Close();
    const QStringList disconnections = series(3);
    chooseStartYear(2023);
    EXPECT_EQ(form->StartYear, 2023);
    // December 2023 has receipts of agents only, so the associations keep the month's label with a
    // gap.
    EXPECT_EQ(series(1), QStringList({"Asociatii:2023-12=-", "Agenti:2023-12=5"}));
    EXPECT_EQ(series(4), QStringList({"Cumparata:2023-12=90", "Vanduta:2023-12=90"}));
    EXPECT_EQ(series(7), QStringList({":3=9@#db2c08"}));
    EXPECT_EQ(series(3), disconnections);
    // A year without rows leaves the chart empty, its title that of the year before.
    EXPECT_EQ(series(6), QStringList());
    EXPECT_FALSE(form->TChart[6]->LegendVisible());
    EXPECT_EQ(form->TChart[6]->Title(), QStringLiteral("Penalitati calculate asociatiilor in anul 2024"));

    // Index 10 stands for 2002 + 10 = 2012. This end lies before the start year of 2023; it is
    // stored as chosen, without a box, and the charts stay as they were.
    form->cmbAnulStop->SetListIndex(10);
    EXPECT_EQ(form->EndYear, 2012);
    EXPECT_EQ(series(4), QStringList({"Cumparata:2023-12=90", "Vanduta:2023-12=90"}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DashboardWindow, TheListBringsASectionToTheFrontAndTehnicChangesNothing)
{
    open();
    // The order of the rows matters. Item 4 changes nothing, so its expected section and caption
    // are those left by item 2 just before it; placed after item 3 it would have to expect section
    // 3.
    const struct {
        int item;
        int section;
        const char* caption;
    } cases[] = {{2, 2, "Productie"}, {4, 2, "Productie"}, {3, 3, "Majorari"}, {1, 1, "Debransari"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QTreeWidgetItem* it = form->ctList1->topLevelItem(c.item);
        // The click goes to the viewport, since that is the widget which receives the mouse events
        // of an item view.
        QTest::mouseClick(form->ctList1->viewport(), Qt::LeftButton, {},
                          form->ctList1->visualItemRect(it).center());
        EXPECT_EQ(form->Section(), c.section);
        EXPECT_EQ(form->lblTitlu->text(), QLatin1String(c.caption));
        // The section's frame is the top one of the four.
        const QObjectList siblings = form->children();
        int top = -1;
        for (int i = 0; i < siblings.size(); ++i)
            for (int f = 0; f < 4; ++f)
                if (siblings[i] == form->frameOptiuni[f]) top = f;
        EXPECT_EQ(top, c.section);
    }
}

TEST_F(DashboardWindow, TheLegendBandNamesThePointsOwnMonthAndBothLinesSum)
{
    open();
    chart::Chart* c = form->TChart[1];
    // A fixed size gives the search below the same geometry on each run. The pointer is first
    // placed in a corner so that the later move onto the point is a real change of position.
    c->resize(701, 239);
    QApplication::processEvents();
    QTest::mouseMove(c->view()->viewport(), QPoint(1, 1));
    QApplication::processEvents();
    // The fourth point is June: February to May had no associations' receipts.
    bool hovered = false;
    // The point's place on the screen depends on the layout, so it is searched for in steps of two
    // pixels. The break leaves the inner loop and hovered ends the outer one.
    for (int x = 0; x < c->width() && !hovered; x += 2)
        for (int y = 0; y < c->height(); y += 2) {
            const chart::Chart::Hit hit = c->PointAt(QPointF(x, y));
            // Index 3 is the fourth month that has receipts: January, February, March, June. A
            // band that took the month from the position would name April here.
            if (!hit.valid() || hit.index != 3) continue;
            QTest::mouseMove(c->view()->viewport(), QPoint(x, y));
            QApplication::processEvents();
            QApplication::processEvents();
            hovered = true;
            break;
        }
    ASSERT_TRUE(hovered);
    // The associations have a gap in June, which has to count as 0 in the sum, leaving the agents'
    // 40.
    EXPECT_EQ(c->CanvasTexts(), QStringList({"Total Iunie", "40"}));
    // A redraw takes the texts away.
    chooseStartYear(2023);
    EXPECT_EQ(c->CanvasTexts(), QStringList());
}

// A year of dossiers for every year since 2002: the yearly chart's legend
// lists each one inside its box, and the chart stands on its grey floor.
TEST_F(DashboardWindow, TheDisconnectionYearsAllShowInTheLegendOverAGreyFloor)
{
    Database micro = DBEngine::OpenDatabase("\\\\localhost\\D\\BAZEDATE\\Micro.mdb");
    // The placeholder occurs twice and both are filled with the year. 2021 and 2023 already have
    // dossiers from the fixture, so the chart still has 23 points, one for each year. The rows are
    // written before open() to be part of the first drawing.
    for (int year = 2002; year <= 2024; ++year)
        micro.Execute(QStringLiteral("INSERT INTO Microc VALUES ('Y%1', 12, '%1-03-01', 40, 2)").arg(year));
    micro.Close();
    open();
    chart::Chart* c = form->TChart[3];
    ASSERT_EQ(c->SeriesCount(), 1);
    ASSERT_EQ(c->Series(0).Count(), 23);
    auto* view = qobject_cast<QChartView*>(c->view());
    ASSERT_NE(view, nullptr);
    // The pixels examined further down are all read from this one picture.
    const QImage image = c->grab().toImage();
    image.save(QStringLiteral(KALVOR_GALLERY_DIR "/frmStatistica_debransari_years.png"));
    const QRectF box = c->LegendRect();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(QRectF(c->rect()).contains(box));
    QStringList years;
    // The legend's texts lie at different depths of its item tree, so the walk takes one item from
    // the front and appends its children until none are left.
    QList<QGraphicsItem*> items = view->chart()->legend()->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem* it = items.takeFirst();
        items << it->childItems();
        auto* text = dynamic_cast<QGraphicsTextItem*>(it);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
        // A text's rectangle is in its own coordinates and has to be mapped to the scene before it
        // can be compared with the legend's box. One pixel of tolerance on each side absorbs
        // rounding.
        const QRectF at = text->mapRectToScene(text->boundingRect());
        if (box.adjusted(-1, -1, 1, 1).contains(at)) years << text->toPlainText();
    }
    // The order in which the walk meets the texts is not the order of years; as all have four
    // digits, sorting them as strings gives that order.
    years.sort();
    QStringList all;
    for (int year = 2002; year <= 2024; ++year)
        all << QString::number(year);
    EXPECT_EQ(years, all);

    // The floor between the bars: the walls' grey, as the left wall.
    const QRectF plot = view->chart()->plotArea();
    const QPointF off = c->DepthOffset();
    // The depth has to run upwards by more than two pixels, or the band scanned below would hold
    // hardly a row or none and the count would mean nothing.
    ASSERT_LT(off.y(), -2);
    int floor = 0, other = 0;
    // Scans the strip between the front and back edges of the floor without its border rows. With
    // the bottom at 200 and an offset of -10, for instance, these are the rows 191 to 198.
    for (int y = int(plot.bottom() + off.y()) + 1; y < int(plot.bottom()) - 1; ++y)
        for (int x = int(plot.left() + off.x()) + 2; x < int(plot.right()); ++x) {
            const QColor px = image.pixelColor(x, y);
            floor += px == QColor(228, 228, 228);
            other += px == QColor(216, 216, 216);
        }
    // Bars cover part of the strip, so only a minimum of floor pixels is asked for, while the
    // other grey may not occur in it at all.
    EXPECT_GT(floor, 20);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DashboardWindow, WithoutTheServerTheListsAndEmptyChartsShowWithoutABox)
{
    // SetUp has already connected the server, so the global is emptied before the window is made.
    // The local database stays open.
    SqlDb = Database();
    open();
    EXPECT_EQ(form->cmbAnulStart->ListCount(), 23);
    EXPECT_EQ(form->ctList1->ListCount(), 5);
    // This includes charts 6 and 7, whose penalties come from the local database: without the
    // server they are not drawn either.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(form->TChart[i]->TitleVisible()) << i;
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Choosing a year takes the redraw path, which also has to pass quietly without a server and
    // still store the year.
    chooseStartYear(2023);
    EXPECT_EQ(form->StartYear, 2023);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Qt answers nullptr when no override cursor is set, so this proves that a wait cursor put up
    // for the drawing was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
