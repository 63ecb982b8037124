// "Microcentrale": every disconnected flat of one association, with the
// areas summed per block, per staircase and in all. The block window fills
// it (lblInfo, the record set, UpdateTotals) and opens it; it prints the
// association's listing and exports the rows. It never closes the record
// set, which belongs to the block window.
#pragma once

#include "platform/ui/kalvorform.h"

class QLabel;
class QPushButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmInfoDebransari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmInfoDebransari();

    ui::DataControl* DataControlInfo;
    ui::DataGrid* fg;
    QLabel* lblInfo;
    QPushButton* cmdImprimare;
    QPushButton* cmdExport;

    void UpdateTotals();

protected:
    void Form_Load() override;

private:
    void formatGrid();
    void cmdImprimare_Click();
    void cmdExport_Click();
};

} // namespace kalvor::disconnections
