// The entry form of the register of regularisations and allocator
// consumption: one row of the register's month and kind, added or changed
// through the register's own recordset. The codes are checked when their
// boxes are left and again at the save; the names and meter codes beside
// them are looked up.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class ToolBar;
}

namespace kalvor::invoicing
{

class frmRegularizariFacturare;

class frmDateRegularizari : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateRegularizari();

    std::array<QLineEdit*, 9> txtDate{};
    // Indices 0 to 6 and 9, as the design numbers them (7 and 8 unused).
    std::array<QLabel*, 10> Label1{};
    QCheckBox* chkZIV;
    QCheckBox* chkAgent;
    ui::ToolBar* ctToolBar1;

    std::int16_t Mode() const { return m_mode; }
    std::int16_t Kind() const { return m_kind; }
    bool ViewOnly() const { return m_viewOnly; }

    // The check made when the focus leaves box 0, 2 or 6: false keeps it there.
    bool txtDate_Validate(int index);
    void Goleste();
    void Incarca();
    // Writes the row; false (told, the focus on the box at fault) when nothing was stored.
    bool Salveaza();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The messages of a box's check, in order; none when it passes. `fill`
    // writes the read-only boxes from what the look-up found.
    QStringList check(int index, bool fill);
    QStringList checkCustomer(bool fill);
    void applyLayout();
    bool usesBox(int index) const;
    frmRegularizariFacturare* registerForm() const;

    // What the register handed over when the form opened: its own from then on.
    std::int16_t m_mode = 0;
    std::int16_t m_kind = 0;
    // The row being changed.
    ui::HeldRecord m_record;
    std::int16_t m_month = 0;
    std::int16_t m_year = 0;
    bool m_viewOnly = false;
    bool m_closing = false;
    bool m_checking = false;
    // The boxes' texts as loaded for a change: codes left as they were are
    // not checked again at the save.
    std::array<QString, 9> m_loaded;
};

} // namespace kalvor::invoicing
