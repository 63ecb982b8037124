// An open Jet database: SQL statements, recordsets, and the table, query and
// relation definitions it holds. Database is a handle: copies refer to the
// same open database; a default-constructed one is Nothing (91 when used),
// a closed one answers 3420.
#pragma once

#include "platform/db/dao.h"
#include "platform/db/recordset.h"

#include <QList>
#include <QString>

#include <memory>

namespace kalvor::db
{

class Connection;
class QueryDef;
class QueryDefs;
class Relation;
class Relations;
class TableDef;
class TableDefs;
struct DatabaseImpl;

class Database
{
public:
    Database() = default;
    explicit Database(std::shared_ptr<DatabaseImpl> impl) : d(std::move(impl)) {}
    bool IsNothing() const { return !d; }
    explicit operator bool() const { return bool(d); }

    QString Name() const; // as it was opened
    QString Connect() const;
    bool Updatable() const;
    void Close();

    // An action query (no SELECT: 3065). Without dbFailOnError, rows that
    // would break a unique index or a required field are skipped, as Jet
    // skips them; with it the statement fails and changes nothing.
    void Execute(const QString& sql, int options = 0, const Params& params = {});
    long RecordsAffected() const;

    // source: a table or link name, a saved query name or an SQL text. type 0
    // gives a table recordset for a local table and a dynaset otherwise.
    Recordset OpenRecordset(const QString& source, int type = 0, int options = 0,
                            const Params& params = {});

    db::TableDefs TableDefs() const;
    db::QueryDefs QueryDefs() const;
    db::Relations Relations() const;
    TableDef CreateTableDef(const QString& name = {}, int attributes = 0,
                            const QString& sourceTableName = {}, const QString& connect = {});
    // A named query is saved at once; an unnamed one is a temporary query.
    QueryDef CreateQueryDef(const QString& name = {}, const QString& sql = {});
    Relation CreateRelation(const QString& name = {}, const QString& table = {},
                            const QString& foreignTable = {}, int attributes = 0);

    // The recordsets open on this database.
    QList<Recordset> Recordsets() const;

    // The SQLite connection under this database, for the translator, the
    // link drivers and the transaction guard.
    Connection& connection() const;
    DatabaseImpl* impl() const { return d.get(); }
    friend bool operator==(const Database& a, const Database& b) { return a.d == b.d; }

private:
    std::shared_ptr<DatabaseImpl> d;
};

} // namespace kalvor::db
