// The collections charts window on a small fixture: its defaults, the
// period options, the list's clicks and the class they choose, the grid's
// layout and TOTAL rows, the hover, the chart picture, the export, and the
// centralisers by substation and boiler plant.
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/frmDatabaseExport.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "tests/screens/textfit.h"
#include "tests/statistics/chartsfixture.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsView>

#include <functional>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace kalvor;
using statistics::frmGraficeIncasari;

namespace
{

class ChartsWindow : public test::ChartsFixture {};

TEST_F(ChartsWindow, OpensOnTheCurrentMonthWithTheListAndTheEmptyDatesFilled)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Grafice Incasari"));
    ASSERT_EQ(form->lstGrafice->GroupCount(), 3);
    EXPECT_EQ(form->lstGrafice->GroupCaption(2), QStringLiteral("Agenti"));
    EXPECT_EQ(form->lstGrafice->ItemCount(1), 10);
    EXPECT_EQ(form->lstGrafice->ItemCount(2), 10);
    EXPECT_EQ(form->lstGrafice->ItemCount(3), 4);
    EXPECT_EQ(form->lstGrafice->ItemCaption(2, 4), QStringLiteral("Casa - Banca"));
    EXPECT_EQ(form->lstGrafice->ItemCaption(3, 4), QStringLiteral("Majorari PT/CT"));
    EXPECT_EQ(form->cmbLuna->ListIndex(), 2);
    EXPECT_EQ(form->ChartMonth, 3);
    EXPECT_EQ(form->cmbAnul->ListCount(), 23);
    EXPECT_EQ(form->ChartYear, 2024);
    EXPECT_EQ(form->cmbStart->Text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(form->cmbStop->Text(), QStringLiteral("31.03.2024"));
    EXPECT_FALSE(form->cmbStart->isEnabled());
    EXPECT_FALSE(form->cmbStop->isEnabled());
    EXPECT_TRUE(form->optPerioada[0]->isChecked());
    EXPECT_EQ(form->PeriodKind, 0);
    EXPECT_EQ(form->ChartGroup, 0);
    EXPECT_EQ(form->ReceiptsTable, QStringLiteral("RulajAsoc"));
    EXPECT_EQ(form->CustomersTable, QStringLiteral("NomAsoc"));
    EXPECT_TRUE(form->ClassTitle.isEmpty());

    // A month the user chose stays when the window is activated again.
    form->cmbLuna->SetListIndex(10);
    EXPECT_EQ(SelectedMonth, 11);
    form->hide();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(form->cmbLuna->ListIndex(), 10);
    EXPECT_EQ(form->ChartMonth, 11);
    EXPECT_EQ(form->cmbStart->Text(), QStringLiteral("01.03.2024"));
}

TEST_F(ChartsWindow, PeriodOptionsEnableTheirControls)
{
    const struct {
        int option;
        bool month, year, dates;
    } cases[] = {{1, false, true, false}, {2, false, false, true}, {0, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        choosePeriod(c.option);
        EXPECT_EQ(form->PeriodKind, c.option);
        EXPECT_EQ(form->cmbLuna->isEnabled(), c.month);
        EXPECT_EQ(form->cmbAnul->isEnabled(), c.year);
        EXPECT_EQ(form->cmbStart->isEnabled(), c.dates);
        EXPECT_EQ(form->cmbStop->isEnabled(), c.dates);
    }
    EXPECT_EQ(form->ChartGroup, 0); // no chart drawn
}

TEST_F(ChartsWindow, AClickChoosesTheClassAndTheTitleAndTheCentralisersKeepIt)
{
    chooseYear(2024);
    const struct {
        int group, item;
        const char* receipts;
        const char* customers;
        const char* title;
        int shownGroup = 0, shownItem = 0; // a refused click: the chart still shown
    } cases[] = {
        {2, 2, "RulajPriv", "NomPriv", "EVOLUTIE LUNARA INCASARI AGENTI"},
        {3, 3, "RulajPriv", "NomPriv", "EVOLUTIE LUNARA INCASARI AGENTI"},
        // The comparison takes no year: the chart, its class and its title stay.
        {1, 10, "RulajPriv", "NomPriv", "EVOLUTIE LUNARA INCASARI AGENTI", 3, 3},
        {1, 9, "RulajAsoc", "NomAsoc", "ENERGIE FACTURATA / INCASATA \r\nASOCIATII"},
        {2, 8, "RulajPriv", "NomPriv", "INCASARI PT/CT AGENTI"},
        {2, 1, "RulajPriv", "NomPriv", "EVOLUTIE ZILNICA INCASARI AGENTI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.item));
        boxes.clear();
        click(c.group, c.item);
        EXPECT_EQ(form->ChartGroup, c.shownGroup ? c.shownGroup : c.group);
        EXPECT_EQ(form->ChartItem, c.shownItem ? c.shownItem : c.item);
        EXPECT_EQ(form->ReceiptsTable, QLatin1String(c.receipts));
        EXPECT_EQ(form->CustomersTable, QLatin1String(c.customers));
        EXPECT_EQ(ReportTitle, QLatin1String(c.title));
    }
    EXPECT_EQ(form->InvoicesTable, QStringLiteral("FacturiPriv"));
    EXPECT_EQ(form->PenaltyReceiptsTable, QStringLiteral("ChitanteMajorariPriv"));
    EXPECT_EQ(form->DebtsTable, QStringLiteral("DebitPriv"));
    EXPECT_EQ(form->ClassTitle, QStringLiteral("AGENTI"));
    // The title names the whole period kind chosen; nothing was redrawn by
    // the options themselves.
    EXPECT_EQ(ReportSubtitle, QStringLiteral("2024"));
    chooseInterval("01.01.2022", "31.12.2024");
    click(1, 10);
    EXPECT_EQ(ReportTitle, QStringLiteral("COMPARATIE INCASARI ENERGIE TERMICA\r\nASOCIATII"));
}

TEST_F(ChartsWindow, TheListShowsOnlyTheItemOfTheChartOnShow)
{
    chooseYear(2024);
    // Refused before any chart: nothing chosen, the class of the opening.
    click(2, 10);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(form->ChartGroup, 0);
    EXPECT_EQ(form->ReceiptsTable, QStringLiteral("RulajAsoc"));
    EXPECT_EQ(form->CustomersTable, QStringLiteral("NomAsoc"));
    EXPECT_TRUE(form->ClassTitle.isEmpty());
    // A chart of one group, then of another: only the last one's item stays chosen.
    click(2, 2);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("2/2")});
    click(3, 1);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("3/1")});
    EXPECT_EQ(form->ReceiptsTable, QStringLiteral("RulajPriv"));
}

TEST_F(ChartsWindow, PTCTCentralisersByPeriodKind)
{
    const QColor green(0, 202, 0), orange(255, 80, 24);
    const struct {
        const char* name;
        int group, item;
        std::function<void(test::ChartsFixture&)> period;
        QStringList grid;
        QStringList series;
        const char* subtitle;
    } cases[] = {
        {"a month of the associations", 1, 8, [](auto& f) { f.chooseMonth(3, 2024); },
         {"PTCT|Total|5|6|7|20", "C|80.50|50.50||30.00|", "P|335.00|100.00|200.00|20.00|15.00",
          "*TOTAL|415.50|150.50|200.00|50.00|15.00"},
         {":CT - =80.50@#00ca00 PT - =335.00@#ff5018"},
         "Martie 2024"},
        {"an interval across two years", 1, 8, [](auto& f) { f.chooseInterval("15.11.2023", "10.01.2024"); },
         {"PTCT|Total|2023|2024", "C|40.00|40.00|", "P|60.00||60.00", "*TOTAL|100.00|40.00|60.00"},
         {":CT - =40.00@#00ca00 PT - =60.00@#ff5018"},
         "15.11.2023 - 10.01.2024"},
        {"the agents' year, one letter a month", 2, 8, [](auto& f) { f.chooseYear(2024); },
         {"PTCT|Total|3|4", "C|90.00||90.00", "P|1004.99|999.99|5.00", "*TOTAL|1094.99|999.99|95.00"},
         {":CT - =90.00@#00ca00 PT - =1004.99@#ff5018"},
         "2024"},
        {"the daily receipts of all classes", 3, 3, [](auto& f) { f.chooseInterval("01.03.2024", "31.03.2024"); },
         {"Data|C|P", "05.03.2024|50.50|1099.99", "06.03.2024||200.00", "07.03.2024|30.00|65.00",
          "20.03.2024||15.00"},
         {":05.03.2024=1099.99 06.03.2024=200.00 07.03.2024=65.00 20.03.2024=15.00",
          ":05.03.2024=50.50 06.03.2024=0.00 07.03.2024=30.00 20.03.2024=0.00"},
         "01.03.2024  -  31.03.2024"},
        {"a month only substations paid", 3, 3, [](auto& f) { f.chooseMonth(5, 2024); },
         {"Data|P", "10.05.2024|25.00", "11.05.2024|5.00"},
         {":10.05.2024=25.00 11.05.2024=5.00", ":"},
         "Mai 2024"},
        {"the daily penalties", 3, 4, [](auto& f) { f.chooseMonth(3, 2024); },
         {"Data|C|P", "12.03.2024|12.3|4"},
         {":12.03.2024=4.00", ":12.03.2024=12.30"},
         "Martie 2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.period(*this);
        click(c.group, c.item);
        EXPECT_EQ(gridText(), c.grid);
        EXPECT_EQ(seriesText(), c.series);
        EXPECT_EQ(ReportSubtitle, QLatin1String(c.subtitle));
        EXPECT_TRUE(boxes.boxes().isEmpty());
        // The recordset stands on its first row and holds no TOTAL row.
        const db::Recordset rs = form->DataControl->Recordset();
        EXPECT_EQ(rs.RecordCount(), c.grid.size() - 1 - (c.grid.last().startsWith(u'*') ? 1 : 0));
        EXPECT_EQ(rs.AbsolutePosition(), 0);
    }
    // The daily charts' bars: substations green-yellow, boiler plants orange.
    EXPECT_EQ(form->TChart1->Series(0).Color(), QColor(142, 185, 58));
    EXPECT_EQ(form->TChart1->Series(1).Color(), QColor(240, 120, 23));
}

TEST_F(ChartsWindow, APeriodWithoutReceiptsIsTheNoDataBoxAndAnEmptyChart)
{
    chooseMonth(1, 2023);
    click(1, 8);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru perioada selectata."));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Grafic incasari"));
    EXPECT_EQ(form->TChart1->SeriesCount(), 0);
    EXPECT_EQ(form->msGrid->Rows(), 1);
    EXPECT_EQ(ReportTitle, QStringLiteral("INCASARI PT/CT ASOCIATII"));
}

TEST_F(ChartsWindow, AMissingTableIsReportedAndTheWindowGoesOn)
{
    const test::ExpectErrorBoxes reported; // the missing table's boxes
    chooseMonth(3, 2024);
    click(1, 8);
    ASSERT_GT(form->msGrid->Rows(), 1);
    LocalDb.connection().exec(QStringLiteral("DROP TABLE RulajPriv"));
    click(2, 8);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].title.startsWith(QStringLiteral("Eroare! Versiune program: ")));
    // Nothing of the associations' rows stays under the agents' title.
    EXPECT_EQ(form->msGrid->Rows(), 1);
    EXPECT_EQ(form->TChart1->SeriesCount(), 0);
    EXPECT_FALSE(form->DataControl->Recordset());
    boxes.clear();
    click(1, 8);
    EXPECT_GT(form->msGrid->Rows(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ChartsWindow, TotalsReplaceTheirRowAndNeverReachTheRecordset)
{
    chooseMonth(3, 2024);
    click(1, 1);
    const QStringList once = gridText();
    form->UpdateMultiTotals();
    form->UpdateTotals(1);
    form->UpdateTotals(1);
    const QStringList twice = gridText();
    EXPECT_EQ(std::count_if(twice.begin(), twice.end(), [](const QString& r) { return r.startsWith(u'*'); }), 1);
    EXPECT_EQ(twice.last(), QStringLiteral("*TOTAL|400.50||"));
    // A note without a cashier is neither bank nor cash desk.
    EXPECT_EQ(once.last(), QStringLiteral("*TOTAL|400.50|230.00|170.50"));
    EXPECT_EQ(form->DataControl->Recordset().RecordCount(), once.size() - 2);
    // The record stays where it was; the TOTAL row is only scrolled to.
    EXPECT_EQ(form->msGrid->Row(), 1);
}

TEST_F(ChartsWindow, GridLayoutFollowsTheItem)
{
    chooseYear(2024);
    click(1, 2);
    ui::DataGrid* g = form->msGrid;
    EXPECT_TRUE(g->ColHidden(0));
    EXPECT_TRUE(g->ColHidden(1));
    EXPECT_EQ(g->ColWidth(2), 1500);
    EXPECT_EQ(g->ColFormat(3), QStringLiteral("0.#0"));
    EXPECT_EQ(g->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(g->font().pointSize(), 8);
    chooseInterval("01.03.2024", "31.03.2024");
    click(3, 3);
    EXPECT_EQ(g->ColWidth(1), 1500);
    EXPECT_EQ(g->ColFormat(2), QStringLiteral("0.#0"));
    chooseMonth(5, 2024);
    click(3, 3); // no "C" column
    EXPECT_EQ(g->Cols(), 2);
    EXPECT_EQ(g->ColFormat(1), QStringLiteral("0.#0"));
}

// Every cell of the grid shows its text whole, the TOTAL row's included.
TEST_F(ChartsWindow, TheGridsCellsShowTheirTextsWhole)
{
    const auto gridMisfits = [this] {
        QStringList out;
        for (const test::Misfit& m : test::Misfits(form))
            if (m.control == QStringLiteral("msGrid")) out << m.line(QStringLiteral("frmGraficeIncasari"));
        return out;
    };
    form->resize(800, 572);
    // The associations' receipts by letter and day, the year's months of
    // the agents, the daily centraliser with the tenants' column before the
    // agents' (a fourth column).
    const struct {
        int group, item;
        std::function<void(test::ChartsFixture&)> period;
    } cases[] = {
        {1, 8, [](auto& f) { f.chooseMonth(3, 2024); }},
        {2, 8, [](auto& f) { f.chooseYear(2024); }},
        {1, 8, [](auto& f) { f.chooseInterval("01.01.2005", "31.12.2024"); }},
        {3, 2, [](auto& f) { f.chooseMonth(3, 2024); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.item);
        c.period(*this);
        click(c.group, c.item);
        ASSERT_GT(form->msGrid->Rows(), 2);
        QApplication::processEvents();
        EXPECT_EQ(gridMisfits(), QStringList());
    }
    ui::DataGrid* g = form->msGrid;
    ASSERT_EQ(g->TextMatrix(0, 3), QStringLiteral("PRIV"));
    EXPECT_EQ(g->ColWidth(3), 1500);
    EXPECT_EQ(g->ColFormat(3), QStringLiteral("0.#0"));
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("999.99"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Amounts are never below 0: the value axis of their line starts at 0,
// also when the smallest day lies just above it.
TEST_F(ChartsWindow, ALineOfAmountsHasNoAxisBelowZero)
{
    for (const char* sql : {"INSERT INTO RulajAsoc VALUES (101, #4/2/2024#, 1000, 'POP MARIA')",
                            "INSERT INTO RulajAsoc VALUES (101, #4/3/2024#, 50000, '-BANCA-')",
                            "INSERT INTO RulajAsoc VALUES (101, #4/4/2024#, 130000, '-BANCA-')"})
        LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
    chooseMonth(4, 2024);
    click(1, 1);
    ASSERT_EQ(form->TChart1->SeriesCount(), 1);
    form->TChart1->grab();
    auto* view = qobject_cast<QChartView*>(form->TChart1->view());
    ASSERT_NE(view, nullptr);
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* left = static_cast<QCategoryAxis*>(axes[0]);
    EXPECT_GE(left->min(), -1e-6);
    for (const QString& label : left->categoriesLabels())
        EXPECT_FALSE(label.startsWith(u'-')) << label.toStdString();
}

// The pie's shares take the workstation's decimal separator, as the grid
// under it does.
TEST_F(ChartsWindow, ThePiesSharesWriteNumbersAsTheGridDoes)
{
    chooseMonth(3, 2024);
    for (QChar sep : {QChar(u'.'), QChar(u',')}) {
        const test::ScopedRegional regional(sep, sep == u'.' ? u',' : u'.');
        click(1, 8);
        ASSERT_EQ(form->TChart1->SeriesCount(), 1);
        const QString total = form->msGrid->TextMatrix(1, 1);
        const QString mark = form->TChart1->Series(0).MarkText(0);
        ASSERT_TRUE(total.contains(sep)) << total.toStdString();
        const QChar other = sep == u'.' ? u',' : u'.';
        EXPECT_TRUE(mark.contains(sep)) << mark.toStdString();
        EXPECT_FALSE(mark.contains(other)) << mark.toStdString();
    }
}

TEST_F(ChartsWindow, HoverMakesThePointsRowCurrentAndTop)
{
    chooseMonth(3, 2024);
    click(1, 1);
    ui::DataGrid* g = form->msGrid;
    chart::Chart* c = form->TChart1;
    c->resize(700, 300);
    g->setFixedHeight(48); // one row in view: the found one can become the top row
    QApplication::processEvents();
    // Each point of the line, in turn: the row of its day becomes current.
    int found = 0;
    for (int x = 0; x < c->width(); x += 2)
        for (int y = 0; y < c->height(); y += 2) {
            const chart::Chart::Hit hit = c->PointAt(QPointF(x, y));
            if (!hit.valid() || hit.index != 2) continue;
            QTest::mouseMove(c->view()->viewport(), QPoint(x, y));
            QApplication::processEvents();
            found = g->Row();
            x = c->width();
            break;
        }
    EXPECT_EQ(g->TextMatrix(found, 0), QStringLiteral("07.03.2024"));
    EXPECT_EQ(g->TopRow(), found);
}

TEST_F(ChartsWindow, ThePictureIs700By300WithoutGradientAndExportTakesTheVeryRecordset)
{
    // Before any chart the print button writes the picture and opens nothing.
    QFile::remove(ChartFilePath());
    form->cmdListare->click();
    QImage picture(ChartFilePath());
    EXPECT_EQ(picture.size(), QSize(700, 300));
    // The panel's corner is plain white, and the window's chart keeps its gradient.
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(form->TChart1->GradientVisible());
    QFile::remove(ChartFilePath());

    chooseMonth(3, 2024);
    click(1, 8);
    form->cmdExport->click();
    frmDatabaseExport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->oRsExport == form->DataControl->Recordset());
    dialog->close();
}

} // namespace
