// The notice entry dialog: adds a notice for the customer chosen in the
// notice register, changes the notice the register stood on when the dialog
// opened, or shows it read-only to a user without the right M13. It writes through the
// register's notices recordset and refreshes the register after a save.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kalvor::ui
{
class DateEdit;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

class frmNotificari;

class frmDateNotificari : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateNotificari();

    // 0 cod, 1 Denumire, 2 nr_doc, 3 Sold, 4 DEN_M, 5 OBSERVATII.
    std::array<QLineEdit*, 6> txtDate{};
    // The foreman's code (Maistru); the foreman look-up fills it with txtDate_4.
    QLineEdit* txtMaistru;
    // DATA_DOC.
    ui::DateEdit* txtData;
    // 0 DATA_PRIMIRE, 1 DATA_DEBRANSARE, 2 DATA_REBRANSARE.
    std::array<ui::DropDate*, 3> cmbData{};
    QCheckBox* chkData;
    QToolButton* cmdCaut;
    ui::ToolBar* ctToolBar1;

    bool ViewOnly() const { return m_viewOnly; }

    void IncarcaNotificare();
    // Writes the dialog into the register's recordset; false (told, the
    // dialog left open) when nothing was stored.
    bool SalveazaNotificare();
    void GolesteCampuri();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void fillAddDefaults();
    void lookUpForeman();
    frmNotificari* registerForm() const;

    // The mode, customer and customer type the register opened the dialog with.
    HandedValues m_handed;
    // The notice being changed.
    ui::HeldRecord m_record;
    bool m_viewOnly = false;
};

} // namespace kalvor::documents
