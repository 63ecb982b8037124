// "Registrul cererilor de debransare": the disconnection requests, filtered
// by applicant, answer number or block, searched by registration number,
// the current one shown in a detail panel; added, changed and deleted
// through the request editor (frmDateDebransari), printed by year and
// exported.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class DateEdit;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmDebransari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmDebransari();

    std::array<QRadioButton*, 3> radFilter{};
    QLineEdit* txtCaut;
    QPushButton* cmdCaut;
    QPushButton* cmdRefresh;
    QLineEdit* txtFind;
    QPushButton* cmdFind;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;
    ui::ToolBar* ctToolBar2;
    QLabel* lblTitlu;
    QLabel* lblInreg;
    std::array<ui::DateEdit*, 2> txtDataInfo{};
    std::array<QLineEdit*, 12> txtDateInfo{};
    QCheckBox* chkZonaUnitaraInfo;
    ui::DataControl* DataControl;
    ui::DataControl* DataRaport;

    bool verificaLOG();
    void ActiveazaButoane();
    void cmdCaut_Click();
    void cmdRefresh_Click();
    void cmdFind_Click();
    void ToolBar1Click(int button);
    void ToolBar2Click(int button);
    bool HasRows() const;

    void Form_Activate() override;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setList(const QString& sql);
    void findNext();
    void showDetails();
    void formatGrid();
    void openEditor(int mode);
    void deleteRequest();

    ui::FindBox* m_find = nullptr;
    bool m_firstSearch = true;
};

} // namespace kalvor::disconnections
