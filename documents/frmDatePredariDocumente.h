// The hand-over dialog: records that the registry's current document went
// to a department, or changes the current hand-over, writing through the
// registry's hand-over list. The department is required.
#pragma once

#include "app/modGlobals.h"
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

    bool m_checking = false;
};

} // namespace kalvor::documents
