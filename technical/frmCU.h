// "Certificate de urbanism": the register of the town-planning certificates
// the holders bring for the supplier's advice. Filtered by holder or address,
// found by certificate number, the current certificate shown in a panel, the
// rows red while the file is not back from the Operations Section. Adding,
// changing, deleting and the two site-check records need the right M21.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class DateEdit;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::technical
{

class frmCU : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnGaze = 4, btnNormal = 5 };
    enum Button2 { btnExport = 1 };

    frmCU();

    ui::ToolBar* ctToolBar1;
    ui::ToolBar* ctToolBar2;
    std::array<QRadioButton*, 2> radFilter{};
    QLineEdit* txtCaut;
    QToolButton* cmdCaut;
    QToolButton* cmdRefresh;
    QLineEdit* txtFind;
    ui::DataGrid* msGrid;
    QLabel* lblTitlu;
    // 0 NumarCU, 1 NUME, 2 adresa, 3 Aviz, 4 OBSERVATII, 5 SefSector, 6 Nr.
    std::array<QLineEdit*, 7> txtDate{};
    // 0 dataCU, 1 DataPrimire, 2 DataPredareSE, 3 DataPrimireSE, 4 DataTrimisPrimarie.
    std::array<ui::DateEdit*, 5> txtData{};
    // The certificates; the dialog writes through its recordset.
    ui::DataControl* DataControl;

    // The user's right M21.
    bool verificaLOG() const;
    void ActiveazaButoane();
    // Whether a certificate is current.
    bool HasCertificate() const;
    // Red rows while column 9 is blank, white otherwise.
    void ColorRows();
    // The title and the panel from the current row.
    void ShowCurrent();

    void Toolbar1Click(int button);
    void Toolbar2Click(int button);
    void cmdCaut_Click();
    void cmdRefresh_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowCertificat();
    void layOutList();
    void refreshList();
    void openDialog();
    void modify();
    void remove();
    void print(bool gas);

    ui::FindBox* m_find = nullptr;
};

} // namespace kalvor::technical
