// "Personal": the register of employees and the hub of the personnel module.
// On the left the employees (find box, work-team filter, the switch hiding
// the staff who left), on the right the current employee's name, photo and
// main data above the leave pane, along the bottom the addenda pane. The
// editors, documents and the staff reports dialog read and write through its
// data controls. Editing needs the right M14.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class FindBox;
class ImageBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::personnel
{

class frmMembri : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmMembri();

    ui::ToolBar* ctToolBar1;
    ui::ComboBox* cmbFormatia;
    QLineEdit* txtFind;
    QCheckBox* chkPlecati;
    ui::DataGrid* msGrid;
    QLabel* lblTitlu;
    ui::ImageBox* ImageKit1;
    // "Marca :", "Formatia :", "Functia :", "Carte de munca seria:",
    // "BI / CI serie : ", "BI / CI numar : ".
    std::array<QLineEdit*, 6> txtDate;
    // "Data angajare : ".
    std::array<QLineEdit*, 1> txtData;
    ui::DataGrid* msDataGrid;
    ui::ToolBar* ctToolBar2;
    ui::DataGrid* gridCompletari;
    ui::ToolBar* ctToolBar3;

    // The employees (dynaset); its current row is the current employee.
    ui::DataControl* DataControl;
    // The current employee's leave rows and addenda (dynasets).
    ui::DataControl* Data;
    ui::DataControl* DataAct;
    // The rows of the document or list about to be printed (snapshot).
    ui::DataControl* DataRaport;
    // The valid work teams while the filter box is filled.
    ui::DataControl* DataIncarcaDate;

    // Leave toolbar positions (separators at 4 and 7).
    enum LeaveButton { lvAdauga = 1, lvModifica = 2, lvSterge = 3, lvCalculeaza = 5, lvFisa = 6, lvNota = 8 };
    // Addenda toolbar positions.
    enum ActButton { acAdauga = 1, acModifica = 2, acSterge = 3, acPrint = 4 };

    // The leave pane's days left per year as subtotal rows.
    void UpdateTotals();
    // Adds an unenforced relation to the local database when it is missing.
    bool relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
              const QString& strCamp);
    // The editing buttons by the right M14.
    void ActiveazaButoane();
    // The right M14 ("Operare Personal").
    bool verificaLOG();

    // The register's SQL text now in use.
    QString RegisterSql() const { return m_sql; }

    void ToolBar1Click(int button);
    void ToolBar2Click(int button);
    void ToolBar3Click(int button);
    void Form_Activate() override;

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void incarcaFormatii();
    void applyFilter();
    void currentEmployee();
    void afiseazaDetaliiAngajat();
    void employeesLoaded();
    void leaveLoaded();
    void addendaLoaded();
    void paneButtons(bool active);
    void modifyEmployee();
    void deleteEmployee();
    void modifyRow(ui::DataControl* control, const char* form);
    void deleteRow(ui::DataControl* control);
    void openNamed(const char* name);
    void refreshPane(ui::DataControl* control, const QString& sql);
    long long chosenTeam() const;

    ui::FindBox* m_find = nullptr;
    QString m_sql;
    bool m_loading = false;
};

} // namespace kalvor::personnel
