// The editor of one heat price (NomPret), opened by the browser's prices tab
// to add a price or to change the one on its current row. The table has no
// key: a change goes to the one record whose stored values are the row's.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

class frmDateNomPret : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmDateNomPret();

    // 0 tip_doc, 1 nr_doc, 2 tva, 3 pret_pt, 4 pret_p_tva, 5 pret_ct, 6 pret_c_tva.
    std::array<QLineEdit*, 7> txtDate{};
    // 0 DATA_DOC, 1 data_fact.
    std::array<ui::DateEdit*, 2> txtData{};
    ui::ComboBox* cmbDate_0;
    ui::ToolBar* ctToolBar1;

    // The mode taken from EditMode when the window opened: 1 adds, 2 changes.
    std::int16_t Mode() const { return m_mode; }

    void GolesteCampuri();
    void IncarcaPret();
    void ActiveazaDrepturi();
    void IncarcaTipAbonat();
    // Writes the boxes into NomPret; false (the user told) when nothing was written.
    bool SalveazaPret();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void toolbarClicked(int button);
    void focusFind();

    std::int16_t m_mode = 0;
    // The price being changed, as the browser listed it.
    ui::HeldRecord m_record;
};

} // namespace kalvor::masterdata
