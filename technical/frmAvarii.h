// "Avarii - Incidente - Opriri planificate": the daily log of breakdowns,
// incidents and planned stops of the substations and boiler plants. A
// filter by kind of unit (or one unit) and period, the list, a read-only
// panel of the current row, and the toolbar: add and modify through the
// entry dialog, delete, export, the list print and the monthly statistics.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::technical
{

class frmAvarii : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnExport = 5, btnRaport = 6, btnStatistica = 7 };

    frmAvarii();

    ui::ToolBar* ctToolBar1;
    QGroupBox* ctFrame;
    QGroupBox* ctFrame1;
    ui::ComboBox* cmbSelectiePTCT;
    ui::ComboBox* cmbPTCT;
    std::array<QRadioButton*, 3> optPerioada{};
    ui::ComboBox* cmbAnProductie;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QPushButton* cmdPrelucrare;
    ui::DataGrid* msGrid;
    std::array<QLineEdit*, 10> txtDate{};
    QLabel* lblPTCT;
    // The list (the grid's rows, and the dialog's), the unit list and the
    // statistics.
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;
    ui::DataControl* DataControlStatistica;

    // The filter's state.
    std::int16_t SelectionKind() const { return m_kind; }
    std::int32_t ChosenUnit() const { return m_unit; }
    QString UnitClause() const { return m_unitClause; }
    QString PeriodClause() const { return m_periodClause; }

    void cmdPrelucrare_Click();
    void ToolbarClick(int button);
    // Fills the panel from the current row.
    void ShowAvarieDetails();
    // Lays the grid out after every refresh.
    void msGrid_AfterDataRefresh();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool QueryUnload() override;

private:
    void selectionChanged(int index);
    void unitChosen(int index);
    void periodClicked(int option);
    void modify();
    void remove();
    void print();
    void statistics();
    void openDialog();
    bool hasRows() const;

    bool m_loading = false;
    std::int16_t m_kind = 0;
    // Codes are 32-bit: a narrower unit would lose the large codes.
    std::int32_t m_unit = 0;
    QString m_unitClause;
    std::int16_t m_period = 0;
    std::int16_t m_year = 0;
    QString m_periodClause;
};

} // namespace kalvor::technical
