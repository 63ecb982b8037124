// "Productie energie termica": the heat that entered each substation's and
// boiler plant's network against the heat billed for it (Diferente), as a
// table of months or unit totals, or as a chart with the annual production
// report.
#pragma once

#include "platform/ui/kalvorform.h"
#include "production/productionqueries.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kalvor
{
class cMsgBox;
}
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

namespace kalvor::production
{

class frmProductie : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmProductie();
    ~frmProductie() override;

    ui::ComboBox* cmbSelectiePTCT;
    ui::ComboBox* cmbPTCT;
    QRadioButton* optPerioada[4];
    ui::ComboBox* cmbAnProductie;
    ui::ComboBox* cmdPerioada[4];
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    QCheckBox* chkSuma;
    QPushButton* cmdPrelucrare;
    QPushButton* cmbGrafic;
    QPushButton* cmdListare;
    QPushButton* cmdExport;
    QLabel* lblTitlu;
    QLabel* imgIco;
    cMsgBox* MsgBoxEx1;
    ui::DataGrid* msGrid;
    chart::Chart* TChart1;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;

    void cmdPrelucrare_Click();
    void cmbGrafic_Click();
    void cmdExport_Click();
    void cmdListare_Click();
    void optPerioada_Click(int index);
    void cmbSelectiePTCT_Click();

    int selectionKind() const { return m_kind; }
    int unitCode() const { return m_unit; }
    // The period and filters as the lists stand now.
    ProductionPeriod period() const;
    QString unitFilter() const;
    QString periodFilter() const;

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void incarcaPTCT();
    void runStatement(const QString& sql);
    void fillChart(bool perYear);

    int m_kind = 0;
    int m_unit = 0;
    int m_option = 0;
};

} // namespace kalvor::production
