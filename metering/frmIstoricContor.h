// "Istoric consumuri lunare contori PT/CT": the month-by-month history of one
// meter (procGraficIstoricContorVreme) in a grid and a line chart with the
// town's mean temperature, beside the meter's mean coefficient of each
// calendar month over the last N years (procConsumMediuAni). The meter is
// picked in the list of all meters (procNomContori); a history row or a
// chart point opens the meter's customers and readings of that month
// (frmInfo). From the latest row the window estimates the consumption and
// the index of the month to bill, and puts the figure on the clipboard.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

#include <cstdint>

class QCheckBox;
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
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::metering
{

// The chart views of the history.
enum HistoryView : std::int16_t { hvCoeficienti = 0, hvConsum = 1, hvFacturat = 2 };

// Grid positions of the period and the meter code.
inline constexpr int kHistPeriod = 0;
inline constexpr int kHistCod = 8;

// Whether the history grid shows a result column for a circuit (0 hot water,
// 1 heating) and a view.
bool HistoryColumnShown(int col, int circuit, int view);
// The calculation month (the month before today's) and the reference month
// (the one before it), each as {month, year}.
struct MonthYear {
    std::int16_t month = 0, year = 0;
    friend bool operator==(const MonthYear&, const MonthYear&) = default;
};
MonthYear CalculationMonth(int todayMonth, int todayYear);
MonthYear ReferenceMonth(int todayMonth, int todayYear);
// "m.yyyy" read back: {month, year}; {0, 0} for a text that is not one.
MonthYear PeriodOf(const QString& period);
// "EXEC procGraficIstoricContorVreme @codKET='504'" (a quote in the code doubled).
QString HistorySql(const QString& meterCode);
// "EXEC procConsumMediuAni @codKET=504,@Ani=3"
QString MeanCoefficientsSql(const QString& meterCode, int years);

// One estimate's inputs: the mean coefficient M, the hours H and the units U
// (persons or square metres), the last row's new and old indices and its
// register coefficients.
struct EstimateInput {
    double m = 0;
    std::int32_t h = 0, u = 0;
    double n[3]{}, v[3]{}, c[3]{};
};
struct EstimateResult {
    double e = 0;          // Gcal: M x H x U, 0 unless all three are non-zero
    std::int16_t reg = 0;  // first register with a coefficient, from 3 down; 0: none, or E is 0
    double newIndex = 0, prevIndex = 0;
    std::int16_t decimals = 0; // of the register's new index
};
EstimateResult Estimate(const EstimateInput& in);

class frmIstoricContor : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIstoricContor();

    // Meter list
    ui::DataGrid* gridKET;
    QLineEdit* txtFind;
    QToolButton* cmdCaut;
    // History
    QLabel* lblMesaj[2];
    chart::Chart* TChart1;
    ui::DataGrid* msGrid;
    QCheckBox* chkTemperatura;
    QCheckBox* chkMedie;
    ui::ToolBar* ctToolBar1;
    // Estimate panel, group 1
    ui::ComboBox* cmbMedieAni;
    ui::DataGrid* GridMedieAni;
    QRadioButton* optAproximare[2];
    QCheckBox* chkIndex;
    // Group 2
    QLabel* Label4[3];
    QLabel* lblCoefTrs[4];
    QLabel* lblIndexV[4];
    QLabel* lblIndexN[4];
    // Group 3
    QLineEdit* txtGcal;
    QLineEdit* txtIndex;
    QLabel* lblGcalCalculat;
    QToolButton* cmdRecalculare;

    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;
    ui::DataControl* DataMedieAn;
    ui::DataControl* DataControlInfo;

    QString MeterCode() const { return m_meterCode; }
    std::int16_t Circuit() const { return m_circuit; }
    std::int16_t View() const { return m_view; }
    MonthYear CalcMonth() const { return m_calc; }
    MonthYear RefMonth() const { return m_ref; }
    std::int16_t Years() const { return m_years; }
    std::int16_t Register() const { return m_register; }
    std::int16_t CopyOption() const { return m_copyOption; }

    void Form_Activate() override;
    // The history of the list's current meter (IncarcaIstoric).
    void IncarcaIstoric();
    // The search button.
    void SearchButton();
    // Toolbar buttons by position (1 to 8).
    void ToolbarButton(int position);
    // Meter information for the history grid's current row.
    void AfiseazaInfoContor();
    // Gathers the inputs of the list's meter and shows the estimate.
    void CalculEstimare();
    // Shows an estimate of given inputs in the panel and copies its figure.
    void ShowEstimate(const EstimateInput& in);
    void Recalculare();

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void loadMeterList();
    void meterRowChanged();
    void loadMeanCoefficients();
    void resetChart();
    void formatGrid();
    void yearsChosen();
    void pointHovered(int series, int index);
    void pointClicked(int series, int index);
    void printHistory();
    void exportHistory();
    bool hasHistory() const;
    void copyResult();

    QString m_meterCode;
    int m_pt = 0;
    std::int16_t m_circuit = 1;
    std::int16_t m_view = hvConsum;
    // The meter and view of the history shown. Its caption, grid columns,
    // chart, means, estimate and print belong to it, whatever row the list
    // has moved to since.
    struct Shown {
        QString code;
        int pt = 0;
        std::int16_t circuit = 1;
        std::int16_t view = hvConsum;
    };
    Shown m_shown;
    MonthYear m_calc, m_ref;
    std::int16_t m_years = 3;
    std::int16_t m_firstTimeFlag = -1;
    // The estimate: the last history row's indices and coefficients, its results.
    double m_n[3]{}, m_v[3]{}, m_c[3]{};
    std::int16_t m_register = 0;
    double m_registerCoef = 0;
    std::int16_t m_copyOption = 0;
    bool m_loaded = false;
    ui::FindBox* m_find = nullptr;
};

} // namespace kalvor::metering
