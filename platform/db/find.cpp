// Find on a recordset: its rows are shown to SQL as a temporary virtual
// table ("KalvorFind<n>", one per row set, dropped with it), so that Jet
// criteria pass through the translator and are judged by SQLite exactly as
// in a WHERE clause. The hidden column KalvorPos is the row's position.
#include "platform/db/impl.h"
#include "platform/db/sqlvalue.h"

#include <sqlite3.h>

#include <cstring>

namespace kalvor::db
{
namespace
{

struct FindTable {
    sqlite3_vtab base; // must come first
    Connection* conn;
    int id; // the row set's number in the connection
};

struct FindCursor {
    sqlite3_vtab_cursor base; // must come first
    RowSet* rows;
    long row;
};

void skipDeleted(FindCursor* c)
{
    while (c->rows && c->row < c->rows->rowCount() && c->rows->deleted[size_t(c->row)])
        ++c->row;
}

// Constructor (create and connect alike): the columns of the row set, text
// ones compared without regard to case as in the tables.
int findConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
                char** err)
{
    if (argc < 4) {
        *err = sqlite3_mprintf("kalvor_recordset needs the row set number");
        return SQLITE_ERROR;
    }
    auto* conn = static_cast<Connection*>(aux);
    const int id = std::atoi(argv[3]);
    QStringList cols;
    if (RowSet* rs = conn->rowSet(id)) { // absent only while the table is dropped
        for (const Column& c : rs->columns) {
            QString def = QuoteName(c.name) + u' ' + DeclaredType(c.type, c.size);
            if (c.type == dbText || c.type == dbMemo) def += QStringLiteral(" COLLATE NOCASE");
            cols << def;
        }
    }
    cols << QStringLiteral("KalvorPos INTEGER HIDDEN");
    const QByteArray schema = QStringLiteral("CREATE TABLE x(%1)").arg(cols.join(u',')).toUtf8();
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK) return rc;
    auto* t = new FindTable{};
    t->conn = conn;
    t->id = id;
    *out = &t->base;
    return SQLITE_OK;
}

// Every search is a full scan in row order; nothing to choose.
int findBestIndex(sqlite3_vtab* vt, sqlite3_index_info* info)
{
    auto* t = reinterpret_cast<FindTable*>(vt);
    const RowSet* rs = t->conn->rowSet(t->id);
    info->estimatedCost = rs ? double(rs->rowCount()) : 1.0;
    return SQLITE_OK;
}

// Destructor (disconnect and destroy alike).
int findDisconnect(sqlite3_vtab* vt)
{
    delete reinterpret_cast<FindTable*>(vt);
    return SQLITE_OK;
}

int findOpen(sqlite3_vtab* vt, sqlite3_vtab_cursor** out)
{
    auto* c = new FindCursor{};
    c->rows = nullptr;
    c->row = 0;
    (void)vt;
    *out = &c->base;
    return SQLITE_OK;
}

int findClose(sqlite3_vtab_cursor* cur)
{
    delete reinterpret_cast<FindCursor*>(cur);
    return SQLITE_OK;
}

int findFilter(sqlite3_vtab_cursor* cur, int, const char*, int, sqlite3_value**)
{
    auto* c = reinterpret_cast<FindCursor*>(cur);
    auto* t = reinterpret_cast<FindTable*>(cur->pVtab);
    c->rows = t->conn->rowSet(t->id);
    c->row = 0;
    skipDeleted(c);
    return SQLITE_OK;
}

int findNext(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<FindCursor*>(cur);
    ++c->row;
    skipDeleted(c);
    return SQLITE_OK;
}

int findEof(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<FindCursor*>(cur);
    return !c->rows || c->row >= c->rows->rowCount();
}

int findColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col)
{
    auto* c = reinterpret_cast<FindCursor*>(cur);
    if (col >= int(c->rows->columns.size()))
        sqlite3_result_int64(ctx, c->row);
    else
        ResultValue(ctx, c->rows->cell(c->row, col));
    return SQLITE_OK;
}

int findRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<FindCursor*>(cur)->row;
    return SQLITE_OK;
}

const sqlite3_module kFindModule = {
    /* iVersion    */ 0,
    /* xCreate     */ findConnect,
    /* xConnect    */ findConnect,
    /* xBestIndex  */ findBestIndex,
    /* xDisconnect */ findDisconnect,
    /* xDestroy    */ findDisconnect,
    /* xOpen       */ findOpen,
    /* xClose      */ findClose,
    /* xFilter     */ findFilter,
    /* xNext       */ findNext,
    /* xEof        */ findEof,
    /* xColumn     */ findColumn,
    /* xRowid      */ findRowid,
    /* xUpdate     */ nullptr,
    /* xBegin      */ nullptr,
    /* xSync       */ nullptr,
    /* xCommit     */ nullptr,
    /* xRollback   */ nullptr,
    /* xFindMethod */ nullptr,
    /* xRename     */ nullptr,
    /* xSavepoint  */ nullptr,
    /* xRelease    */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

} // namespace

void RegisterRecordsetModule(Connection& conn)
{
    sqlite3_create_module_v2(conn.handle(), "kalvor_recordset", &kFindModule, &conn, nullptr);
}

const std::vector<long>& FindMatches(RowSet& rows, const QString& criteria)
{
    Connection& conn = *rows.conn;
    if (!conn.isOpen()) RaiseDao(daoerr::ObjectInvalid, srcRecordset);
    if (!rows.findId) {
        const int id = conn.registerRowSet(&rows);
        rows.findId = id;
        rows.findTable = QStringLiteral("KalvorFind%1").arg(id);
        conn.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING kalvor_recordset(%2)")
                      .arg(QuoteName(rows.findTable))
                      .arg(id));
    }
    if (criteria == rows.findCriteria && rows.generation == rows.findGeneration)
        return rows.findMatches;
    const QString jet =
        QStringLiteral("SELECT [KalvorPos] FROM [%1] WHERE %2").arg(rows.findTable, criteria);
    const SqlPlan plan = conn.plan(jet);
    const std::vector<QString>& statements = plan.statements;
    if (statements.empty())
        RaiseDao(daoerr::SyntaxError, DaoErrorText(daoerr::SyntaxError, criteria), srcRecordset);
    for (size_t i = 0; i + 1 < statements.size(); ++i)
        conn.exec(statements[i]);
    std::vector<long> matches;
    {
        Statement st = conn.prepare(statements.back());
        st.bind({}, plan.parameters);
        while (st.step())
            matches.push_back(long(st.value(0, dbLong).intValue()));
    }
    std::sort(matches.begin(), matches.end());
    rows.findMatches = std::move(matches);
    rows.findCriteria = criteria;
    rows.findGeneration = rows.generation;
    return rows.findMatches;
}

} // namespace kalvor::db
