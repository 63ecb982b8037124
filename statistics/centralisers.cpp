// The grid totals of the charts window and its centralisers by substation
// ("P") and boiler plant ("C").
#include "app/modGlobals.h"
#include "app/modUtil.h"
#include "platform/chart/chart.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridtotal.h"
#include "statistics/chartrows.h"
#include "statistics/frmGraficeIncasari.h"

namespace kalvor::statistics
{

namespace
{

// Number format for the totals of the three centraliser rows below; UpdateTotals and
// UpdateMultiTotals hand over an empty format instead.
const QString kSum = QStringLiteral("##0.#0");

// The columns of the names that the grid has, in the order named.
std::vector<int> ColumnsNamed(const ui::DataGrid* grid, std::initializer_list<const char*> names)
{
    // A negative answer from GridColumn drops the name, so the result can be shorter than the
    // list, or empty. Its entries keep the order of names, not the order of the grid.
    std::vector<int> out;
    for (const char* n : names)
        if (const int c = ui::GridColumn(grid, QString::fromLatin1(n)); c >= 0) out.push_back(c);
    return out;
}

// Both ends are included, and a last below first gives an empty list: ColumnsFrom(1, 0), as for a
// grid with one column, returns nothing.
std::vector<int> ColumnsFrom(int first, int last)
{
    std::vector<int> out;
    for (int c = first; c <= last; ++c)
        out.push_back(c);
    return out;
}

} // namespace

// Leaves the grid without a total row when it has too few columns. The index counts from 0, so the
// 3 passed by DrawMonthlyCollections needs at least four columns. Only the upper bound is checked;
// a caller must not pass a negative column.
void frmGraficeIncasari::UpdateTotals(int column)
{
    if (column < msGrid->Cols()) ui::AddTotalRow(msGrid, {{column}, QString()});
}

// Builds two levels of sums: one row under each group of column 0, then one grand total. Old
// subtotals go first, even when the method then stops, so repeated calls do not pile up rows. It
// stops when only the header row is there, or when column 2, the one summed, is missing.
void frmGraficeIncasari::UpdateTotalsCasieri()
{
    msGrid->Subtotal(ui::flexSTClear);
    if (msGrid->Rows() <= 1 || msGrid->Cols() < 3) return;
    msGrid->SetSubtotalPosition(ui::flexSTBelow);
    // Each day's subtotal names its day.
    msGrid->Subtotal(ui::flexSTSum, 0, 2, {}, QColor(255, 162, 159), Qt::white, false, QStringLiteral("%s"));
    ui::TotalRow total{{2}, QString(), QStringLiteral("Total")};
    // The grand total must not clear the grid first, or the day subtotals made just above would be
    // lost.
    total.clear = false;
    total.back = QColor(128, 0, 0);
    ui::AddTotalRow(msGrid, total);
}

// The crosstab has BANCA and CASIERI only for the kinds the period holds.
void frmGraficeIncasari::UpdateMultiTotals()
{
    ui::AddTotalRow(msGrid, {ColumnsNamed(msGrid, {"Incasari", "BANCA", "CASIERI"}), QString()});
}

void frmGraficeIncasari::UpdateTotalsCentralizator()
{
    // The upper end is held to the last column the grid has: with three columns the sums cover 1
    // and 2, with five they still stop at 3.
    ui::AddTotalRow(msGrid, {ColumnsFrom(1, std::min(3, msGrid->Cols() - 1)), kSum});
}

void frmGraficeIncasari::UpdateTotalsPTCT()
{
    // Column 0 holds the letter. The columns after it are the row total and one per day, month or
    // year found, so their number is known only once the query has run.
    ui::AddTotalRow(msGrid, {ColumnsFrom(1, msGrid->Cols() - 1), kSum});
}

// One column per class with receipts in the period.
void frmGraficeIncasari::UpdateTotalsCentralizatorZilnic()
{
    ui::AddTotalRow(msGrid, {ColumnsNamed(msGrid, {"ASOC", "LOCA", "PRIV"}), kSum});
}

// Draws the chosen class's receipts split by PTCT: a crosstab with one row per letter, a row
// total, and a column per day, month or year. The tables come from ReceiptsTable and
// CustomersTable, so ItemClick must have chosen the class first. The grid shows the whole
// crosstab, while the pie uses just its Total column.
void frmGraficeIncasari::IncasPTCTCentralizat()
{
    const ChartPeriod p = Period();
    const QString& r = ReceiptsTable;
    const QString& n = CustomersTable;
    QString condition = PeriodCondition(p, r + QStringLiteral(".data_doc"));
    // The pieces of SQL are joined without further separators, so the condition must end in
    // something that can stand before GROUP BY: a closing bracket for an interval, a space for a
    // month or a year.
    condition = p.kind == pkInterval ? u'(' + condition + u')' : condition + u' ';
    // Indexed by p.kind, so the order must follow PeriodKindValue: a month (0) is split into days,
    // a year (1) into months, an interval (2) into years.
    static const char* const pivots[] = {"PIVOT DatePart('d',", "PIVOT DatePart('m',", "PIVOT DatePart('yyyy',"};
    const QString sql = QStringLiteral("TRANSFORM Sum(") + r + QStringLiteral(".S_DEB) AS Suma ") +
                        QStringLiteral("SELECT ") + n + QStringLiteral(".PTCT, Sum(") + r +
                        QStringLiteral(".S_DEB) AS Total ") + QStringLiteral("FROM ") + r + QStringLiteral(", ") +
                        n + u' ' + QStringLiteral("WHERE ") + r + QStringLiteral(".CODPART = ") + n +
                        QStringLiteral(".cod AND ") + condition + QStringLiteral("GROUP BY ") + n +
                        QStringLiteral(".PTCT ") + QString::fromLatin1(pivots[p.kind]) + r +
                        QStringLiteral(".Data_Doc);");
    ReportSubtitle = PeriodText(p, QStringLiteral(" - "));
    // A false answer means a failed run or no rows. The old series are already removed by then, so
    // returning here leaves an empty chart.
    if (!runChart(QStringLiteral("IncasPTCTCentralizat"), QStringLiteral("Centralizator incasari "), sql,
                  [this] { UpdateTotalsPTCT(); }))
        return;
    chart::ChartSeries& pie = TChart1->AddSeries(chart::SeriesKind::Pie);
    pie.SetMarksVisible(true);
    pie.SetMarksStyle(chart::MarksStyle::LabelPercent);
    const QColor colours[] = {QColor(0, 202, 0), QColor(255, 80, 24)};
    int slice = 0;
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        // Two colours exist, so rows after the second are passed over; this also keeps slice++
        // inside the array.
        if (slice >= 2) return;
        // The letter is completed to a label: "P" becomes "PT - " and "C" becomes "CT - ". Colours
        // follow the order of the rows, not the letter.
        pie.Add(NumberOf(row, QStringLiteral("Total")), TextOf(row, QStringLiteral("PTCT")) + QStringLiteral("T - "),
                colours[slice++]);
    });
}

// The daily crosstab by letter over the three classes' tables (receipts or
// penalty receipts).
void frmGraficeIncasari::ptctDaily(const QString& procedure, const QString& header, const QString& tables)
{
    const ChartPeriod p = Period();
    const struct {
        const char* tip;
        const char* customers;
    } classes[] = {{"ASOC", "NomAsoc"}, {"PRIV", "NomPriv"}, {"LOCA", "NomLoca"}};
    // Runs parallel to classes: entry i of both arrays must mean the same class, since the loop
    // pairs the receipts table with the customers table by index.
    const char* suffixes[] = {"Asoc", "Priv", "Loca"};
    QStringList branches;
    for (int i = 0; i < 3; ++i) {
        const QString t = tables + QLatin1String(suffixes[i]);
        const QString n = QLatin1String(classes[i].customers);
        // Each branch sums one class by day and letter. With tables "Rulaj" and i = 0 it reads
        // RulajAsoc joined to NomAsoc on CODPART = cod, and the period condition names
        // RulajAsoc.data_doc.
        branches << QStringLiteral("SELECT '") + QLatin1String(classes[i].tip) + QStringLiteral("' AS Tip, ") + t +
                        QStringLiteral(".data_doc, ") + n + QStringLiteral(".PTCT, Sum(") + t +
                        QStringLiteral(".S_DEB) AS Total FROM ") + t + QStringLiteral(", ") + n +
                        QStringLiteral(" WHERE ") + t + QStringLiteral(".CODPART = ") + n + QStringLiteral(".cod AND ") +
                        PeriodCondition(p, t + QStringLiteral(".data_doc")) +
                        QStringLiteral(" GROUP BY Data_doc, PTCT");
    }
    // The outer query adds the three classes together, giving one row per day and one column per
    // letter. The "[...]. AS A" form is Jet's way of writing a subquery in FROM.
    const QString sql = QStringLiteral("TRANSFORM Sum(Total) AS TotalZi "
                                       "SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data FROM [") +
                        branches.join(QStringLiteral(" UNION ALL ")) +
                        QStringLiteral("]. AS A GROUP BY data_doc PIVOT PTCT;");
    ReportSubtitle = PeriodText(p, QStringLiteral("  -  "));
    if (!runChart(procedure, header, sql, {})) return;
    db::Recordset rs = DataControl->Recordset();
    // The pivot makes a column only for letters that occur. Without this test NumberOf would turn
    // the missing column into a row of zero bars; with it the second series stays empty.
    const bool hasC = FieldExists(rs, QStringLiteral("C"));
    chart::ChartSeries& p0 = TChart1->AddSeries(chart::SeriesKind::Bar);
    p0.SetColor(QColor(142, 185, 58));
    p0.SetMarksVisible(false);
    chart::ChartSeries& c1 = TChart1->AddSeries(chart::SeriesKind::Bar);
    c1.SetColor(QColor(240, 120, 23));
    c1.SetMarksVisible(false);
    ForEachRow(rs, [&](const db::Recordset& row) {
        const QString day = TextOf(row, QStringLiteral("Data"));
        p0.Add(NumberOf(row, QStringLiteral("P")), day);
        if (hasC) c1.Add(NumberOf(row, QStringLiteral("C")), day);
    });
}

// Runs the shared daily crosstab on the receipts tables: the prefix "Rulaj" becomes RulajAsoc,
// RulajPriv and RulajLoca.
void frmGraficeIncasari::IncasZilniPTCTCentralizat()
{
    ptctDaily(QStringLiteral("IncasZilniPTCTCentralizat"), QStringLiteral("Centralizator incasari "),
              QStringLiteral("Rulaj"));
}

// Same path as the receipts version, but the prefix leads to the ChitanteMajorari tables.
void frmGraficeIncasari::MajorZilniPTCTCentralizat()
{
    ptctDaily(QStringLiteral("MajorZilniPTCTCentralizat"), QStringLiteral("Centralizator majorari "),
              QStringLiteral("ChitanteMajorari"));
}

} // namespace kalvor::statistics
