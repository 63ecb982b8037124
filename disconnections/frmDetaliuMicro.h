// "Date debransare": one disconnection dossier, added or changed through the
// dossier window's list. The association's blocks come from the block
// register on the main server; a save waits for the mandatory fields and
// refuses boxes that hold no number, each explained in a task dialog. A user
// without the right to operate the dossiers sees the dossier read-only.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmDateMicro;

class frmDetaliuMicro : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2, btnIesire = 4 };

    frmDetaliuMicro();

    std::array<QLineEdit*, 13> txtDate{};
    std::array<ui::DateEdit*, 2> txtData{};
    ui::ComboBox* cmbBloc;
    QCheckBox* chkSocial;
    QCheckBox* chkZonaUnitara;
    QCheckBox* chkCerere;
    ui::ToolBar* ctToolBar1;
    ui::DataControl* DataControl;

    void infoValidare(const QString& strTitlu, const QString& strContent, const QString& strMesaj, int idButton);
    void LoadBlocuri(std::int32_t associationCode);
    void LoadDosar();
    void ClearDosarFields();
    // False (explained, the focus on the field) when a field is missing or
    // holds no number.
    bool ValidateDosar();
    // False (said, the row left as it was) when the row could not be written.
    bool SaveDosarDebransare();
    void ToolbarClick(int button);
    void cmbBloc_Click();

    void Form_Activate() override;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    frmDateMicro* owner() const;
    void showAssociation();
    bool checkNumbers();

    // The mode and the association the dossier window opened the dialog with.
    HandedValues m_handed;
    // The association the dossier window stood on, and the dossier being
    // changed: a save stands the window on them again.
    ui::HeldRecord m_association;
    ui::HeldRecord m_record;
};

} // namespace kalvor::disconnections
