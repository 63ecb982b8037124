// The charts of a class's collections over time: by day, by month, the
// months of several years, the years compared, and invoiced against
// collected.
#include "app/modGlobals.h"
#include "app/modUtil.h"
#include "platform/chart/chart.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/datacontrol.h"
#include "statistics/chartrows.h"
#include "statistics/frmGraficeIncasari.h"

namespace kalvor::statistics
{

namespace
{

const QColor kGreen(0, 202, 0);
const QString kHeaderDaily = QStringLiteral("Evolutie incasari ");

// Groups the digits by spaces, so 1234567 reads "1 234 567". The spaces of unused groups stay in
// front of a small amount, hence the trimming.
QString AmountAxisText(double value)
{
    return FormatText(value, QStringLiteral("### ### ### ##0")).trimmed();
}

// The operands of a BETWEEN over whole years: an interval from 15.03.2022 to 10.02.2024 gives
// "2022 AND 2024", whatever its days.
QString YearsBetween(const ChartPeriod& p)
{
    return QString::number(p.firstYear()) + QStringLiteral(" AND ") + QString::number(p.lastYear());
}

} // namespace

// Charts receipts per day, with the grid splitting them into bank and cashiers. Two selects over
// the same table, told apart by Casier, are joined and pivoted on Tip; the row total Incasari
// holds both together and is what the line shows.
void frmGraficeIncasari::DrawDailyCollections()
{
    const ChartPeriod p = Period();
    // Serves both halves of the union. It ends in a space because each half goes on with "And
    // Casier", so the period and the kind of receipt filter together.
    const QString where = QStringLiteral("WHERE ") + PeriodCondition(p, QStringLiteral("data_doc")) + u' ';
    const QString sql = QStringLiteral("TRANSFORM Sum(Total) AS TotalZi "
                                       "SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data,Sum(Total) AS Incasari "
                                       "FROM [SELECT 'BANCA' AS Tip, data_doc,Sum(s_deb) as Total FROM ") +
                        ReceiptsTable + u' ' + where +
                        QStringLiteral("And Casier='-BANCA-' GROUP BY data_doc "
                                       "UNION ALL SELECT 'CASIERI' AS Tip, data_doc,Sum(s_deb) as Total FROM ") +
                        ReceiptsTable + u' ' + where +
                        QStringLiteral("And Casier<>'-BANCA-' GROUP BY data_doc]. AS A "
                                       "GROUP BY data_doc PIVOT Tip;");
    ReportSubtitle = PeriodText(p);
    // UpdateMultiTotals looks its columns up by name, so the aliases Incasari, BANCA and CASIERI
    // in the SQL must stay as they are there.
    if (!runChart(QStringLiteral("DrawDailyCollections"), kHeaderDaily, sql, [this] { UpdateMultiTotals(); }))
        return;
    chart::ChartSeries& line = TChart1->AddSeries(chart::SeriesKind::Line);
    line.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        line.Add(NumberOf(row, QStringLiteral("Incasari")), TextOf(row, QStringLiteral("Data")), kGreen);
    });
}

void frmGraficeIncasari::DrawMonthlyCollections()
{
    const ChartPeriod p = Period();
    // A month charts every month of its year; an interval every month of its whole years.
    const QString where = p.kind == pkInterval
                              ? QStringLiteral("WHERE Year(data_doc) BETWEEN ") + YearsBetween(p)
                              : QStringLiteral("WHERE Year(data_doc)=") + QString::number(p.year);
    // The column order matters: Luna, An, Data and Incasari are columns 0 to 3. UpdateTotals(3)
    // sums the last, and layoutGrid hides the first two, whose values Data repeats as "03.2024".
    const QString sql =
        QStringLiteral("SELECT FORMAT(data_doc,'mm') AS Luna,FORMAT(data_doc,'yyyy') AS An, (Luna & '.' & An) AS Data, "
                       "Sum(s_deb) AS Incasari FROM ") +
        ReceiptsTable + u' ' + where + QStringLiteral(" GROUP BY FORMAT(data_doc,'yyyy'),FORMAT(data_doc,'mm')");
    ReportSubtitle = PeriodText(p);
    if (!runChart(QStringLiteral("DrawMonthlyCollections"), QStringLiteral("Incasari lunare"), sql,
                  [this] { UpdateTotals(3); }))
        return;
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        bars.Add(NumberOf(row, QStringLiteral("Incasari")), TextOf(row, QStringLiteral("Data")), kGreen);
    });
}

void frmGraficeIncasari::DrawAnnualCollections()
{
    const ChartPeriod p = Period();
    // Comparing years needs an interval. The refusal has to come before runChart, which would
    // remove the chart on show; refusePeriod then makes ItemClick put the earlier choice back.
    if (p.kind != pkInterval) {
        refusePeriod(QStringLiteral("Nu ati selectati perioada!"));
        return;
    }
    // One row per month and one column per year, the column being named by the year itself, such
    // as "2023". The loop below finds its columns by that name.
    const QString sql = QStringLiteral("TRANSFORM Sum(S_DEB) SELECT Format(data_doc,'MM') AS Luna FROM ") +
                        ReceiptsTable + QStringLiteral(" WHERE Year(data_doc) BETWEEN ") + YearsBetween(p) +
                        QStringLiteral(" GROUP BY Format(data_doc,'MM') PIVOT Format(data_doc,'yyyy') ");
    ReportSubtitle = PeriodYearsText(p);
    // No total row is added, and an empty result ends without the message box.
    if (!runChart(QStringLiteral("DrawAnnualCollections"), QStringLiteral("Incasari anuale"), sql, {}, false))
        return;
    const int first = p.firstYear();
    // Both end years count: 2022 to 2024 gives 3 lines. An interval with its ends reversed can
    // give zero or less; then no series is made, which is why the colour below is set only when
    // count is positive.
    const int count = p.lastYear() - first + 1;
    for (int k = 0; k < count; ++k)
        TChart1->AddSeries(chart::SeriesKind::Line).SetMarksVisible(false);
    if (count > 0) TChart1->Series(0).SetColor(QColor(115, 191, 115));
    // The settings of this chart must follow runChart, since its ResetChart turns the 3D view on
    // and the legend off.
    TChart1->SetView3D(false);
    TChart1->SetLegendVisible(true);
    db::Recordset rs = DataControl->Recordset();
    for (int k = 0; k < count; ++k) {
        chart::ChartSeries& line = TChart1->Series(k);
        // Each year's column by its name: a year without receipts has none
        // and keeps its line, made of gaps.
        const QString year = QString::number(first + k);
        line.SetTitle(year);
        ForEachRow(rs, [&](const db::Recordset& row) {
            // A gap is added instead of skipping the month. Every line thus gets one point per
            // row, and the same position means the same month on all of them.
            if (IsEmptyIn(row, year))
                line.AddNull();
            else
                line.Add(NumberOf(row, year), TextOf(row, QStringLiteral("Luna")));
        });
    }
}

void frmGraficeIncasari::DrawYearComparison()
{
    const ChartPeriod p = Period();
    if (p.kind != pkInterval) {
        refusePeriod(p.kind == pkMonth ? QStringLiteral("Nu ati selectati perioada!")
                                       : QStringLiteral("Nu ati selectati anul!"));
        return;
    }
    // One row per year that has receipts, in ascending order; the bars are added in that order.
    const QString sql = QStringLiteral("SELECT YEAR(data_doc) AS Anul,ROUND(SUM(s_deb),2) AS Total FROM ") +
                        ReceiptsTable + QStringLiteral(" WHERE Year(data_doc) BETWEEN ") + YearsBetween(p) +
                        QStringLiteral(" GROUP By YEAR(data_doc) ORDER BY YEAR(data_doc)");
    ReportSubtitle = PeriodYearsText(p);
    if (!runChart(QStringLiteral("DrawYearComparison"), QStringLiteral("Incasari anuale comparate "), sql, {},
                  false))
        return;
    // Set after runChart, because ResetChart drops the formatter and turns the bottom labels to 90
    // degrees.
    TChart1->SetLeftLabelFormatter(AmountAxisText);
    TChart1->SetBottomLabelsAngle(0);
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        bars.Add(NumberOf(row, QStringLiteral("Total")), TextOf(row, QStringLiteral("Anul")), kGreen);
    });
}

// Sets the sums collected and invoiced in each month of one year side by side, so it takes only
// the year kind. Receipts are dated by data_doc and invoices by data_fact, each grouped by month
// before the join.
void frmGraficeIncasari::DrawInvoicedCollected()
{
    const ChartPeriod p = Period();
    if (p.kind != pkYear) {
        refusePeriod(p.kind == pkMonth ? QStringLiteral("Nu ati selectati perioada!")
                                       : QStringLiteral("Nu ati selectati anul!"));
        return;
    }
    const QString year = QString::number(p.year);
    // The receipts lead the LEFT JOIN: a month with receipts but no invoices keeps its row, with
    // Null as the invoiced sum, and becomes a gap in that area.
    const QString sql =
        QStringLiteral("SELECT Luna1 AS Luna, ROUND(EIncasata,2) AS EnergieIncasata, "
                       "ROUND(EFacturata,2) AS EnergieFacturata FROM  "
                       "[SELECT MONTH(data_doc) AS Luna1,SUM(s_deb) AS EIncasata FROM ") +
        ReceiptsTable + QStringLiteral(" WHERE YEAR(data_doc)=") + year +
        QStringLiteral(" GROUP BY MONTH(data_doc)]. AS A LEFT JOIN "
                       "[SELECT MONTH(data_fact) AS Luna2,SUM(total_rn) AS EFacturata FROM ") +
        InvoicesTable + QStringLiteral(" WHERE YEAR(data_fact)=") + year +
        QStringLiteral(" GROUP BY MONTH(data_fact)]. AS B ON A.Luna1=B.Luna2 ORDER BY Luna1;");
    ReportSubtitle = year;
    if (!runChart(QStringLiteral("DrawInvoicedCollected"), QStringLiteral("Facturat/Incasat "), sql, {}, false))
        return;
    TChart1->SetView3D(false);
    TChart1->SetLegendVisible(true);
    TChart1->SetLeftLabelFormatter(AmountAxisText);
    TChart1->SetBottomLabelsAngle(0);
    db::Recordset rs = DataControl->Recordset();
    for (int k = 0; k < 2; ++k) {
        chart::ChartSeries& area = TChart1->AddSeries(chart::SeriesKind::Area);
        area.SetMarksVisible(false);
        // Read by position: field 0 is Luna, 1 is EnergieIncasata and 2 is EnergieFacturata. A
        // column put before these in the SELECT would shift both areas, and the aliases also serve
        // as the legend texts.
        const QString column = rs.Fields()[k + 1].Name();
        area.SetTitle(column);
        ForEachRow(rs, [&](const db::Recordset& row) {
            // A gap keeps the two areas on the same months, as each row adds one point to both.
            if (IsEmptyIn(row, column))
                area.AddNull();
            else
                area.Add(NumberOf(row, column), TextOf(row, QStringLiteral("Luna")));
        });
    }
}

} // namespace kalvor::statistics
