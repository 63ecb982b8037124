// "Coeficienti facturare": the billing coefficients a month's coef.dbf holds
// for the meters of one substation or boiler plant. The month is linked
// (as "coef") at every activation and every change of month or year; the
// rows of the PT/CT chosen in the list load on Enter in the find box or a
// double-click on the list, with a TOTAL row, a bar chart of the
// coefficients by circuit, the export and the two reports.
#pragma once

#include "platform/sys/variant.h"
#include "platform/ui/kalvorform.h"

#include <QColor>
#include <QString>

#include <cstdint>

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
} // namespace kalvor::ui

namespace kalvor::metering
{

// The chart kinds of optGrafic.
enum ChartKind : std::int16_t { ckAcmInc = 0, ckAcm = 1, ckInc = 2 };

// Colours of the bars by circuit.
inline const QColor kBarInc(255, 0, 0);
inline const QColor kBarAcm(102, 151, 183);
inline const QColor kBarOther(255, 188, 104);

// The bar a row gets for a chart kind: the coefficient plotted and its
// colour; none (false) when the kind leaves the circuit out or the value is
// Null.
struct CoefBar {
    double value = 0;
    QColor color;
};
bool BarForRow(int chartKind, const Variant& tip, const Variant& coefApa, const Variant& coefInc,
               CoefBar& bar);

class frmCoeficienti : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmCoeficienti();

    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    QLineEdit* txtFind;
    ui::DataControl* DataPTCT;
    ui::DataGrid* gridPTCT;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    chart::Chart* TChart1;
    QRadioButton* optGrafic[3];
    QToolButton* cmbCoef;
    QToolButton* cmdRaport;
    QToolButton* cmdExport;
    QLabel* lblLuna;

    std::int16_t Month() const { return m_month; }
    std::int16_t Year() const { return m_year; }
    std::int16_t ChartKindChosen() const { return m_chartKind; }
    QString MonthFolder() const { return m_folder; }

    // What an activation of the window does: reads the month and year
    // (choosing the previous month the first time) and links the month.
    void Form_Activate() override;
    // Loads the coefficients of the PT/CT list's current row (Enter,
    // double-click).
    void LoadCoefficients();
    // The report of the loaded PT/CT with the chart; the monthly report of
    // every PT/CT by the chart kind.
    void PrintReport();
    void PrintMonthReport();
    void ExportRows();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void openMonth();
    void monthChanged();
    void yearChanged();
    void chartKindClicked(int kind);
    void formatGrid();
    void UpdateTotals();
    void DrawChart();
    void chartPointEntered(int series, int index);
    bool coefLinked() const;
    bool hasRows() const;

    ui::FindBox* m_find;
    std::int16_t m_month = 0;
    std::int16_t m_year = 0;
    std::int16_t m_chartKind = ckAcmInc;
    bool m_loading = false;
    QString m_linkName = QStringLiteral("coef");
    QString m_folder;
};

} // namespace kalvor::metering
