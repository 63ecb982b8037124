// "Consumuri lunare contori PT/CT": the meters of one substation or boiler
// plant in one month and circuit, as the main server's procConsumPTCT gives
// them, in a grid and a bar chart. The month, year and PT/CT are preselected
// when the window becomes active; each choice, circuit button or chart
// button runs the query again. A grid row or a bar opens the meter's
// customers and readings (frmInfo); the report and the export take the rows
// shown.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QLabel;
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
} // namespace kalvor::ui

namespace kalvor::metering
{

// Circuits and chart kinds of the window.
enum Circuit : std::int16_t { ciAcm = 0, ciInc = 1 };
enum ConsumChart : std::int16_t { ccCoeficienti = 0, ccGcal = 1, ccFacturat = 2 };

// Bar colours by circuit.
inline const QColor kBarColourAcm(36, 176, 232);
inline const QColor kBarColourInc(255, 0, 0);

// The grid position of the meter code.
inline constexpr int kColCod = 7;

// "EXEC procConsumPTCT @CodPT=12,@Anul=2024,@Luna=1,@Tip='INC'"
QString ConsumPTCTSql(int codPT, int year, int month, int circuit);
// Whether the grid shows a result column for a chart kind and circuit.
bool ConsumColumnShown(int col, int chartKind, int circuit);
// The column a chart kind plots for a circuit.
QString ConsumChartField(int chartKind, int circuit);
// "ACM-Coeficienti", "INC-Gcal facturat"...
QString ConsumReportTitle(int circuit, int chartKind);

class frmContoriPTCT : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmContoriPTCT();

    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::ComboBox* cmbPTCT;
    QToolButton* cmdTip[2];
    QToolButton* cmdGRAFIC[3];
    QToolButton* cmdRaport;
    QToolButton* cmdExport;
    QLabel* lblMesaj[2];
    chart::Chart* TChart1;
    ui::DataGrid* msGrid;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlInfo;
    ui::DataControl* DataControlDate;

    std::int16_t Month() const { return m_month; }
    std::int16_t Year() const { return m_year; }
    int CodPT() const { return m_codPT; }
    std::int16_t CircuitChosen() const { return m_circuit; }
    std::int16_t ChartKindChosen() const { return m_chartKind; }

    // What an activation of the window does: preselects what is not chosen yet.
    void Form_Activate() override;
    // Runs procConsumPTCT for the values chosen and shows its rows.
    void RunQuery();
    // Opens the meter information for the grid's current row.
    void OpenCurrentMeter();
    void PrintReport();
    void ExportRows();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void monthChosen();
    void yearChosen();
    void ptctChosen();
    void circuitPressed(int index);
    void chartPressed(int index);
    void markPressed(QToolButton* pressed);
    void formatGrid();
    void drawChart();
    void showNoRows();
    void barHovered(int series, int index);
    void barClicked(int series, int index);
    bool hasRows() const;

    std::int16_t m_month = 0;
    std::int16_t m_year = 0;
    int m_codPT = 0;
    std::int16_t m_circuit = ciAcm;
    std::int16_t m_chartKind = ccCoeficienti;
    bool m_loaded = false;
};

} // namespace kalvor::metering
