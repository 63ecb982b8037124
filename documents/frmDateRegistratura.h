// The registry entry dialog: registers a new incoming document with the
// next registration number, or changes the document the registry stood on
// when the dialog opened, writing through the registry's document list. The scanned file is chosen
// with the file dialog; only its path is kept.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QLineEdit;
class QToolButton;

namespace kalvor::ui
{
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

class frmRegistratura;

class frmDateRegistratura : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateRegistratura();

    // 0 NrInreg, 1 EXPEDITOR, 2 CONTINUT, 3 OBSERVATII.
    std::array<QLineEdit*, 4> txtDate{};
    ui::DropDate* cmbData;
    QToolButton* cmdFile;
    ui::ToolBar* ctToolBar1;

    // The table's largest number plus one, whatever the list shows.
    static qint64 NumarInregistrareNou();
    void GolesteCampuri();
    void IncarcaDocument();
    // False (told, the dialog left open) when nothing was stored.
    bool SalveazaDocument();
    void cmdFile_Click();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;

private:
    frmRegistratura* registry() const;

    // The mode the registry opened the dialog with.
    HandedValues m_handed;
    // The document being changed.
    ui::HeldRecord m_record;
};

} // namespace kalvor::documents
