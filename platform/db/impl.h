// State behind the handles of the layer; not for use outside platform/db.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"

#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace kalvor::db
{


inline constexpr const char* srcEngine = "DAO.DBEngine";
inline constexpr const char* srcDatabase = "DAO.Database";
inline constexpr const char* srcRecordset = "DAO.Recordset";
inline constexpr const char* srcField = "DAO.Field";
inline constexpr const char* srcFields = "DAO.Fields";
inline constexpr const char* srcTableDef = "DAO.TableDef";
inline constexpr const char* srcTableDefs = "DAO.TableDefs";
inline constexpr const char* srcIndex = "DAO.Index";
inline constexpr const char* srcQueryDef = "DAO.QueryDef";
inline constexpr const char* srcQueryDefs = "DAO.QueryDefs";
inline constexpr const char* srcRelation = "DAO.Relation";
inline constexpr const char* srcRelations = "DAO.Relations";

struct RecordsetCore;

struct FieldData {
    QString name;
    int type = 0;
    long size = 0;
    int attributes = 0;
    bool required = false;
    bool allowZeroLength = true;
    QString defaultValue; // Jet expression text
    QString foreignName;
    QString sourceTable, sourceField;
    int ordinal = 0;
    bool updatable = false;
    bool appended = false;
    RecordsetCore* owner = nullptr; // a recordset field reads its cursor
    int index = -1;
};

std::shared_ptr<FieldData> NewField(const QString& name, int type = 0, long size = 0);

// A column of a recordset's rows.
struct Column {
    QString name;
    int type = 0; // 0 until the values tell (expressions)
    long size = 0;
    bool sized = false; // the declared type gave the size (checked on writes)
    QString sourceTable, sourceField;
    bool updatable = false;
    bool required = false;
    bool autoIncrement = false;
    QString defaultValue;
};

// The values of a recordset's rows in blocks: growing never moves them, so
// reading many rows costs no copies (one large vector did, several times).
// A block's slots are made only as values arrive, in place. Past the first
// block, each is one 2 MiB piece the system may give as a single huge page:
// a large read then costs a few page faults instead of one per 4 KiB.
class CellStore
{
public:
    static constexpr size_t kFirst = 16384;
    static constexpr size_t kLargeBytes = size_t(2) << 20;
    static constexpr size_t kLarge = kLargeBytes / sizeof(Variant);
    CellStore() = default;
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;
    ~CellStore();
    size_t size() const { return m_count; }
    Variant& operator[](size_t i) { return *slot(i); }
    const Variant& operator[](size_t i) const { return *slot(i); }
    template <class... Args> Variant& emplace_back(Args&&... args)
    {
        if (m_count == m_capacity) grow();
        Variant* v = new (slot(m_count)) Variant(std::forward<Args>(args)...);
        ++m_count;
        return *v;
    }
    void push_back(Variant v) { emplace_back(std::move(v)); }

private:
    Variant* slot(size_t i) const
    {
        if (i < kFirst) return m_blocks[0] + i;
        const size_t j = i - kFirst;
        return m_blocks[1 + j / kLarge] + j % kLarge;
    }
    void grow();
    std::vector<Variant*> m_blocks; // raw storage; slots below m_count hold values
    size_t m_count = 0, m_capacity = 0;
};

// The rows of a recordset, shared by its clones.
struct RowSet {
    std::shared_ptr<Connection> conn;
    QString source;              // as the caller gave it
    QString sql;                 // the SQLite text of the rows (the row id first when keyed)
    std::vector<QString> before; // statements of the translation run before it
    QString describe;            // when set, the statement its columns are described from
    int type = dbOpenSnapshot;
    int options = 0;
    Params params;
    QStringList paramNames;        // what ?1, ?2 ... of the statements stand for
    QString baseSchema, baseTable; // the table written by AddNew, Edit, Delete
    bool updatable = false;
    std::vector<Column> columns;
    CellStore cells;            // row-major
    std::vector<qint64> rowIds; // when updatable
    std::vector<char> deleted;
    long liveCount = 0;
    long deletedCount = 0;
    quint32 id = 0;         // bookmarks carry it
    quint64 generation = 0; // changes with every write
    // Find: the virtual table over these rows and the last search.
    int findId = 0;
    QString findTable;
    QString findCriteria;
    quint64 findGeneration = ~quint64(0);
    std::vector<long> findMatches;
    // Rows of a server: how to read them (again at Requery), in place of sql.
    std::function<void(RowSet&)> fill;

    ~RowSet();
    long rowCount() const { return long(deleted.size()); }
    const Variant& cell(long row, int col) const
    {
        return cells[size_t(row) * columns.size() + col];
    }
    Variant& cell(long row, int col) { return cells[size_t(row) * columns.size() + col]; }
};

struct DatabaseImpl;

struct RecordsetCore {
    std::shared_ptr<RowSet> rows;
    std::weak_ptr<DatabaseImpl> db;
    Fields fields;
    long pos = -1; // row index; -1 before the first, rowCount() after the last
    bool bof = true, eof = true;
    int editMode = dbEditNone;
    std::vector<Variant> buffer;
    std::vector<Variant> original; // the row as it stood when Edit began
    std::vector<char> dirty;
    bool noMatch = false;
    long lastModified = -1;
    bool closed = false;
    std::vector<std::pair<int, Recordset::Watcher>> watchers; // Recordset::Watch
    int nextWatcher = 1;
    bool watchersMuted = false;

    ~RecordsetCore();
    void bindFields();
    void close();
    const Variant& value(int column) const;
    void setValue(int column, const Variant& value);
};

class ServerSession;

struct DatabaseImpl {
    std::shared_ptr<Connection> conn;       // a server's: where its rows are shown to SQL (Find)
    std::shared_ptr<ServerSession> server; // set for a server connection
    QString name, connect;
    bool readOnly = false, exclusive = false;
    long recordsAffected = 0;
    std::vector<std::weak_ptr<RecordsetCore>> recordsets;

    // The open connection; 3420 after Close.
    Connection& connection(const char* source) const;
};

struct IndexData {
    QString name;
    bool primary = false, unique = false;
    Fields fields;
    bool appended = false;
};

struct TableDefData {
    std::weak_ptr<DatabaseImpl> db; // set when read from a database or appended
    QString name, connect, sourceTableName;
    int attributes = 0;
    bool appended = false;
    LinkDef stored; // the link as the catalogue holds it
    Fields fields;
    bool fieldsLoaded = false;
    db::Indexes indexes;
    bool indexesLoaded = false;
};

struct QueryDefData {
    std::weak_ptr<DatabaseImpl> db;
    QString name, sql, connect;
    bool returnsRecords = true;
    bool saved = false;
    long recordsAffected = 0;
};

struct RelationData {
    std::weak_ptr<DatabaseImpl> db;
    QString name, table, foreignTable;
    int attributes = 0;
    Fields fields;
    bool appended = false;
};

// Shared operations of Database, TableDef and QueryDef.
std::shared_ptr<RecordsetCore> OpenRecordsetOn(const std::shared_ptr<DatabaseImpl>& db,
                                               const QString& source, int type, int options,
                                               const Params& params);
std::shared_ptr<RecordsetCore> OpenQueryRecordset(const std::shared_ptr<DatabaseImpl>& db,
                                                  const QString& name, const QString& jetSql,
                                                  int type, int options, const Params& params);
long ExecuteOn(DatabaseImpl& db, const QString& jetSql, int options, const Params& params,
               const char* source);
std::shared_ptr<DatabaseImpl> LockDatabase(const std::weak_ptr<DatabaseImpl>& db,
                                           const char* source);

// The first keyword of an SQL text, upper case ("SELECT", "UPDATE"...),
// after a leading "PARAMETERS ...;" part and opening parentheses.
QString FirstKeyword(QStringView sql);
// The kind of query an SQL text is (dbQSelect, dbQUpdate ...).
int QueryTypeOf(QStringView sql);
// True when the text holds one of the words outside strings, names and parentheses.
bool HasTopLevelWord(QStringView sql, std::initializer_list<const char*> words);
// Where the select list of a SELECT begins (after SELECT and ALL); -1 for
// DISTINCT or a text that does not start with SELECT.
int SelectListStart(QStringView sql);
// Position just after the first keyword when it is INSERT or UPDATE without
// a conflict clause, else -1.
int ConflictClauseSlot(QStringView sql);

// A parameter's name without its ":", "@" or "$".
inline QStringView BareParamName(QStringView name)
{
    if (!name.isEmpty() && (name[0] == u':' || name[0] == u'@' || name[0] == u'$'))
        return name.mid(1);
    return name;
}

// Server recordsets: a read-only snapshot whose rows the session reads.
std::shared_ptr<RecordsetCore> OpenServerRecordset(const std::shared_ptr<DatabaseImpl>& db,
                                                   const QString& source, int options);
long ExecuteOnServer(DatabaseImpl& db, const QString& sql, int options);
void CloseServer(DatabaseImpl& db);
// Reads the rows of rows.sql (after rows.before) on rows.conn, with rows.params.
void LoadRowSet(RowSet& rows);
std::shared_ptr<RecordsetCore> MakeRecordsetCore(const std::shared_ptr<DatabaseImpl>& db,
                                                 std::shared_ptr<RowSet> rows);
// A new row set's number (bookmarks carry it).
quint32 NextRowSetId();

// Field values as a field's type takes them (3421, overflow, 3163).
Variant CoerceToField(const Variant& value, int daoType, long size, bool sized);

} // namespace kalvor::db

namespace kalvor::db
{
// The engine's current seams (engine.cpp).
DBEngine::SqlTranslator CurrentTranslator();
std::vector<DBEngine::ConnectionSetup> CurrentSetups();
// How a Jet file named by a program path opens (3024, 3044, 3343, 3170 when
// it cannot), the password taken from the connect string.
Connection::Options CheckedFileOptions(const QString& name, bool exclusive, bool readOnly,
                                       const QString& connect);
// The module that shows a recordset's rows to SQL for Find (find.cpp).
void RegisterRecordsetModule(Connection& conn);
// Positions of the rows matching Jet criteria, ascending.
const std::vector<long>& FindMatches(RowSet& rows, const QString& criteria);
} // namespace kalvor::db
