// "Informatii privind cererile debransare": one disconnection request,
// added or changed in the register's own list. No field is mandatory; the
// three number boxes must hold whole numbers before anything is written.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace kalvor::ui
{
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

class frmDebransari;

class frmDateDebransari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmDateDebransari();

    std::array<QLineEdit*, 13> txtDate{};
    std::array<ui::DateEdit*, 3> txtData{};
    QCheckBox* chkZonaUnitara;
    std::array<QToolButton*, 2> cmdSelect{};
    ui::ToolBar* ctToolBar1;

    void ActiveazaButoane();
    void ClearRequestFields();
    void LoadRequest();
    // False (said, nothing written) when a number box holds no whole number
    // or the row could not be written.
    bool SaveCerereDebransare();
    void ToolbarClick(int button);
    void cmdSelect_Click(int index);

    void Form_Activate() override;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    frmDebransari* owner() const;

    std::int16_t m_mode = 0;
    // The request being changed.
    ui::HeldRecord m_record;
};

} // namespace kalvor::disconnections
