// "Citiri contori Luxterm": the heat-meter logger interface. The user picks
// the make and a logger file; the file is read and judged whole, and only an
// accepted file replaces the readings table (in one transaction). The grid
// shows the readings, the two lists the range to chart.
#pragma once

#include "meterdevices/loggerfile.h"
#include "platform/ui/kalvorform.h"

#include <QIcon>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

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

namespace kalvor::meterdevices
{

class frmCitiri : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmCitiri();

    std::array<QRadioButton*, 2> tipContor{};
    QPushButton* cmdCaut;
    QLabel* lblCale;
    std::array<QLabel*, 1> lblMesaj{};
    ui::ComboBox* cmbStart;
    ui::ComboBox* cmbStop;
    std::array<QCheckBox*, 7> chkSelect{};
    std::array<QFrame*, 7> Shape1{};
    QPushButton* cmdExport;
    QPushButton* cmdGRAFIC;
    QPushButton* cmdRaport;
    ui::DataGrid* msGrid;
    chart::Chart* TChart1;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;
    // The window's picture, shown also in its message boxes.
    QIcon imgIco;

    // The import command: the file dialog, the file read and judged, the
    // table replaced, the view reloaded.
    void cmdCaut_Click();
    void reseteazaAfisare();
    // Shows the table as it stands; false when it holds no usable rows.
    bool incarcaCitiri();
    // The make chosen: 0 or 1.
    int Make() const;
    // The range of the two lists charted, a line series per ticked box.
    void cmdGRAFIC_Click();
    void pregatesteGrafic(bool clear);
    // "Grafic.bmp" for the report; false when it cannot be written.
    bool salveazaGrafic();
    void cmdRaport_Click();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void makeChosen();
    void formatGrid();
    void pointEntered(int series);
    void refused(const QString& text, const QString& title);
    bool replaceReadings(const LoggerFile& file);
};

} // namespace kalvor::meterdevices
