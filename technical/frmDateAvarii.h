// The breakdown register's entry dialog: one event added to the register's
// list or its current row changed, written straight into the list's
// recordset, the saved row made current there.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalvor::ui
{
class ComboBox;
class DropDate;
class TimeEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::technical
{

// The circuits of cmbAgent, after its empty first item: code and explanation.
struct Circuit {
    const char* code;
    const char* explanation;
};
inline constexpr std::array<Circuit, 7> kCircuits = {{
    {"ACM", "Agent Secundar"},
    {"INC", "Agent Secundar"},
    {"ACM+INC", "Agent Secundar"},
    {"CAO", "Apa rece"},
    {"CEO", "Agent Primar"},
    {"CEZ", "Energie Electrica"},
    {"GAZ", "Gaze Naturale"},
}};

class frmDateAvarii : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    frmDateAvarii();

    ui::ToolBar* ctToolBar1;
    ui::DropDate* cmbData;
    std::array<ui::TimeEdit*, 2> cTime{};
    // Incident, Avarie, Planificata, Toate PT, Toate CT.
    std::array<QCheckBox*, 5> chkData{};
    // Code, name, blocks and flats; the blocks' and the remarks' boxes below.
    std::array<QLineEdit*, 4> txtDate{};
    QPlainTextEdit* txtBlocuri;    // txtDate_4
    QPlainTextEdit* txtObservatii; // txtDate_5
    QPushButton* cmdSelect;
    ui::ComboBox* cmbAgent;

    std::int16_t Mode() const { return m_mode; }

    void FillCircuitCombo();
    void ClearAvarieBoxes();
    void LoadAvarie();
    // Writes the row and makes it current; false (reported, the edit
    // cancelled) when it was not stored.
    bool SaveAvarie();
    void ToolbarClick(int button);
    void cmdSelect_Click();

protected:
    void Form_Load() override;

private:
    std::int16_t m_mode = 0;
    // The record being changed.
    ui::HeldRecord m_record;
};

} // namespace kalvor::technical
