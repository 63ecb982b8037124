// The data control of the module windows: a non-visual holder of one
// recordset that grids bind to. It opens its record source (an SQL text, a
// table or a saved query) on its database at Refresh, or it is handed a
// recordset opened elsewhere (a pass-through query on a server) and only
// holds it. Whoever holds the control reads and moves the one recordset;
// the grid bound to it follows its current record.
#pragma once

#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QObject>
#include <QString>

namespace kalvor::ui
{

// The recordset kinds a data control opens.
enum RecordsetTypeConstants : int {
    vbRSTypeTable = 0,
    vbRSTypeDynaset = 1,
    vbRSTypeSnapShot = 2,
};

class DataControl : public QObject
{
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    // "Access 2000;" (";PWD=..." for a database with a password).
    QString Connect() const { return m_connect; }
    void SetConnect(const QString& connect);
    // The database file, a Windows path as the windows build it; empty is the
    // local database, "BazeDate\DB.mdb" in the program folder.
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    QString RecordSource() const { return m_recordSource; }
    void SetRecordSource(const QString& source) { m_recordSource = source; }
    int RecordsetType() const { return m_recordsetType; }
    void SetRecordsetType(int type) { m_recordsetType = type; }
    // Options of OpenRecordset (dbSQLPassThrough ...).
    int Options() const { return m_options; }
    void SetOptions(int options) { m_options = options; }
    // Opens even a dynaset read-only.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Opens the record source again (the database too when it is not open
    // yet); without a record source, reads the rows of the recordset it holds
    // again. Then Refreshed. Errors of the database layer are raised as
    // VbError; the control then holds no recordset.
    void Refresh();

    // The recordset held, Nothing before the first Refresh.
    db::Recordset Recordset() const { return m_recordset; }
    // Holds a recordset opened elsewhere (Nothing detaches the one held);
    // then Refreshed, so bound grids show it.
    void SetRecordset(const db::Recordset& recordset);
    // The database the control opened (Nothing while it has opened none).
    db::Database Database() const { return m_database; }

    // Whether the recordset stands on a record (not empty, not before the
    // first nor after the last).
    bool HasCurrentRecord() const;

Q_SIGNALS:
    // After each Refresh and each recordset handed over: the rows are new.
    void Refreshed();
    // The current record moved.
    void Reposition();
    // Rows were written through the recordset (Update, Delete): the rows are
    // the same, their values or number may have changed.
    void RowsWritten();
    // The recordset held was closed or detached.
    void Released();

private:
    void hold(const db::Recordset& recordset);
    void heard(db::Recordset::Change change);

    QString m_connect = QStringLiteral("Access 2000;");
    QString m_databaseName;
    QString m_recordSource;
    int m_recordsetType = vbRSTypeDynaset;
    int m_options = 0;
    bool m_readOnly = false;
    db::Database m_database;
    QString m_openedName, m_openedConnect; // what m_database was opened with
    db::Recordset m_recordset;
    int m_watch = 0;
};

} // namespace kalvor::ui
