// The record an entry form opened on to change it (or the row its record
// belongs to). The form takes its register's current row when it loads and
// keeps it: the register stays usable while the form is open (closing any
// other child window enables every child window again), so the user may
// stand it on another row or have it read its rows again meanwhile. The form
// reloads and saves the record it showed all the same.
#pragma once

#include "platform/db/database.h"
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
    // Holds the control's rows to add a record to (Add), and no record.
    void TakeRows(DataControl* rows);
    // Take, or TakeRows for a form that adds a record.
    void Take(DataControl* rows, bool adding) { adding ? TakeRows(rows) : Take(rows); }
    bool IsHeld() const { return bool(m_row); }
    // The database of the held rows, for what a save runs beside its write;
    // it stays open after the register closed.
    db::Database Database() const { return m_database; }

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

    // Holds the record `rs` stands on: one just written through Add or
    // Place, for Stand to find again after the register read its rows.
    void Hold(const db::Recordset& rs);

    // Place without the stale-write check, for a row the form does not
    // write: the row its record belongs to, which the register stands on
    // again to list what hangs on it, or the record just saved. A change
    // another workstation made to it meanwhile is no stale write. Raises
    // 3167 when it was deleted through the register, 3021 when none is held.
    db::Recordset Stand();

    // The recordset to add a record through: the register's own while it
    // is open, so that it shows the new record; once it closed, a cursor of
    // the form's own over the rows it held. Raises 3021 when none are held.
    db::Recordset Add();

private:
    db::Recordset place(bool checkValues);

    QPointer<DataControl> m_rows;
    db::Recordset m_row;
    db::Recordset m_cursor; // over the rows, for Add once the register is gone
    db::Database m_database;
    QByteArray m_bookmark;
};

} // namespace kalvor::ui
