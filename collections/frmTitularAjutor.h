// "Informatii titular": one heating-aid holder's record for the chosen month,
// 36 read-only boxes filled from the holder's row as the server gave it.
#pragma once

#include "platform/ui/kalvorform.h"

#include "platform/db/recordset.h"

#include <array>

class QLineEdit;

namespace kalvor::collections
{

class frmTitularAjutor : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmTitularAjutor();

    std::array<QLineEdit*, 36> txtDate{};
    // The holder's record set (the aids window's DataPersoana), read at load.
    db::Recordset Holder;

    // Every box emptied, then those of the current row filled: the boxes
    // shown always, the 2008 group from November 2008 and the 2011 group from
    // November 2011 (SelectedMonth, SelectedYear).
    void FillHolderSheet();

protected:
    void Form_Load() override;
};

} // namespace kalvor::collections
