// The certificate register's entry dialog: one certificate added to the
// register's list or its current one changed, written straight into the
// list's recordset; after each save the dates left at 31.12.1899 anywhere
// in the table become Null and the register's rows are coloured again.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::technical
{

class frmDateCU : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateCU();

    ui::ToolBar* ctToolBar1;
    // 0 Nr, 1 NumarCU, 2 NUME, 3 adresa, 4 OBSERVATII.
    std::array<QLineEdit*, 5> txtDate{};
    // 0 DataPrimire, 1 dataCU, 2 DataPredareSE, 3 DataPrimireSE, 4 DataTrimisPrimarie.
    std::array<ui::DropDate*, 5> txtData{};
    ui::ComboBox* cmbAviz;
    ui::ComboBox* cmbSector;

    void ActiveazaButoane();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;

private:
    void LoadCertificat();
    void ClearCertificat();
    // Writes the row and makes it current; false (told, the edit cancelled)
    // when it was not stored.
    bool SaveCertificat();
    std::int32_t NextNrCertificat();
    void FillAvizList();
    void FillSectorList();

    std::int16_t m_mode = 0;
    // The record being changed.
    ui::HeldRecord m_record;
};

} // namespace kalvor::technical
