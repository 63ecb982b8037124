// "Date contori": the editor of one device operation (OperBRANS) of the
// register's current connection: the kind, model, serial, DN and unit of the
// device, who fitted it and when, its verification bulletin, and whether it
// was removed. It writes through the register's operations recordset and is
// read-only for users without the right to edit.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <QByteArray>

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::meterdevices
{

class frmDateKet : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum : int { btnSalvare = 1, btnReincarc = 2, btnIesire = 4 };

    frmDateKet();

    // 0 kind, 1 model, 2 unit.
    std::array<ui::ComboBox*, 3> cmbDate{};
    // 0 serial, 1 DN, 2 fitter, 3 remarks, 4 bulletin number.
    std::array<QLineEdit*, 5> txtDate{};
    // 0 fitting date, 1 bulletin date.
    std::array<ui::DateEdit*, 2> txtData{};
    std::array<QCheckBox*, 1> chkData{};
    ui::ToolBar* ctToolBar1;

    void IncarcaListe();
    void GolesteCampuri();
    void IncarcaOperatie();
    // Writes the operation; false (the user told why, nothing written) keeps
    // the dialog open.
    bool SalveazaOperatie();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void kindChosen(int index);

    HandedValues m_handed; // the mode the register opened the dialog in
    // The connection the register stood on when the dialog opened, and the
    // operation being changed: a save stands the register on them again.
    ui::HeldRecord m_connection;
    ui::HeldRecord m_record;
    bool m_loading = false;
};

} // namespace kalvor::meterdevices
