// "Informatii abonati pe contor": the accounts billed on one meter in one
// month (procAsocPrivat) and the meter's readings of the month (procIndex),
// with the marked indices. One opening operation serves every window that
// opens it; the window prints the accounts (rapInfoContor) and exports them.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::metering
{

// The background of a marked index.
inline const QColor kMarkedIndex(255, 192, 192);

class frmInfo : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmInfo();

    ui::DataControl* DataControlInfo;
    ui::DataControl* DataControlIndex;
    ui::DataGrid* fg;
    QLabel* lblInfo;
    QLabel* lblInfoIndex;
    QLabel* lblIndexV[3];
    QLabel* lblIndexN[3];
    QLabel* lblCoefTrs[3];
    QPushButton* cmdImprimare;
    QPushButton* cmdExport;

    // Fills the readings panel from the current row of DataControlIndex.
    void Form_Activate() override;
    void PrintCustomers();
    void ExportCustomers();

protected:
    void Form_Load() override;
};

// Opens the meter information for a meter, a month and a year, with the
// connection text its report prints (may be empty). The accounts go first
// to the opener's data source; a meter without accounts that month gets the
// "ATENTIE!" box and no window. Answers whether the window opened.
bool OpenMeterInfo(QWidget* opener, ui::DataControl* openerData, const QString& meterCode, int month, int year,
                   const QString& connection);

} // namespace kalvor::metering
