// "Consumuri locatari cu facturi individuale": the tenants with individual
// contracts, searched by name; for the chosen tenant, the invoices of each
// billed month from the main server, a bar chart of its heating and
// hot-water Gcal, the report with that chart and the export.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QColor>
#include <QString>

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

namespace kalvor::invoicing
{

// The bars: series 0 heating, series 1 hot water.
inline const QColor kBarHeating(255, 0, 0);
inline const QColor kBarHotWater(102, 151, 183);

// The call that reads a tenant's months.
QString ConsumLocatariCall(const QString& cod);

class frmLocatari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmLocatari();

    QLineEdit* txtFind;
    ui::DataControl* DataControl;
    ui::DataGrid* gridLocatar;
    ui::DataControl* DataLocatari;
    ui::DataGrid* msGrid;
    chart::Chart* TChart1;
    ui::ToolBar* ctToolBar1;

    // The current tenant's months (Enter in the find box, double-click).
    void ShowTenant();
    void PrintReport();
    void ExportRows();
    // A point of the chart makes its month the grid's current and top row.
    void ChartPoint(int series, int index);

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void formatGrid();
    void rebuildChart();
    bool hasMonths() const;
    void toolbarClicked(int button);

    ui::FindBox* m_find;
};

} // namespace kalvor::invoicing
