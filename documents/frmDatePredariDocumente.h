// The hand-over dialog: records that the document the registry stood on
// went to a department, or changes the hand-over the registry stood on, as
// the dialog opened; it writes through the registry's hand-over list, the
// registry standing on that document again. The department is required.
#pragma once

#include "app/modGlobals.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

class frmRegistratura;

class frmDatePredariDocumente : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDatePredariDocumente();

    // 0 the document's NrInreg, 1 its DataInreg (both shown only), 2 OBSERVATII.
    std::array<QLineEdit*, 3> txtDate{};
    ui::DropDate* cmbData;
    ui::ComboBox* cmbCompartiment;
    ui::ToolBar* ctToolBar1;
    ui::DataControl* DataIncarcaDate;

    void IncarcaCompartimente();
    void GolesteCampuri();
    void IncarcaPredare();
    // False (told, the dialog left open) when nothing was stored.
    bool SalveazaPredare();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The department box's check: false (told) for an empty box.
    bool departmentChosen();
    void showDocument();
    frmRegistratura* registry() const;

    // The mode and document the registry opened the dialog with.
    HandedValues m_handed;
    // The document, and the hand-over being changed.
    ui::HeldRecord m_document;
    ui::HeldRecord m_record;

    bool m_checking = false;
};

} // namespace kalvor::documents
