// The billing coefficients window on the demo data: the month chosen and
// linked at each activation, the rows of a PT/CT with their TOTAL row
// against sums read straight from the month's coef.dbf, the find box's keys,
// a change of month that relinks without reloading, the missing month, the
// chart's bars by chart kind and circuit, the two reports and the command.
#include "metering/frmCoeficienti.h"
#include "metering/modMonthFolders.h"
#include "metering/rapCoeficienti.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modServer.h"
#include "app/CJetLinkedTables.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "demo/town.h"
#include "platform/dbf/clsDBF.h"
#include "export/frmDatabaseExport.h"
#include "platform/chart/chart.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "app/modReport.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "tests/demo/demofixture.h"
#include "tests/metering/meteringfixture.h"
#include "tests/metering/monthfile.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <map>

namespace kalvor::metering
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::metering;

// One row of a month's coef.dbf, read with the DBF engine.
using CoefRow = std::map<QString, Variant>;

std::vector<CoefRow> ReadCoef(const QString& monthKey, int year, int pt)
{
    std::vector<CoefRow> rows;
    const QString path = QStringLiteral("\\\\localhost\\D\\BAZEDATE\\FACT%1\\%2\\coef.dbf").arg(year).arg(monthKey);
    for (const CoefRow& row : ReadMonthFile(path))
        if (CLng(row.at(QStringLiteral("pt"))) == pt) rows.push_back(row);
    return rows;
}

double Num(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

class Coefficients : public MeteringWindow<frmCoeficienti>
{
protected:
    static void SetUpTestSuite()
    {
        StartOnDemo(DbfServerDb);
        const demo::Town town = demo::Town::Build(1, demo::DemoOptions().month);
        s_plant = town.plants.front();
    }
    static void TearDownTestSuite() { StopOnDemo(DbfServerDb); }
    // Makes the plant of that name the list's current row and presses Enter.
    void load(const QString& plantName)
    {
        const int row = m_form->gridPTCT->FindRow(plantName, -1, 1, false, true);
        ASSERT_GT(row, 0) << plantName.toStdString();
        m_form->gridPTCT->SetRow(row);
        QTest::keyClick(m_form->txtFind, Qt::Key_Return);
    }
    void chooseMonth(int month, int year)
    {
        m_form->cmbLuna->SetListIndex(month - 1);
        m_form->cmbAnul->SetListIndex(year - 2003);
    }
    static QString coefFolder()
    {
        CJetLinkedTables lt;
        lt.SetDatabase(LocalDb);
        return lt.IsTableLinked(QStringLiteral("coef")) ? lt.GetLinkedPath(QStringLiteral("coef")) : QString();
    }
    QStringList gridColumn(int col) const
    {
        QStringList out;
        for (int r = 1; r < m_form->msGrid->Rows(); ++r)
            if (!m_form->msGrid->IsSubtotal(r)) out << m_form->msGrid->TextMatrix(r, col);
        return out;
    }

    static inline demo::Plant s_plant;
};

TEST_F(Coefficients, OpensOnThePreviousMonthAndLinksItAtEveryActivation)
{
    const struct {
        QDate today;
        int month, year;
    } cases[] = {{QDate(2026, 11, 15), 10, 2026}, {QDate(2026, 1, 10), 12, 2025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        frmCoeficienti* f = open(c.today);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Coeficienti facturare"));
        EXPECT_EQ(f->cmbAnul->ItemData(0).toInt(), 2003);
        EXPECT_EQ(f->cmbAnul->ItemData(f->cmbAnul->ListCount() - 1).toInt(), c.today.year());
        EXPECT_EQ(f->Month(), c.month);
        EXPECT_EQ(f->Year(), c.year);
        EXPECT_EQ(SelectedMonth, c.month);
        EXPECT_EQ(SelectedYear, c.year);
        EXPECT_EQ(coefFolder(), MonthFolderPath(c.month, c.year, true));
        EXPECT_TRUE(coefFolder().startsWith(QStringLiteral("\\\\localhost\\D\\BAZEDATE\\FACT")));
        EXPECT_EQ(SelectedKind, ckAcmInc);
        // The closed boiler plant is not offered.
        EXPECT_GT(f->gridPTCT->Rows(), 30);
        EXPECT_LT(f->gridPTCT->FindRow(QStringLiteral("CT"), -1, 1), f->gridPTCT->FindRow(QStringLiteral("PT"), -1, 1));
        TearDown();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The three frames and their labels in the left column, the chart at the
// top right, the grid across the whole width below both.
TEST_F(Coefficients, FramesLabelsAndTheGridAcrossTheWidth)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    QStringList frames;
    for (const QGroupBox* g : f->findChildren<QGroupBox*>()) frames << g->title();
    EXPECT_EQ(frames, QStringList({"Selectati data ", "Selectati PT / CT ", "Tip grafic - Export "}));
    QStringList labels;
    for (const QLabel* l : f->findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"Luna :", "Anul :", "Cauta ..."}) EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(f->cmdExport->toolTip(), "Exporta informatiile afisate");

    const auto area = [f](const QWidget* w) { return QRect(w->mapTo(f, QPoint()), w->size()); };
    const QRect list = area(f->gridPTCT), chart = area(f->TChart1), grid = area(f->msGrid);
    const QRect options = area(f->optGrafic[2]);
    EXPECT_GT(chart.left(), list.right());
    EXPECT_LT(chart.top(), list.bottom());
    EXPECT_GT(grid.top(), chart.bottom());
    EXPECT_GT(grid.top(), options.bottom());
    EXPECT_LE(grid.left(), list.left());
    EXPECT_GE(grid.right(), chart.right());
}

TEST_F(Coefficients, InsideTheMainWindowItsActivationLinksTheMonth)
{
    const FixedClock clock(QDate(2026, 11, 15));
    ui::MdiHost host;
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* f = new frmCoeficienti;
    f->Run();
    for (int i = 0; i < 20 && f->Month() == 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(f->Month(), 10);
    EXPECT_EQ(coefFolder(), MonthFolderPath(10, 2026, true));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A month without its file is told again each time the window is
    // activated among the others.
    f->cmbAnul->SetListIndex(2024 - 2003);
    ASSERT_EQ(boxes.boxes().size(), 1);
    auto* area = host.findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QMdiSubWindow* frame = area->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(other);
    EXPECT_EQ(boxes.boxes().size(), 1);
    area->setActiveSubWindow(frame);
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().last().text.split(u'\n').first(), QStringLiteral("Nu exista date pentru luna 10-2024"));
    f->close();
}

TEST_F(Coefficients, TheTotalRowAddsUpTheMonthFile)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    load(s_plant.denumire);
    const std::vector<CoefRow> rows = ReadCoef(QStringLiteral("Oct2026"), 2026, s_plant.cod);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(SelectedPTCT, s_plant.denumire);
    ui::DataGrid* g = f->msGrid;
    ASSERT_EQ(g->Rows(), int(rows.size()) + 2); // the heading and the TOTAL row
    const int last = g->Rows() - 1;
    EXPECT_TRUE(g->IsSubtotal(last));
    EXPECT_EQ(g->TextMatrix(last, 0), QStringLiteral("TOTAL"));
    EXPECT_TRUE(g->ColHidden(1));
    EXPECT_TRUE(g->MergeCol(2));
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, last, 4).value<QColor>(), QColor(247, 92, 70));
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, last, 4).value<QColor>(), QColor(Qt::white));
    // The query's columns and aliases, in order.
    QStringList heads;
    for (int c = 0; c < g->Cols(); ++c)
        heads << g->TextMatrix(0, c).toLower();
    EXPECT_EQ(heads, (QStringList{"nivel", "tip", "cod", "denumire", "consum", "pers", "ore", "coefapa",
                                  "apa_as", "rob", "consrob", "ag_pers", "conspers", "apa_ag", "mp",
                                  "ore_inc", "coefinc", "inc_as", "inc_ag"}));
    // Levels in order: the plant's meters before its customers'.
    const QStringList levels = gridColumn(0);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_TRUE(levels.contains(QStringLiteral("2")) && levels.contains(QStringLiteral("3")));

    const struct {
        int col;
        const char* source;
    } sums[] = {{4, "consum_abo"}, {5, "nr_pers"},  {8, "apa_as"}, {9, "ag_rob"},  {11, "ag_pers"},
                {12, "consum_ag1"}, {13, "apa_ag"}, {14, "mp"},    {17, "inc_as"}, {18, "inc_ag"}};
    for (const auto& s : sums) {
        double expected = 0;
        for (const CoefRow& r : rows)
            expected += Num(r.at(QString::fromLatin1(s.source)));
        const bool whole = s.col == 5 || s.col == 9 || s.col == 11 || s.col == 14; // "##0"
        EXPECT_NEAR(g->TextMatrix(last, s.col).toDouble(), expected, whole ? 0.5 : 5e-7)
            << s.source << " " << g->TextMatrix(last, s.col).toStdString();
    }
    // Columns that are not summed stay empty in the TOTAL row.
    for (int c : {6, 7, 10, 15, 16})
        EXPECT_TRUE(g->TextMatrix(last, c).isEmpty()) << c;
    EXPECT_TRUE(g->TextMatrix(last, 5).toDouble() == std::floor(g->TextMatrix(last, 5).toDouble()));
    f->grab().save(GalleryPath("frmCoeficienti.png"));

    // The export dialog gets the rows shown, without the TOTAL row.
    f->cmdExport->click();
    frmDatabaseExport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->oRsExport.RecordCount(), long(rows.size()));
    EXPECT_EQ(dialog->oRsExport.Fields().Count(), 19);
    dialog->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Coefficients, FindBoxKeysMoveThroughThePlants)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    ui::DataGrid* g = f->gridPTCT;
    const int last = g->Rows() - 1;
    const int firstP = g->FindRow(QStringLiteral("P"), -1, 1);
    ASSERT_GT(firstP, 1);
    enum Kind { Type, Key };
    const struct {
        Kind kind;
        const char* text;
        int key;
        int startRow; // 0: where the previous step left it
        int row;      // -1: the last row
        bool boxEmptied; // the box held text before the key
    } steps[] = {
        {Type, "p", 0, 1, firstP, false},
        {Type, "zzz", 0, 0, firstP, false}, // nothing matches: the row stays
        {Key, "", Qt::Key_PageDown, last - 3, -1, false},
        {Key, "", Qt::Key_Down, 0, -1, false},
        {Key, "", Qt::Key_Up, 1, 1, false},
        {Key, "", Qt::Key_PageUp, 5, 1, true},
        {Key, "", Qt::Key_End, 2, -1, true},
        {Key, "", Qt::Key_Home, 7, 1, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.text << " " << s.key);
        if (s.startRow > 0) {
            f->txtFind->clear();
            QApplication::processEvents();
            g->SetRow(s.startRow);
        }
        if (s.kind == Type) {
            QTest::keyClicks(f->txtFind, QString::fromLatin1(s.text));
        } else {
            if (s.boxEmptied) {
                const QSignalBlocker quiet(f->txtFind);
                f->txtFind->setText(QStringLiteral("Pt"));
            }
            QTest::keyClick(f->txtFind, Qt::Key(s.key));
        }
        QApplication::processEvents();
        EXPECT_EQ(g->Row(), s.row < 0 ? last : s.row);
        if (s.boxEmptied) {
            EXPECT_TRUE(f->txtFind->text().isEmpty());
        }
    }
    // Esc closes the window.
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Coefficients, AChangeOfMonthRelinksWithoutReloading)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    load(s_plant.denumire);
    const QStringList october = gridColumn(4);
    ASSERT_FALSE(october.isEmpty());
    const QString sql = LocalSql;

    chooseMonth(9, 2026);
    EXPECT_EQ(SelectedMonth, 9);
    EXPECT_EQ(coefFolder(), MonthFolderPath(9, 2026, true));
    EXPECT_EQ(gridColumn(4), october);
    EXPECT_EQ(LocalSql, sql);

    // A double-click on the list reads the new month.
    Q_EMIT f->gridPTCT->DblClick();
    double expected = 0;
    for (const CoefRow& r : ReadCoef(QStringLiteral("Sep2026"), 2026, s_plant.cod))
        expected += Num(r.at(QStringLiteral("consum_abo")));
    EXPECT_NEAR(f->msGrid->TextMatrix(f->msGrid->Rows() - 1, 4).toDouble(), expected, 5e-7);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Coefficients, AMissingMonthShowsNoRowsAndEveryActionWaits)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    load(s_plant.denumire);
    ASSERT_GT(f->msGrid->Rows(), 2);

    chooseMonth(3, 2024);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes().first().text,
              QStringLiteral("Nu exista date pentru luna 3-2024\n\\\\localhost\\D\\BAZEDATE\\FACT2024\\Mar2024\\coef.dbf"));
    EXPECT_TRUE(coefFolder().isEmpty());
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);

    // No link, no rows: nothing happens and nothing is said.
    boxes.clear();
    load(s_plant.denumire);
    f->cmdExport->click();
    f->cmdRaport->click();
    f->cmbCoef->click();
    QApplication::processEvents();
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmDatabaseExport*>(w), nullptr);
    EXPECT_TRUE(s_previews.isEmpty() || std::all_of(s_previews.begin(), s_previews.end(), [](auto& p) { return p.isNull(); }));

    // The message again at every activation while the month stays chosen.
    activate();
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.boxes().last().text.toStdString();
    f->cmbAnul->SetListIndex(2026 - 2003); // March 2026 is there
    EXPECT_EQ(coefFolder(), MonthFolderPath(3, 2026, true));
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(Coefficients, BarsFollowTheChartKindAndTheCircuit)
{
    const Variant apa(0.25), inc(0.75), null = Variant::Null();
    const struct {
        int kind;
        const char* tip;
        bool bar;
        double value;
        QColor color;
    } cases[] = {
        {0, "INC", true, 0.75, kBarInc},   {0, "ACM", true, 0.25, kBarAcm},  {0, "", true, 0.25, kBarOther},
        {1, "INC", false, 0, {}},          {1, "ACM", true, 0.25, kBarAcm},  {1, "", true, 0.25, kBarOther},
        {2, "INC", true, 0.75, kBarInc},   {2, "ACM", false, 0, {}},         {2, "XYZ", true, 0.25, kBarOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.tip);
        CoefBar bar;
        ASSERT_EQ(BarForRow(c.kind, Variant(QString::fromLatin1(c.tip)), apa, inc, bar), c.bar);
        if (!c.bar) continue;
        EXPECT_EQ(bar.value, c.value);
        EXPECT_EQ(bar.color, c.color);
    }
    CoefBar bar;
    EXPECT_FALSE(BarForRow(0, Variant(QStringLiteral("INC")), apa, null, bar));
    EXPECT_FALSE(BarForRow(0, null, null, inc, bar));

    // On the window: a plant with both circuits and a meter without one.
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    const std::vector<CoefRow> rows = ReadCoef(QStringLiteral("Oct2026"), 2026, s_plant.cod);
    auto expectedBars = [&](int kind) {
        QMap<QString, QColor> out;
        for (const CoefRow& r : rows) {
            CoefBar b;
            if (BarForRow(kind, r.at("tip"), r.at("coef_gch"), r.at("coef_gcmp"), b))
                out.insert(CStr(r.at("cod")), b.color);
        }
        return out;
    };
    auto shownBars = [&] {
        QMap<QString, QColor> out;
        if (f->TChart1->SeriesCount() == 0) return out;
        const chart::ChartSeries& s = f->TChart1->Series(0);
        for (const chart::ChartPoint& p : s.Points())
            out.insert(p.label, p.color);
        return out;
    };
    QSet<QRgb> colours;
    for (const QColor& c : expectedBars(0))
        colours.insert(c.rgb());
    ASSERT_EQ(colours.size(), 3) << "the plant needs rows of each circuit";

    load(s_plant.denumire);
    EXPECT_EQ(shownBars(), expectedBars(0));
    EXPECT_EQ(f->TChart1->BottomLabelsAngle(), 90);
    EXPECT_FALSE(f->TChart1->LegendVisible());
    EXPECT_TRUE(f->TChart1->View3D());
    f->optGrafic[ckAcm]->click();
    EXPECT_EQ(SelectedKind, ckAcm);
    EXPECT_EQ(shownBars(), expectedBars(0)); // until the next load
    load(s_plant.denumire);
    EXPECT_EQ(shownBars(), expectedBars(1));
    f->optGrafic[ckInc]->click();
    load(s_plant.denumire);
    EXPECT_EQ(shownBars(), expectedBars(2));
    EXPECT_LT(expectedBars(2).size(), expectedBars(0).size());

    // Pointing at a bar selects its meter's row.
    const chart::ChartSeries& s = f->TChart1->Series(0);
    const int point = s.Count() - 1;
    Q_EMIT f->TChart1->PointHovered(0, point);
    ui::DataGrid* g = f->msGrid;
    EXPECT_TRUE(g->TextMatrix(g->Row(), 2).startsWith(s.Label(point)));
    EXPECT_LE(g->TopRow(), g->Row());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Coefficients, TheReportsPrintTheRowsAndHandTheChartOver)
{
    frmCoeficienti* f = open(QDate(2026, 11, 15));
    load(s_plant.denumire);
    const QString grafic = QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"));
    s_previews.clear();
    f->cmdRaport->click();
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pageSetup().orientation, report::Orientation::Landscape);
    const QString text = FirstPageText(*r);
    EXPECT_FALSE(QFile::exists(grafic));
    EXPECT_FALSE(r->control(QStringLiteral("imgGrafic")).picture.isNull());
    EXPECT_TRUE(text.contains(QStringLiteral("Octombrie 2026")));
    const int lastPage = r->document().pageCount() - 1;
    EXPECT_TRUE(PageTexts(r->document(), lastPage).join(u'\n').contains(QStringLiteral("TOTAL PT/CT")));
    CompareWithReference(text, "rapCoeficienti.txt");
    RenderPageImage(r->document(), 0, 110).save(GalleryPath("rapCoeficienti_page1.png"));
    // The headings only once: a second page (if any) starts with rows.
    if (r->document().pageCount() > 1) {
        EXPECT_FALSE(PageTexts(r->document(), 1).join(u'\n').contains(QStringLiteral("Apa Calda asociatii")));
    }

    // Its PDF tool writes "Raport.pdf" into the export folder and says where.
    Q_EMIT r->toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Export raport"));
    const QString exportFolder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    EXPECT_TRUE(QFile::exists(sys::MapPath(exportFolder + QStringLiteral("Raport.pdf"))));
    boxes.clear();

    // A second print writes the picture anew and takes it again.
    f->cmdRaport->click();
    FirstPageText(*s_previews.last()->report());
    EXPECT_FALSE(QFile::exists(grafic));

    // Every PT/CT of the month, hot water only.
    f->optGrafic[ckAcm]->click();
    f->cmbCoef->click();
    report::Report* total = s_previews.last()->report();
    ASSERT_NE(total, r);
    const QString all = FirstPageText(*total);
    EXPECT_TRUE(all.contains(QStringLiteral("Coeficienti ACM in luna Octombrie 2026")));
    EXPECT_FALSE(all.contains(QStringLiteral(" INC ")));
    CompareWithReference(all, "rapCoeficientiTotal.txt");
    RenderPageImage(total->document(), 0, 110).save(GalleryPath("rapCoeficientiTotal_page1.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Coefficients, TheCommandNeedsM1AndTheSecondServer)
{
    Register();
    const CommandEntry* c = FindCommand(10033);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, false}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmCoeficienti*>(form), nullptr);
    delete form;
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    SetCommandForm(10033, nullptr);
}

TEST_F(Coefficients, TheSecondServerMakesAMonthOnce)
{
    MonthLinkedServer first, again;
    EXPECT_TRUE(PrepareMonthLinkedServer(10, 2026, first));
    EXPECT_EQ(first.name, QStringLiteral("Oct2026"));
    EXPECT_TRUE(PrepareMonthLinkedServer(10, 2026, again));
    EXPECT_EQ(DbfServerDLookup(QStringLiteral("COUNT(*)"), QStringLiteral("Oct2026...coef"), QString()).isEmpty(), false);
    // A month whose folder is missing cannot be made.
    MonthLinkedServer missing;
    EXPECT_FALSE(PrepareMonthLinkedServer(3, 2020, missing));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
} // namespace kalvor::test
