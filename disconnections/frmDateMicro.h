// "Microcentrale": the disconnection dossiers per district and owners'
// association. The dossiers of the current association are added, changed
// and deleted through the dossier editor (frmDetaliuMicro), exported as
// listed or by the period of their disconnection; the statistics and
// listings are run from here too.
#pragma once

#include "platform/ui/kalvorform.h"

#include "platform/db/recordset.h"

#include <QString>

#include <functional>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvor::report
{
class Report;
}

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmDateMicro : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button2 { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnImprima = 5, btnExport = 6 };

    frmDateMicro();

    ui::ComboBox* cmbCartier;
    QLabel* lblFind;
    QLineEdit* txtFind;
    ui::DataGrid* msGrid;
    QLabel* lblFindPers;
    QLineEdit* txtFindPers;
    ui::DataGrid* msDataGrid;
    ui::ToolBar* ctToolBar2;
    ui::ToolBar* ctToolBar1;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QPushButton* cmdExportDosare;
    ui::ComboBox* cmbANStart;
    ui::ComboBox* cmbAnStop;
    QCheckBox* chkZonaUnitara;
    QCheckBox* chkExport;
    QPushButton* cmdRaport;
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::DataControl* DataCartier;
    ui::DataControl* DataControl;
    ui::DataControl* Data;
    ui::DataControl* DataRaport;

    // Creates the relation when it does not exist yet, not enforced.
    bool relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
              const QString& strCamp);
    // The current user's right to operate the dossiers; the dialog asks it
    // also once the window closed.
    static bool verificaLOG();

    void cmbCartier_Click();
    void ToolBar2Click(int button);
    void ToolBar1Click(int button);
    // The statement into DataRaport and the report on its rows, in preview;
    // false (said) when the rows could not be read.
    // `prepare` sees the rows before the report is laid out.
    bool PrintReport(report::Report& r, const QString& sql,
                     const std::function<void(const db::Recordset&)>& prepare = {});
    // The same on a call passed through to the main server.
    bool PrintServerReport(report::Report& r, const QString& call);
    void cmdExportDosare_Click();
    void cmdRaport_Click();
    // Whether the dossier list stands on a dossier.
    bool HasDossier() const;

    void Form_Activate() override;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void loadDistricts();
    void associationsLoaded();
    void associationMoved();
    void openDossiers(const QString& sql);
    void formatDossiers();
    void setEditButtons(bool on);
    void openEditor(int mode);
    void deleteDossier();
    void showReport(report::Report& r);
    int box(const QString& text, int style, const QString& title);

    ui::FindBox* m_findAsoc = nullptr;
    ui::FindBox* m_findPers = nullptr;
    QString m_district;
    std::int32_t m_loadedCode = -1;
};

} // namespace kalvor::disconnections
