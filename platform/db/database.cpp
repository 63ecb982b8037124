// Database: statements, recordsets and the creation of definitions.
#include "platform/db/database.h"

#include "platform/db/impl.h"

#include <sqlite3.h>

namespace kalvor::db
{

Connection& DatabaseImpl::connection(const char* source) const
{
    if (!conn || !conn->isOpen()) RaiseDao(daoerr::ObjectInvalid, source);
    return *conn;
}

std::shared_ptr<DatabaseImpl> LockDatabase(const std::weak_ptr<DatabaseImpl>& db,
                                           const char* source)
{
    auto d = db.lock();
    if (!d) RaiseDao(daoerr::ObjectInvalid, source);
    d->connection(source);
    return d;
}

long ExecuteOn(DatabaseImpl& db, const QString& jetSql, int options, const Params& params,
               const char* source)
{
    if (db.server) return ExecuteOnServer(db, jetSql, options);
    Connection& c = db.connection(source);
    const SqlPlan plan = c.plan(jetSql, params);
    const std::vector<QString>& statements = plan.statements;
    const bool failOnError = options & dbFailOnError;
    sqlite3* h = c.handle();
    const auto before = sqlite3_total_changes64(h);
    // A text of several statements (SELECT ... INTO: the table, then its
    // rows) succeeds or fails as a whole.
    const bool guard = statements.size() > 1;
    if (guard) c.exec(QStringLiteral("SAVEPOINT kalvor_execute"));
    try {
        for (QString text : statements) {
            if (!failOnError) {
                const int slot = ConflictClauseSlot(text);
                if (slot >= 0) text.insert(slot, QStringLiteral(" OR IGNORE"));
            }
            Statement st = c.prepare(text);
            if (st.get() && sqlite3_stmt_readonly(st.get()) && st.columnCount() > 0)
                RaiseDao(daoerr::CannotExecuteSelect, source);
            st.bind(params, plan.parameters);
            while (st.step()) {
            }
        }
    } catch (...) {
        if (guard) c.exec(QStringLiteral("ROLLBACK TO kalvor_execute; RELEASE kalvor_execute"));
        throw;
    }
    if (guard) c.exec(QStringLiteral("RELEASE kalvor_execute"));
    db.recordsAffected = long(sqlite3_total_changes64(h) - before) + plan.rowsWritten;
    return db.recordsAffected;
}

namespace
{

DatabaseImpl& checked(const std::shared_ptr<DatabaseImpl>& d)
{
    if (!d) RaiseDao(daoerr::ObjectNotSet, DaoErrorText(daoerr::ObjectNotSet), srcDatabase);
    d->connection(srcDatabase);
    return *d;
}

} // namespace

QString Database::Name() const
{
    return checked(d).name;
}
QString Database::Connect() const
{
    return checked(d).connect;
}
bool Database::Updatable() const
{
    return !checked(d).readOnly;
}

void Database::Close()
{
    DatabaseImpl& db = checked(d);
    for (const auto& w : db.recordsets)
        if (auto core = w.lock()) core->close();
    db.recordsets.clear();
    if (db.server) CloseServer(db);
    db.conn->close();
}

void Database::Execute(const QString& sql, int options, const Params& params)
{
    ExecuteOn(checked(d), sql, options, params, srcDatabase);
}

long Database::RecordsAffected() const
{
    return checked(d).recordsAffected;
}

Recordset Database::OpenRecordset(const QString& source, int type, int options,
                                  const Params& params)
{
    checked(d);
    return Recordset(OpenRecordsetOn(d, source, type, options, params));
}

QList<Recordset> Database::Recordsets() const
{
    QList<Recordset> out;
    for (const auto& w : checked(d).recordsets)
        if (auto core = w.lock(); core && !core->closed) out.append(Recordset(core));
    return out;
}

Connection& Database::connection() const
{
    return checked(d).connection(srcDatabase);
}

TableDefs Database::TableDefs() const
{
    checked(d);
    return db::TableDefs(d);
}

QueryDefs Database::QueryDefs() const
{
    checked(d);
    return db::QueryDefs(d);
}

Relations Database::Relations() const
{
    checked(d);
    return db::Relations(d);
}

TableDef Database::CreateTableDef(const QString& name, int attributes,
                                  const QString& sourceTableName, const QString& connect)
{
    checked(d);
    auto t = std::make_shared<TableDefData>();
    t->db = d;
    t->name = name;
    t->attributes = attributes;
    t->sourceTableName = sourceTableName;
    t->connect = connect;
    t->fieldsLoaded = t->indexesLoaded = true;
    return TableDef(t);
}

QueryDef Database::CreateQueryDef(const QString& name, const QString& sql)
{
    checked(d);
    auto q = std::make_shared<QueryDefData>();
    q->db = d;
    q->name = name;
    q->sql = sql;
    QueryDef query(q);
    if (!name.isEmpty()) db::QueryDefs(d).Append(query);
    return query;
}

Relation Database::CreateRelation(const QString& name, const QString& table,
                                  const QString& foreignTable, int attributes)
{
    checked(d);
    auto r = std::make_shared<RelationData>();
    r->db = d;
    r->name = name;
    r->table = table;
    r->foreignTable = foreignTable;
    r->attributes = attributes;
    return Relation(r);
}

} // namespace kalvor::db
