// The breakdown and payer charts and the centralisers with balances on the
// small fixture: grids with their subtotal and TOTAL rows, chart points,
// period texts, the saved queries of the payer charts, the balance files.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "tests/statistics/chartsfixture.h"

#include <QDateTime>
#include <QFile>

#include <functional>

using namespace kalvor;

namespace
{

class BreakdownCharts : public test::ChartsFixture
{
protected:
    QString savedQuery(const char* name) const { return LocalDb.QueryDefs()[QLatin1String(name)].SQL(); }
};

TEST_F(BreakdownCharts, EachChartByPeriodKind)
{
    using F = test::ChartsFixture;
    const struct {
        const char* name;
        int group, item;
        std::function<void(F&)> period;
        QStringList grid;
        QStringList series;
        const char* subtitle;
    } cases[] = {
        {"cashiers: a subtotal after each day, the day in its first cell", 2, 5, [](F& f) { f.chooseYear(2024); },
         {"Data|Casier|Incasari", "05.03.2024|POP MARIA|999.99", "*05.03.2024||999.99",
          "02.04.2024|-BANCA-|80.00", "02.04.2024|POP MARIA|10.00", "02.04.2024|RUS ANA|5.00", "*02.04.2024||95.00",
          "*Total||1094.99"},
         {":POP MARIA=999.99@#00ca00 -BANCA-=80.00@#00ca00 POP MARIA=10.00@#00ca00 RUS ANA=5.00@#00ca00"},
         "2024"},
        {"cash and bank: both kinds", 1, 4, [](F& f) { f.chooseMonth(3, 2024); },
         {"Tip|Incasari", "BANCA|230.00", "CASIERI|170.50", "*TOTAL|400.50"},
         {":BANCA=230.00@#00ca00 CASIERI=170.50@#ff5018"},
         "Martie 2024"},
        {"cash and bank: cash desks only", 2, 4, [](F& f) { f.chooseMonth(3, 2024); },
         {"Tip|Incasari", "CASIERI|999.99", "*TOTAL|999.99"},
         {":CASIERI=999.99@#ff5018"},
         "Martie 2024"},
        {"cash and bank: no receipts", 1, 4, [](F& f) { f.chooseMonth(1, 2023); },
         {"Tip|Incasari", "CASIERI|", "*TOTAL|0.00"},
         {":"},
         "Ianuarie 2023"},
        {"worst payers, smallest first, any code", 1, 6, [](F& f) { f.chooseYear(2019); },
         {"Cod|Denumire|Incasari|Sold", "8000001|Client Special|12.00|10.00", "101|Primaverii 3|35.00|140.00",
          "*TOTAL||47.00|"},
         {":8000001=12.00@#00ca00 101=35.00@#00ca00"},
         "2019"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.period(*this);
        click(c.group, c.item);
        EXPECT_EQ(gridText(), c.grid);
        EXPECT_EQ(seriesText(), c.series);
        EXPECT_EQ(ReportSubtitle, QLatin1String(c.subtitle));
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
    // The cashiers' subtotals: light red per day, dark red last.
    chooseYear(2024);
    click(2, 5);
    ui::DataGrid* g = form->msGrid;
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, 2, 0).value<QColor>(), QColor(255, 162, 159));
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, g->Rows() - 1, 0).value<QColor>(), QColor(128, 0, 0));
}

TEST_F(BreakdownCharts, NonPayersAreCurrentCustomersWithDebtsThatPaidNothing)
{
    chooseMonth(3, 2024);
    click(1, 8);
    const int seriesBefore = form->TChart1->SeriesCount();
    chooseYear(2019);
    click(1, 7);
    // 8000001 paid, but a code past 8000000 is no payment; 103 is no longer
    // current; 104 has no debt rows.
    EXPECT_EQ(gridText(), (QStringList{"COD|DENUMIRE|Incasari|Sold", "102|Unirii 7|0.00|50.00", "8000001|Client Special|0.00|10.00"}));
    EXPECT_EQ(ReportSubtitle, QStringLiteral("2019"));
    EXPECT_EQ(form->TChart1->SeriesCount(), seriesBefore); // no chart of its own
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // A second run leaves its own queries only.
    chooseYear(2024);
    click(1, 7);
    EXPECT_TRUE(savedQuery("iCoduriPlatitoare").contains(QStringLiteral("=2024")));
    EXPECT_FALSE(savedQuery("iCoduriPlatitoare").contains(QStringLiteral("2019")));
    EXPECT_EQ(gridText(), (QStringList{"COD|DENUMIRE|Incasari|Sold", "8000001|Client Special|0.00|10.00"}));
}

TEST_F(BreakdownCharts, AFailedRebuildIsReportedAndTheGridKeepsItsRows)
{
    const test::ExpectErrorBoxes reported; // the failed rebuild's box
    chooseYear(2019);
    click(1, 7);
    const QStringList before = gridText();
    LocalDb.connection().exec(QStringLiteral("DROP TABLE DebitAsoc"));
    click(1, 6);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].title.startsWith(QStringLiteral("Eroare! Versiune program: ")));
    EXPECT_EQ(gridText(), before);
    EXPECT_FALSE(LocalDb.QueryDefs().Count() > 3);
}

TEST_F(BreakdownCharts, CentraliserWithBalancesAndTheBalanceFilesDates)
{
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("Local"), QStringLiteral("Da"));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"), QStringLiteral("D"));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("DebitAsoc"), QStringLiteral("\\BAZEDATE\\ACHITBUN\\ASOC2002"));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("DebitPriv"), QStringLiteral("\\BAZEDATE\\ACHITBUN\\PRIV2002"));
    folder.write(QStringLiteral("unitati/D/BAZEDATE/ACHITBUN/ASOC2002/SoldZi.dbf"), "x");
    QFile f(folder.file(QStringLiteral("unitati/D/BAZEDATE/ACHITBUN/ASOC2002/SoldZi.dbf")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 14), QTime(17, 5)), QFileDevice::FileModificationTime));
    f.close();

    chooseMonth(3, 2024);
    click(3, 1);
    // A receipt without a cashier counts in TOTAL only.
    EXPECT_EQ(gridText(), (QStringList{"Tip|BANCA|CASIERI|TOTAL", "ASOC|230.00|170.50|415.50",
                                       "PRIV|0.00|999.99|999.99", "*TOTAL|230.00|1170.49|1415.49"}));
    EXPECT_EQ(seriesText(), QStringList{":(ASOC Banca) - =230.00@#00ca00 (ASOC Casa) - =170.50@#00ca00 "
                                        "(PRIV Banca) - =0.00@#ff5018 (PRIV Casa) -=999.99@#ff5018"});
    EXPECT_EQ(ReportTitle, QStringLiteral("Martie 2024"));
    EXPECT_DOUBLE_EQ(form->SoldTotalAsoc, 225);
    EXPECT_DOUBLE_EQ(form->SoldTotalPriv, 0); // an empty debt table
    EXPECT_DOUBLE_EQ(form->SoldMajorariAsoc, 7.5);
    EXPECT_EQ(form->DataSoldAsoc, QStringLiteral("14.03.2024 ora 17:05"));
    EXPECT_EQ(form->DataSoldPriv, QStringLiteral("Eroare"));
    // Another month: other rows, the same balances.
    chooseMonth(5, 2024);
    click(3, 1);
    EXPECT_EQ(gridText()[1], QStringLiteral("ASOC|0.00|25.00|25.00"));
    EXPECT_DOUBLE_EQ(form->SoldTotalAsoc, 225);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(BreakdownCharts, DailyCentraliserByClassColumns)
{
    chooseInterval("01.03.2024", "31.03.2024");
    click(3, 2);
    EXPECT_EQ(gridText(), (QStringList{"Data|ASOC|LOCA|PRIV", "05.03.2024|150.50||999.99", "06.03.2024|200.00||",
                                       "07.03.2024|50.00|45.00|", "20.03.2024|15.00||", "*TOTAL|415.50|45.00|999.99"}));
    EXPECT_EQ(ReportTitle, QStringLiteral("01.03.2024  -  31.03.2024"));
    EXPECT_EQ(seriesText(), (QStringList{":05.03.2024=150.50 06.03.2024=200.00 07.03.2024=50.00 20.03.2024=15.00",
                                         ":05.03.2024=999.99 06.03.2024=0.00 07.03.2024=0.00 20.03.2024=0.00"}));
    EXPECT_FALSE(form->TChart1->View3D());
    EXPECT_EQ(form->TChart1->Series(0).Color(), QColor(0, 202, 0));
    EXPECT_EQ(form->TChart1->Series(1).Color(), QColor(255, 80, 24));
    // A day paid by tenants only: zeros on both lines; no PRIV column at all.
    chooseMonth(5, 2024);
    click(3, 2);
    EXPECT_EQ(gridText(), (QStringList{"Data|ASOC|LOCA", "10.05.2024|25.00|", "11.05.2024||5.00", "*TOTAL|25.00|5.00"}));
    EXPECT_EQ(seriesText(), (QStringList{":10.05.2024=25.00 11.05.2024=0.00", ":10.05.2024=0.00 11.05.2024=0.00"}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    chooseMonth(1, 2023);
    click(3, 2);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru perioada selectata."));
}

} // namespace
