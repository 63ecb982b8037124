// "Introducere date facturare lunara": the monthly operating data of the
// substations and boiler plants. A month missing from the table is offered
// for initialisation from the template; users with the right to operate
// hours and efficiency type the values into the grid, checked against each
// column's range and stamped with the workstation and the time. The month
// goes to the billing department as a dBase IV file on drive C:, to the
// export dialog, and to the operating data reports.
#pragma once

#include "platform/ui/kalvorform.h"
#include "platform/ui/rowload.h"

#include <QPointer>

#include <memory>

class QLabel;
class QRadioButton;

namespace kalvor
{
class cMsgBox;
}

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class ListControl;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::production
{

class OperatingDataReport;

class frmOre : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmOre();
    ~frmOre() override;

    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::ListControl* lstMenu;
    QRadioButton* optTip[4];
    ui::ToolBar* ctToolBar1;
    ui::DataGrid* grid;
    ui::DataControl* DataControl;
    QLabel* lblData;
    QLabel* lblNume;
    QLabel* lblTotal;
    QLabel* imgIco;
    cMsgBox* MsgBoxEx1;

    void Grid_AfterDataRefresh();
    void GridFormat();
    bool verificaLuna();
    void exportDBF(const QString& numeDBF);
    // A click on entry 0 to 4 of lstMenu.
    void lstMenu_Click(int entry);

    // The view shown (0 before any), the print option last clicked, and the
    // report opened last.
    int indexRS() const { return m_indexRS; }
    int indexLista() const { return m_indexLista; }
    OperatingDataReport* lastReport() const { return m_report.get(); }
    int chosenMonth() const { return m_month; }
    int chosenYear() const { return m_year; }

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool event(QEvent* e) override;

private:
    void activate();
    void monthChosen();
    void yearChosen();
    void beforeEdit(int row, int col, bool* cancel);
    void startEdit(int row, int col);
    void validateEdit(int row, int col, bool* cancel);
    void afterEdit(int row, int col);
    void updateGasTotal();
    void toolbarClick(int button);
    void exportFile();
    void print();
    void setRightsEditable();
    int box(const QString& text, const QString& title, int style);

    QString T, N; // the operating data and the template
    int m_month = 0, m_year = 0;
    int m_indexRS = 0;
    int m_indexLista = 0;
    ui::RowLoads m_viewLoads;
    std::unique_ptr<OperatingDataReport> m_report;
};

} // namespace kalvor::production
