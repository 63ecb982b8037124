// "Istoric temperaturi": the outdoor weather station's days or monthly means
// over a range of months, read from the main server, as a grid and a chart,
// exported or printed through the daily or the monthly temperature report.
#pragma once

#include "platform/ui/kalvorform.h"

class QCheckBox;
class QLabel;

namespace kalvor::chart
{
class Chart;
}
namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::production
{

// The weather station the history comes from.
QString WeatherStationPlace();
QString WeatherStationCode();
// The call of the history procedures for a range of months.
QString WeatherHistoryCall(bool monthly, int startMonth, int startYear, int stopMonth, int stopYear);

class frmIstoricVreme : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIstoricVreme();

    // Toolbar buttons, by position.
    enum { ToolGrafic = 1, ToolExporta = 2, ToolImprima = 3 };

    ui::ComboBox* cmdPerioada[4];
    QCheckBox* chkLunar;
    QCheckBox* chkMedie;
    ui::ToolBar* ctToolBar1;
    ui::DataGrid* GridParam;
    chart::Chart* TChart1;
    ui::DataControl* DataControlDate;
    QLabel* Label1;
    QLabel* Label5;

    void incarcaIstoricVreme();
    void exporta();
    void imprima();
    void TChart1_OnMouseEnterSeries(int series, int index);

protected:
    void Form_Load() override;

private:
    bool m_loaded = false;
};

} // namespace kalvor::production
