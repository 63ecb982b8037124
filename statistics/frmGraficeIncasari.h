// "Grafice Incasari": the billing system's receipts as charts. A list of
// charts grouped by customer class (associations, agents) and a group of
// centralisers over all classes; a period frame (a month, a year or an
// interval); the chart, and below it the grid of the rows it was drawn from,
// closed by its TOTAL row. A click in the list draws that chart for the
// period chosen; the buttons print the chart's report and export the rows.
#pragma once

#include "platform/ui/kalvorform.h"
#include "statistics/chartperiod.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::chart
{
class Chart;
}

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class ListBar;
} // namespace kalvor::ui

namespace kalvor::statistics
{

// The class tables a list group chooses.
struct ChartClass {
    QString ReceiptsTable;
    QString PenaltyReceiptsTable;
    QString DebtsTable;
    QString InvoicesTable;
    QString CustomersTable;
    QString ClassTitle;
};
// Group 1 "Asociatii" or 2 "Agenti"; nullptr for any other group.
const ChartClass* ClassOfGroup(int group);

// The report title a click on an item of group 1 or 2 sets (empty: none).
QString ItemReportTitle(int item, const QString& classTitle);

class frmGraficeIncasari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmGraficeIncasari();

    ui::ListBar* lstGrafice;
    QRadioButton* optPerioada[3];
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    chart::Chart* TChart1;
    ui::DataGrid* msGrid;
    ui::DataControl* DataControl;
    QToolButton* cmdListare;
    QToolButton* cmdExport;
    QLineEdit* txtCod;

    // The window state the chart procedures read.
    int ChartGroup = 0;
    int ChartItem = 0;
    int PeriodKind = pkMonth;
    int ChartMonth = 0;
    int ChartYear = 0;
    QString ReceiptsTable;
    QString PenaltyReceiptsTable;
    QString DebtsTable;
    QString InvoicesTable;
    QString CustomersTable;
    QString ClassTitle;

    // The balances of the last centraliser with balances, for its report.
    double SoldTotalAsoc = 0;
    double SoldTotalPriv = 0;
    double SoldMajorariAsoc = 0;
    QString DataSoldAsoc;
    QString DataSoldPriv;

    // The period the controls give now.
    ChartPeriod Period() const;

    // The chart list's click: the class of groups 1 and 2, the item's
    // procedure, then the report title.
    void ItemClick(int group, int item);

    // Totals procedures: the grid's subtotal and TOTAL rows.
    void UpdateTotals(int column);
    void UpdateMultiTotals();
    void UpdateTotalsCentralizator();
    void UpdateTotalsPTCT();
    void UpdateTotalsCentralizatorZilnic();

    void ResetChart(bool removeSeries);
    // "Grafic.bmp" in the program folder, 700 x 300, without the gradient.
    bool salveazaGrafic();

    // Chart procedures.
    void DrawDailyCollections();
    void DrawMonthlyCollections();
    void DrawAnnualCollections();
    void DrawYearComparison();
    void DrawInvoicedCollected();
    void DrawCashierCollections();
    void DrawCashBankShare();
    void DrawNonPayers();
    void DrawWorstPayers();
    void IncasPTCTCentralizat();
    void IncasCentralizat();
    void IncasZilniCentralizat();
    void IncasZilniPTCTCentralizat();
    void MajorZilniPTCTCentralizat();

    void PrintChart();
    void ExportRows();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool QueryUnload() override;

private:
    void BuildChartList();
    void periodClicked(int index);
    void monthChosen(int index);
    void yearChosen(int index);
    void layoutGrid();
    // Widens each column that its texts (the TOTAL row's too) do not fit.
    void fitColumnsToTexts();
    void seriesEntered(int series);
    void UpdateTotalsCasieri();
    ChartClass chosenClass() const;
    void chooseClass(const ChartClass& c);

    // The common run of a chart: the wait window with its header, the SQL
    // into the data control, the totals, the chart reset. Answers whether
    // rows came back to draw; with none, the no-data box when asked. A
    // database error is reported and answers false.
    bool runChart(const QString& procedure, const QString& header, const QString& sql,
                  const std::function<void()>& totals, bool boxWhenEmpty = true);
    // The period refusal of the charts that take one kind only.
    void refusePeriod(const QString& message);
    // Set by a procedure that refused its period or failed: the click then
    // leaves the last chart's item, class and title for the print.
    bool m_chartKept = false;
    void noDataBox();
    // The payer charts' saved queries, replaced together; a failure is
    // reported and answers false.
    bool rebuildQueries(const QString& procedure, const std::vector<std::pair<QString, QString>>& queries,
                        const QString& probe);
    // The current customers' balances of the class's debt rows.
    QString balancesSql() const;
    void ptctDaily(const QString& procedure, const QString& header, const QString& tables);

    QIcon imgIco;
};

} // namespace kalvor::statistics
