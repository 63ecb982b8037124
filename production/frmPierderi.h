// "Bilant energetic": the heat balance of the substations and boiler plants
// as the billing department computed it (Diferente), shown in six views and
// printed: the monthly and the annual balance, the monthly losses per
// foreman over a year, and the loss history over a period with its chart.
#pragma once

#include "platform/ui/kalvorform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;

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
class ListControl;
} // namespace kalvor::ui

namespace kalvor::production
{

class frmPierderi : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmPierderi();
    ~frmPierderi() override;

    QGroupBox* ctFrame[9];
    ui::ListControl* ctListMenu;
    ui::ComboBox* cmbPTCT;
    ui::ComboBox* cmbMaistru;
    ui::ComboBox* cmbSelectiePTCT;
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::ComboBox* ctPTCT;
    ui::ComboBox* cmdPerioada[4];
    QCheckBox* chkSuma;
    QToolButton* cmdPierderiPTCT;
    QToolButton* cmdRaport;
    QToolButton* cmdRaportTermo;
    QToolButton* cmdRaportIncApa;
    QToolButton* cmdPrintPierderi;
    QToolButton* cmdExportBalLunar;
    QToolButton* cmbTotalMaistri;
    QToolButton* cmdTotalPierderi;
    QLabel* lblData;
    QLabel* imgIco;
    cMsgBox* MsgBoxEx1;
    ui::DataGrid* msGrid;
    chart::Chart* TChart1;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;

    // A click on entry 0 to 5 of ctListMenu.
    void ctListMenu_Click(int entry);
    void cmdPrintPierderi_Click();
    void cmdExportBalLunar_Click();
    void cmbTotalMaistri_Click();
    void cmdTotalPierderi_Click();
    void cmdPierderiPTCT_Click();
    void cmdRaport_Click();
    void cmdRaportTermo_Click();
    void cmdRaportIncApa_Click();
    // View 0: the chosen unit over the period; view 2: the chosen foreman's
    // units in the chosen month.
    void afiseazaEvolutiePTCT();
    void afiseazaPierderiMaistru();
    void msGrid_AfterDataRefresh();
    // The mouse came onto point `index` of series `series`.
    void TChart1_OnMouseEnterSeries(int series, int index);
    void pregatesteGrafic(bool clear);
    void salveazaGrafic();

    int view() const { return m_view; }
    int chosenMonth() const { return m_month; }
    int chosenYear() const { return m_year; }
    int chosenForeman() const { return m_foreman; }
    int chosenUnit() const { return m_unit; }
    int balanceKind() const { return m_balanceKind; }
    int historyKind() const { return m_historyKind; }

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool event(QEvent* e) override;

private:
    void firstActivation();
    void afiseazaCadre(bool visible);
    void incarcaMaistri();
    void incarcaPTCT();
    bool loadList(ui::ComboBox* list, const QString& sql, const QString& title, const QString& missing);
    // Runs `sql` in DataControlDate; false (after the no-data box) when it
    // yields no row.
    bool runPrintQuery(const QString& sql);
    // Loads DataControl and draws one bar per row; false when it is empty.
    bool loadGridView(const QString& sql, const QString& labelOf);
    void unitChosen();
    void foremanChosen();
    void noData();
    void monthChosen();
    void yearChosen();

    int m_month = 0, m_year = 0, m_foreman = 0, m_unit = 0;
    int m_view = 0;
    int m_balanceKind = 0, m_historyKind = 0;
    bool m_firstActivation = false;
    QString m_periodFilter;
};

} // namespace kalvor::production
