// "Blocuri": the block staircases of the main server's block register with
// their association, and for the current one its technical data, its
// disconnected flats with their subtotals, the statistics of flats and SET
// with a pie, and the commands on it: the block sheet, the export of the
// flats, the association's disconnections, the person search and the map.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QLineEdit;

namespace kalvor::chart
{
class Chart;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmBloc : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmBloc();

    enum Button { btnImprima = 1, btnExport, btnAsociatie, btnDebransati, btnLocalizare };

    ui::ToolBar* ctToolBar1;
    QLabel* lblFind;
    QLineEdit* txtFind;
    ui::DataGrid* msGrid;
    ui::DataGrid* msDataGrid;
    ui::DataControl* DataControl;
    ui::DataControl* DataMicro;
    ui::DataControl* DataControlInfo;
    QLabel* lblTitlu;
    std::array<QLineEdit*, 13> txtDate{};
    std::array<QLabel*, 4> lblStatistica{};
    chart::Chart* TChart1;

    void UpdateTotals();
    void Statistica();

    void Form_Activate() override;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void LoadBlocks();
    void blockMoved();
    void ShowBlockDetails();
    void loadFlats();
    void DrawSetChart();
    bool salveazaGrafic();
    void buttonClicked(int button);
    void printSheet();
    void ShowAssociationDisconnections();
    void showMap();
    void formatBlockGrid();
    void formatFlatsGrid();
    void enableButtons();

    ui::FindBox* m_find = nullptr;
    // The current staircase's row is read once per move.
    bool m_hasBlock = false;
};

} // namespace kalvor::disconnections
