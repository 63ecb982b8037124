/*
 * Holds one recordset, watches it and passes its changes on as Qt signals. Refresh opens it from
 * the record source and SetRecordset takes one already open; both end in hold, which moves the
 * watch and emits Refreshed or Released. Later changes arrive through heard.
 */
#include "platform/ui/datacontrol.h"

#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/sys/programfolder.h"

#include <QDir>

namespace kalvor::ui
{

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl()
{
    // The watcher captures this, so it must be removed before the object goes.
    if (m_recordset) m_recordset.Unwatch(m_watch);
}

void DataControl::SetConnect(const QString& connect)
{
    m_connect = connect;
}

void DataControl::SetDatabaseName(const QString& name)
{
    m_databaseName = name;
}

void DataControl::Refresh()
{
    if (m_recordSource.isEmpty()) {
        // A holder of a handed-over recordset: read its rows again. The
        // watcher turns the requery into Refreshed.
        if (m_recordset) m_recordset.Requery();
        return;
    }
    const QString name =
        m_databaseName.isEmpty()
            ? QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb"))
            : m_databaseName;
    try {
        // A new record source alone reuses the open database. The opened name and connect string
        // are noted only after success, so a failed open is tried again on the next Refresh.
        if (!m_database || name != m_openedName || m_connect != m_openedConnect) {
            m_database = db::DBEngine::OpenDatabase(name, false, false, m_connect);
            m_openedName = name;
            m_openedConnect = m_connect;
        }
        int type = db::dbOpenDynaset;
        if (m_recordsetType == vbRSTypeTable) type = db::dbOpenTable;
        if (m_recordsetType == vbRSTypeSnapShot) type = db::dbOpenSnapshot;
        const int options = m_options | (m_readOnly ? db::dbReadOnly : 0);
        hold(m_database.OpenRecordset(m_recordSource, type, options));
    } catch (...) {
        // A failed source leaves no stale rows on screen.
        hold(db::Recordset());
        throw;
    }
}

void DataControl::SetRecordset(const db::Recordset& recordset)
{
    hold(recordset);
}

bool DataControl::HasCurrentRecord() const
{
    return m_recordset && !m_recordset.IsBOF() && !m_recordset.IsEOF();
}

void DataControl::hold(const db::Recordset& recordset)
{
    // m_watch belongs to the old recordset, so it is given back before that is replaced.
    if (m_recordset) m_recordset.Unwatch(m_watch);
    m_recordset = recordset;
    m_watch = 0;
    if (m_recordset) {
        // Watching starts before Refreshed goes out, so changes made by its slots are heard too.
        m_watch = m_recordset.Watch([this](db::Recordset::Change c) { heard(c); });
        Q_EMIT Refreshed();
    } else {
        Q_EMIT Released();
    }
}

void DataControl::heard(db::Recordset::Change change)
{
    switch (change) {
    case db::Recordset::Change::Moved:
        Q_EMIT Reposition();
        break;
    case db::Recordset::Change::Written:
        Q_EMIT RowsWritten();
        break;
    case db::Recordset::Change::Requeried:
        Q_EMIT Refreshed();
        break;
    case db::Recordset::Change::Closed:
        m_recordset.Unwatch(m_watch);
        // Emptied before Released is emitted, so that its slots already find HasCurrentRecord
        // false.
        m_recordset = db::Recordset();
        m_watch = 0;
        Q_EMIT Released();
        break;
    }
}

} // namespace kalvor::ui
