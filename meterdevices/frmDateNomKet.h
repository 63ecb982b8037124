// "Date bransamente": the editor of one metered connection, working on the
// register's connections recordset: a new row in add mode, the register's
// current one in modify mode. Read-only for users without the right to edit
// connections. The PT/CT and the customer come from the customer search
// dialog, which writes the boxes txtDate_0/txtDate_8 and txtDate_1/txtDate_2.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kalvor::ui
{
class ComboBox;
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::meterdevices
{

class frmDateNomKet : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum : int { btnSalvare = 1, btnReincarc = 2, btnIesire = 4 };

    frmDateNomKet();

    std::array<QLineEdit*, 9> txtDate{};
    std::array<ui::ComboBox*, 2> cmbDate{};
    std::array<ui::DateEdit*, 1> txtData{};
    std::array<QCheckBox*, 2> chkData{};
    // Index 0 "ASOCIATII", 1 "PRIVATI", 3 "PT / CT" (2 unused).
    std::array<QPushButton*, 4> cmdSelect{};
    ui::ToolBar* ctToolBar1;

    std::int16_t Mode() const { return m_mode; }

    void IncarcaListe();
    void GolesteCampuri();
    void IncarcaBransament();
    // Writes the dialog into the register's recordset; false (the user told
    // why, nothing written) keeps the dialog open.
    bool SalveazaBransament();
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool QueryUnload() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool ptctLeft();
    void save();
    void search(int kind);

    std::int16_t m_mode = 0;
    // The connection being changed.
    ui::HeldRecord m_record;
    bool m_closing = false;
    bool m_validating = false;
};

} // namespace kalvor::meterdevices
