// "Rapoarte": the associations' collection centralisers, one row per
// association with its total and one column per day of a month, per month
// of a year or per month of a free period, for the energy or the penalty
// receipts, as one crosstab over the receipts links; a TOTAL row, the three
// printed centralisers and the export dialog.
#pragma once

#include "platform/ui/combobox.h"
#include "platform/ui/kalvorform.h"

#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace kalvor::report
{
class Report;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class frmRapoarteIncasari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmRapoarteIncasari();
    ~frmRapoarteIncasari() override;

    QComboBox* cmbTipCent;
    QCheckBox* chkPlati;
    QCheckBox* chkOrder;
    QRadioButton* optPerioada[3];
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QPushButton* cmdPrelucrare;
    ui::ToolBar* ctToolBar1;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;

    // The run button: the wait window around RunCentraliserQuery.
    void Prelucrare();
    void RunCentraliserQuery();
    void UpdateTotals();
    // "&Imprima" and "&Export"; nothing before a run or on an empty result.
    void Print();
    void Export();

    // The report last opened (nothing before).
    report::Report* Report() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void activated();
    void choosePeriodType(int type);

    int m_month = 1;
    int m_year = 2002;
    int m_kind = 0;
    int m_periodType = 0;
    // What the run that filled the grid printed by: its period type, years
    // crossed, month, year, kind and period text.
    struct LastRun {
        int periodType = 0;
        int yearsCrossed = 0;
        int month = 1;
        int year = 2002;
        int kind = 0;
        QString title;
    };
    std::optional<LastRun> m_run;
    QPointer<report::Report> m_report;
};

} // namespace kalvor::collections
