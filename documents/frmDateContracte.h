// The contract entry dialog: adds a contract for the customer chosen in the
// contract register, changes the contract the register stood on when the
// dialog opened, or shows it read-only to a user without the right M13. It
// writes through the register's contract recordset and refreshes the
// register after a save.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

class frmContracte;

// The name of a customer in the master table of a customer type; empty for
// another type or an unknown code.
QString CustomerName(int type, double code);

class frmDateContracte : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateContracte();

    // 0 cod, 1 Denumire, 2 NrContract, 3 Durata, 4 OBSERVATII,
    // 5 NumeReprezentant, 6 FunctieReprezentant, 7 BiCi, 8 CnpReprezentant,
    // 9 Biblioraft.
    std::array<QLineEdit*, 10> txtDate{};
    std::array<QLabel*, 10> Label1{};
    // DataContract.
    ui::DateEdit* txtData;
    // 0 "Anexe la contract" (ActAditional), 1 "Documente scanate in Arhiva" (ActeScanate).
    std::array<QCheckBox*, 2> chkData{};
    ui::ToolBar* ctToolBar1;

    bool ViewOnly() const { return m_viewOnly; }

    void IncarcaContract();
    // Writes the dialog into the register's recordset; false (told, the
    // edit cancelled) when nothing was stored.
    bool SalveazaContract();
    void GolesteCampuri();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void fillAddDefaults();
    frmContracte* registerForm() const;

    // The mode, customer and customer type the register opened the dialog with.
    HandedValues m_handed;
    // The contract being changed.
    ui::HeldRecord m_record;
    bool m_viewOnly = false;
};

} // namespace kalvor::documents
