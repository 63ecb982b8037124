#include "platform/ui/heldrecord.h"

#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"

#include <QHash>

namespace kalvor::ui
{

namespace
{

const QString kSource = QStringLiteral("DAO.Recordset");

// Whether the fields both rows show hold the same values.
bool SameValues(const db::Recordset& a, const db::Recordset& b)
{
    QHash<QString, Variant> values;
    for (int i = 0; i < b.Fields().Count(); ++i)
        values.insert(b(i).Name().toLower(), b(i).Value());
    for (int i = 0; i < a.Fields().Count(); ++i) {
        const auto it = values.constFind(a(i).Name().toLower());
        if (it != values.constEnd() && !(*it == a(i).Value())) return false;
    }
    return true;
}

} // namespace

void HeldRecord::Take(DataControl* rows)
{
    TakeRows(rows);
    if (!rows || !rows->HasCurrentRecord()) return;
    const db::Recordset rs = rows->Recordset();
    m_bookmark = rs.Bookmark();
    m_row = rs.Clone();
    m_row.SetBookmark(m_bookmark);
}

void HeldRecord::TakeRows(DataControl* rows)
{
    m_rows = rows;
    m_row = {};
    m_cursor = {};
    m_database = rows ? rows->Database() : db::Database();
    m_bookmark.clear();
    if (rows && rows->Recordset()) m_cursor = rows->Recordset().Clone();
}

void HeldRecord::Hold(const db::Recordset& rs)
{
    if (!rs || rs.IsBOF() || rs.IsEOF()) return;
    m_bookmark = rs.Bookmark();
    m_row = rs.Clone();
    m_row.SetBookmark(m_bookmark);
}

db::Recordset HeldRecord::Add()
{
    if (m_rows && m_rows->Recordset()) return m_rows->Recordset();
    if (!m_cursor) db::RaiseDao(db::daoerr::NoCurrentRecord, kSource);
    return m_cursor;
}

db::Recordset HeldRecord::Place()
{
    return place(true);
}

db::Recordset HeldRecord::Stand()
{
    return place(false);
}

db::Recordset HeldRecord::place(bool checkValues)
{
    if (!m_row) db::RaiseDao(db::daoerr::NoCurrentRecord, kSource);
    db::Recordset rs = m_rows ? m_rows->Recordset() : db::Recordset();
    if (!rs) return m_row;
    QByteArray now;
    try {
        // Standing on it already: no move, which would make the register
        // read the rows that hang on it again.
        if (m_rows->HasCurrentRecord() && rs.Bookmark() == m_bookmark) return rs;
        try {
            rs.SetBookmark(m_bookmark);
            return rs;
        } catch (const VbError& e) {
            if (e.number() != db::daoerr::InvalidBookmark) throw;
        }
        // Rows read again since the form opened: the record under its new
        // bookmark, when they hold it.
        now = rs.BookmarkOfSameRow(m_row);
    } catch (const VbError& e) {
        // The register let go of its rows.
        if (e.number() != db::daoerr::ObjectInvalid) throw;
    }
    if (now.isEmpty()) return m_row;
    db::Recordset there = rs.Clone();
    there.SetBookmark(now);
    const bool changed = checkValues && !SameValues(there, m_row);
    m_row = there;
    m_bookmark = now;
    if (changed) db::RaiseDao(db::daoerr::DataChanged, kSource);
    rs.SetBookmark(now);
    return rs;
}

} // namespace kalvor::ui
