// The charts of a class's collections over time on the small fixture: the
// grid, its TOTAL row, each series' points and the period text, for each
// period kind a chart takes; the refusals of the kinds it does not.
#include "app/modGlobals.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "tests/statistics/chartsfixture.h"

#include <functional>

using namespace kalvor;

namespace
{

// Clicks the evolution charts in the list of the collections window and compares the result as
// text: grid rows, series points and the global ReportSubtitle. Each test sets a period through
// the fixture, clicks a group and item, then reads the window back; message boxes are caught in
// boxes. The click draws the chart, so the period has to be chosen before it. Cases of one test
// share one window and start from what the case before left there.
class EvolutionCharts : public test::ChartsFixture {};

// The amounts tie the cases together: March 2024 is 415.50 in the monthly chart but 400.50 in the
// daily one, and the 15.00 between them is the note without a cashier. A change to the fixture's
// receipts therefore has to be carried into several cases.
TEST_F(EvolutionCharts, EachChartByPeriodKind)
{
    using F = test::ChartsFixture;
    const struct {
        const char* name;
        int group, item;
        std::function<void(F&)> period;
        // One string per grid row, cells parted by |, the header first; a leading * marks the
        // TOTAL row.
        QStringList grid;
        // One string per series: name, colon, then label=value per point, with @ and a colour
        // where one is given; =- is a gap. Gaps keep the series aligned: 2022 has 02=70.00 in
        // second place because the months on show are 01, 02, 03, 05 and 11.
        QStringList series;
        const char* subtitle;
    } cases[] = {
        {"daily, a month: a bank-only day, a cash-only day, a note without cashier left out", 1, 1,
         [](F& f) { f.chooseMonth(3, 2024); },
         {"Data|Incasari|BANCA|CASIERI", "05.03.2024|150.50||150.50", "06.03.2024|200.00|200.00|",
          "07.03.2024|50.00|30.00|20.00", "*TOTAL|400.50|230.00|170.50"},
         {":05.03.2024=150.50@#00ca00 06.03.2024=200.00@#00ca00 07.03.2024=50.00@#00ca00"},
         "Martie 2024"},
        {"daily, cash desks only: no BANCA column", 2, 1, [](F& f) { f.chooseMonth(3, 2024); },
         {"Data|Incasari|CASIERI", "05.03.2024|999.99|999.99", "*TOTAL|999.99|999.99"},
         {":05.03.2024=999.99@#00ca00"},
         "Martie 2024"},
        {"monthly, a month charts its year", 1, 2, [](F& f) { f.chooseMonth(3, 2024); },
         {"Luna|An|Data|Incasari", "01|2024|01.2024|60.00", "03|2024|03.2024|415.50", "05|2024|05.2024|25.00",
          "*TOTAL|||500.50"},
         {":01.2024=60.00@#00ca00 03.2024=415.50@#00ca00 05.2024=25.00@#00ca00"},
         "Martie 2024"},
        {"monthly, an interval charts its whole years", 1, 2,
         [](F& f) { f.chooseInterval("15.03.2022", "10.02.2024"); },
         {"Luna|An|Data|Incasari", "02|2022|02.2022|70.00", "11|2023|11.2023|51.00", "01|2024|01.2024|60.00",
          "03|2024|03.2024|415.50", "05|2024|05.2024|25.00", "*TOTAL|||621.50"},
         {":02.2022=70.00@#00ca00 11.2023=51.00@#00ca00 01.2024=60.00@#00ca00 03.2024=415.50@#00ca00 "
          "05.2024=25.00@#00ca00"},
         "15.03.2022 - 10.02.2024"},
        {"annual: a year without receipts keeps its line of gaps", 1, 3,
         [](F& f) { f.chooseInterval("15.03.2021", "10.02.2024"); },
         {"Luna|2022|2023|2024", "01|||60", "02|70.00||", "03|||415.5", "05|||25", "11||51|"},
         {"2021:=- =- =- =- =-", "2022:=- 02=70.00 =- =- =-", "2023:=- =- =- =- 11=51.00",
          "2024:01=60.00 =- 03=415.50 05=25.00 =-"},
         "2021 - 2024"},
        {"years compared", 1, 10, [](F& f) { f.chooseInterval("15.03.2022", "10.02.2024"); },
         {"Anul|Total", "2022|70", "2023|51", "2024|500.5"},
         {":2022=70.00@#00ca00 2023=51.00@#00ca00 2024=500.50@#00ca00"},
         "2022 - 2024"},
        {"old lei summed as stored", 1, 10, [](F& f) { f.chooseInterval("01.01.2005", "31.12.2005"); },
         {"Anul|Total", "2005|1234567"},
         {":2005=1234567.00@#00ca00"},
         "2005 - 2005"},
        {"invoiced and collected: a month invoiced only is absent", 1, 9, [](F& f) { f.chooseYear(2024); },
         {"Luna|EnergieIncasata|EnergieFacturata", "1|60|", "3|415.5|500", "5|25|"},
         {"EnergieIncasata:1=60.00 3=415.50 5=25.00", "EnergieFacturata:=- 3=500.00 =-"},
         "2024"},
        {"invoiced and collected: a year without invoices", 2, 9, [](F& f) { f.chooseYear(2024); },
         {"Luna|EnergieIncasata|EnergieFacturata", "3|999.99|", "4|95|"},
         {"EnergieIncasata:3=999.99 4=95.00", "EnergieFacturata:=- =-"},
         "2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.period(*this);
        click(c.group, c.item);
        EXPECT_EQ(gridText(), c.grid);
        EXPECT_EQ(seriesText(), c.series);
        // The subtitle follows the period chosen, not the rows charted: the monthly chart shows
        // the whole of 2024 under "Martie 2024", while the annual one cuts 15.03.2021 - 10.02.2024
        // down to "2021 - 2024".
        EXPECT_EQ(ReportSubtitle, QLatin1String(c.subtitle));
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
}

// The three charts are drawn in turn on the same TChart1, so each has to set view, legend and
// label angle itself instead of inheriting them. One interval serves all three items.
TEST_F(EvolutionCharts, TheAnnualAndInvoicedChartsAreFlatWithALegend)
{
    chooseInterval("15.03.2022", "10.02.2024");
    click(1, 3);
    EXPECT_FALSE(form->TChart1->View3D());
    EXPECT_TRUE(form->TChart1->LegendVisible());
    EXPECT_EQ(form->TChart1->Series(0).Color(), QColor(115, 191, 115));
    click(1, 10);
    EXPECT_TRUE(form->TChart1->View3D());
    EXPECT_FALSE(form->TChart1->LegendVisible());
    EXPECT_EQ(form->TChart1->BottomLabelsAngle(), 0);
    click(1, 2);
    EXPECT_EQ(form->TChart1->BottomLabelsAngle(), 90);
}

// Draws the daily chart of March 2024 first, so that a refused click has something to spoil. Each
// refusal must leave it standing, which is why the same rows in before serve every case.
TEST_F(EvolutionCharts, PeriodsAChartDoesNotTakeAreRefusedAndChangeNothing)
{
    chooseMonth(3, 2024);
    click(1, 1);
    const QStringList before = gridText();
    const struct {
        int item;
        std::function<void(test::ChartsFixture&)> period;
        const char* message;
    } cases[] = {
        {3, [](auto& f) { f.chooseMonth(3, 2024); }, "Nu ati selectati perioada!"},
        {3, [](auto& f) { f.chooseYear(2024); }, "Nu ati selectati perioada!"},
        {10, [](auto& f) { f.chooseMonth(3, 2024); }, "Nu ati selectati perioada!"},
        {10, [](auto& f) { f.chooseYear(2024); }, "Nu ati selectati anul!"},
        {9, [](auto& f) { f.chooseMonth(3, 2024); }, "Nu ati selectati perioada!"},
        {9, [](auto& f) { f.chooseInterval("01.01.2024", "31.03.2024"); }, "Nu ati selectati anul!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        c.period(*this);
        click(1, c.item);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QLatin1String(c.message));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        // The mask 0x70 keeps only the icon bits of the style, so the buttons do not matter;
        // vbInformation is 64, or 0x40.
        EXPECT_EQ(boxes.boxes()[0].style & 0x70, vbInformation);
        EXPECT_EQ(gridText(), before);
        EXPECT_EQ(form->TChart1->SeriesCount(), 1);
        // The period controls already hold the refused choice here; the subtitle must still
        // describe the chart on show, not "2024" after chooseYear.
        EXPECT_EQ(ReportSubtitle, QStringLiteral("Martie 2024"));
    }
}

TEST_F(EvolutionCharts, NoRowsBoxOnlyForTheDailyAndMonthlyCharts)
{
    const struct {
        int item;
        std::function<void(test::ChartsFixture&)> period;
        bool box;
    } cases[] = {
        {1, [](auto& f) { f.chooseMonth(1, 2023); }, true},
        {2, [](auto& f) { f.chooseYear(2010); }, true},
        {3, [](auto& f) { f.chooseInterval("01.01.2010", "31.12.2011"); }, false},
        {10, [](auto& f) { f.chooseInterval("01.01.2010", "31.12.2011"); }, false},
        {9, [](auto& f) { f.chooseYear(2010); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        boxes.clear();
        c.period(*this);
        click(1, c.item);
        ASSERT_EQ(boxes.boxes().size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru perioada selectata."));
        }
        // Without receipts in the whole period no series is left, even for item 3, which does give
        // a single empty year a series of gaps when other years of the interval have receipts.
        EXPECT_EQ(form->TChart1->SeriesCount(), 0);
    }
}

} // namespace
