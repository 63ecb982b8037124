// The definitions a database holds: tables (local ones and links, with their
// fields and indexes), saved queries and relations, each in its collection.
//
// Local tables are SQLite tables; text fields compare without regard to case
// (COLLATE NOCASE), an autonumber field is the table's integer row key, a
// required field is NOT NULL, and primary and unique indexes are unique
// indexes. Links, saved queries and relations live in catalogue tables of the
// database (MSysLinks, MSysQueryDefs, MSysRelations), hidden from TableDefs.
// Collections list their items by name; looking an item up by name ignores
// letter case, a missing one gives 3265.
#pragma once

#include "platform/db/dao.h"
#include "platform/db/field.h"
#include "platform/db/recordset.h"

#include <QString>

#include <memory>
#include <vector>

namespace kalvor::db
{

struct DatabaseImpl;
struct IndexData;
struct TableDefData;
struct QueryDefData;
struct RelationData;

class Index
{
public:
    Index() = default;
    explicit Index(std::shared_ptr<IndexData> d) : d(std::move(d)) {}
    QString Name() const;
    void SetName(const QString& name);
    bool Primary() const;
    void SetPrimary(bool primary);
    bool Unique() const; // primary indexes are unique too
    void SetUnique(bool unique);
    db::Fields& Fields() const;
    Field CreateField(const QString& name = {}) const;
    IndexData* data() const { return d.get(); }

private:
    std::shared_ptr<IndexData> d;
};

class Indexes
{
public:
    int Count() const { return int(m_items.size()); }
    Index Item(int index) const;
    Index Item(const QString& name) const;
    Index operator[](int index) const { return Item(index); }
    Index operator[](const QString& name) const { return Item(name); }
    void Append(const Index& index);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    std::vector<Index>& items() { return m_items; }
    std::function<void(const Index&)> appendHook;

private:
    std::vector<Index> m_items;
};

class TableDef
{
public:
    TableDef() = default;
    explicit TableDef(std::shared_ptr<TableDefData> d) : d(std::move(d)) {}
    bool IsNothing() const { return !d; }

    QString Name() const;
    void SetName(const QString& name);
    // Empty for a local table; for a link its connect string. Written on a
    // link, it takes effect at RefreshLink.
    QString Connect() const;
    void SetConnect(const QString& connect);
    QString SourceTableName() const;
    void SetSourceTableName(const QString& name);
    int Attributes() const; // dbAttachedTable for links
    void SetAttributes(int attributes);

    db::Fields& Fields() const; // a link that cannot be reached gives its error
    db::Indexes& Indexes() const;
    Field CreateField(const QString& name = {}, int type = 0, long size = 0) const;
    Index CreateIndex(const QString& name = {}) const;
    // Re-attaches a link after its Connect or SourceTableName changed; a kind
    // no driver attaches gives 3170 and the link stays as it was.
    void RefreshLink();
    long RecordCount() const;
    Recordset OpenRecordset(int type = 0, int options = 0) const;

    TableDefData* data() const { return d.get(); }

private:
    std::shared_ptr<TableDefData> d;
};

class TableDefs
{
public:
    int Count() const { return int(m_items.size()); }
    TableDef Item(int index) const;
    TableDef Item(const QString& name) const;
    TableDef operator[](int index) const { return Item(index); }
    TableDef operator[](const QString& name) const { return Item(name); }
    // A local table (CREATE TABLE with its fields and indexes) or a link
    // (stored, then attached by its driver). A name in use gives 3010.
    void Append(const TableDef& table);
    // Drops a local table or forgets a link (the source is not touched).
    void Delete(const QString& name);
    void Refresh();
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    explicit TableDefs(std::shared_ptr<DatabaseImpl> db = {});

private:
    std::shared_ptr<DatabaseImpl> m_db;
    std::vector<TableDef> m_items;
};

class QueryDef
{
public:
    QueryDef() = default;
    explicit QueryDef(std::shared_ptr<QueryDefData> d) : d(std::move(d)) {}
    bool IsNothing() const { return !d; }

    QString Name() const;
    void SetName(const QString& name); // only before it is saved
    QString SQL() const;
    void SetSQL(const QString& sql); // a saved query is saved again at once
    QString Connect() const;         // a server's connect string for pass-through queries
    void SetConnect(const QString& connect);
    bool ReturnsRecords() const;
    void SetReturnsRecords(bool returnsRecords);
    int Type() const; // dbQSelect, dbQUpdate, ... read from the SQL

    void Execute(int options = 0, const Params& params = {}) const;
    Recordset OpenRecordset(int type = 0, int options = 0, const Params& params = {}) const;
    long RecordsAffected() const;

    QueryDefData* data() const { return d.get(); }

private:
    std::shared_ptr<QueryDefData> d;
};

class QueryDefs
{
public:
    int Count() const { return int(m_items.size()); }
    QueryDef Item(int index) const;
    QueryDef Item(const QString& name) const;
    QueryDef operator[](int index) const { return Item(index); }
    QueryDef operator[](const QString& name) const { return Item(name); }
    void Append(const QueryDef& query); // a name in use gives 3012
    void Delete(const QString& name);
    void Refresh();
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    explicit QueryDefs(std::shared_ptr<DatabaseImpl> db = {});

private:
    std::shared_ptr<DatabaseImpl> m_db;
    std::vector<QueryDef> m_items;
};

// A relation between two tables; it is recorded, not enforced.
class Relation
{
public:
    Relation() = default;
    explicit Relation(std::shared_ptr<RelationData> d) : d(std::move(d)) {}
    bool IsNothing() const { return !d; }

    QString Name() const;
    void SetName(const QString& name);
    QString Table() const;
    void SetTable(const QString& table);
    QString ForeignTable() const;
    void SetForeignTable(const QString& table);
    int Attributes() const;
    void SetAttributes(int attributes);
    db::Fields& Fields() const; // Name in Table, ForeignName in ForeignTable
    Field CreateField(const QString& name = {}) const;

    RelationData* data() const { return d.get(); }

private:
    std::shared_ptr<RelationData> d;
};

class Relations
{
public:
    int Count() const { return int(m_items.size()); }
    Relation Item(int index) const;
    Relation Item(const QString& name) const;
    Relation operator[](int index) const { return Item(index); }
    Relation operator[](const QString& name) const { return Item(name); }
    // Both tables must exist (3078) and hold the fields (3265); a name in use gives 3012.
    void Append(const Relation& relation);
    void Delete(const QString& name);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    explicit Relations(std::shared_ptr<DatabaseImpl> db = {});

private:
    std::shared_ptr<DatabaseImpl> m_db;
    std::vector<Relation> m_items;
};

} // namespace kalvor::db
