// The record an entry form opened on to change it (or the row its record
// belongs to). The form takes its register's current row when it loads and
// keeps it: the register stays usable while the form is open (closing any
// other child window enables every child window again), so the user may
// stand it on another row or have it read its rows again meanwhile. The form
// reloads and saves the record it showed all the same.
#pragma once

#include "platform/db/recordset.h"

#include <QByteArray>
#include <QPointer>

namespace kalvor::ui
{

class DataControl;

class HeldRecord
{
public:
    // Holds the current row of the control's recordset; nothing when it has
    // none.
    void Take(DataControl* rows);
    bool IsHeld() const { return bool(m_row); }

    // A cursor of the form's own standing on the record, to read it; Nothing
    // when none is held. The register's moves do not move it.
    db::Recordset Row() const { return m_row; }

    // The recordset to write the record through, standing on it. While the
    // register's rows hold the record (read again or not), that is the
    // register's own recordset, stood on the record again, so that the
    // register shows the saved record as it did when the form opened;
    // otherwise the form's own cursor. Either write finds another
    // workstation's change or delete (3197, 3167). Raises 3167 when the
    // record was deleted through the register; 3197 when the register read
    // the record again changed, and then holds it as it stands now, so that a
    // second save lands; 3021 when none is held.
    db::Recordset Place();

private:
    QPointer<DataControl> m_rows;
    db::Recordset m_row;
    QByteArray m_bookmark;
};

} // namespace kalvor::ui
