// Table, index, query and relation definitions: read from the schema and the
// catalogue tables, and written back by the collections' Append and Delete.
#include "platform/db/schema.h"

#include "platform/db/impl.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/vberror.h"

#include <algorithm>

namespace kalvor::db
{
namespace
{

// Names compare without case, as Jet does, so "Orders" and "ORDERS" are one object in the lookups
// and duplicate checks below.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Linear search that returns a copy of the first match. The collection types hold their data
// through a shared pointer, so a change made through the returned copy shows in the collection
// too. RaiseDao ends the function when nothing matches, hence no return after the loop.
template <class T, class NameOf>
T itemByName(const std::vector<T>& items, const QString& name, NameOf nameOf, const char* source)
{
    for (const T& t : items)
        if (sameName(nameOf(t), name)) return t;
    RaiseDao(daoerr::ItemNotFound, source);
}

template <class T> T itemAt(const std::vector<T>& items, int index, const char* source)
{
    // The negative test has to come before the cast to size_t below, which would turn -1 into a
    // huge index.
    if (index < 0 || index >= int(items.size())) RaiseDao(daoerr::ItemNotFound, source);
    return items[size_t(index)];
}

[[noreturn]] void invalidName(const QString& name, const char* source)
{
    RaiseDao(daoerr::InvalidName, DaoErrorText(daoerr::InvalidName, name), source);
}

// A Jet default-value expression as an SQLite DEFAULT clause.
QString defaultClause(const QString& expression)
{
    QString e = expression.trimmed();
    // Jet lets an expression begin with an equals sign, so "= 5" and "5" give the same clause.
    if (e.startsWith(u'=')) e = e.mid(1).trimmed();
    bool number = false;
    e.toDouble(&number);
    if (number) return e;
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // quote. The outer pair is dropped and the text is quoted again for SQL, so "abc" in double
    // quotes becomes an SQL string literal.
    if (e.size() >= 2 &&
        ((e.startsWith(u'"') && e.endsWith(u'"')) || (e.startsWith(u'\'') && e.endsWith(u'\''))))
        return SqlLiteral(Variant(e.mid(1, e.size() - 2)));
    const QString u = e.toUpper();
    // Jet stores True as -1, not 1. The word itself is lost: a default of Yes is written as -1 and
    // is read back by defaultExpression as -1.
    if (u == u"TRUE" || u == u"YES" || u == u"ON") return QStringLiteral("-1");
    if (u == u"FALSE" || u == u"NO" || u == u"OFF") return QStringLiteral("0");
    if (u == u"NULL") return QStringLiteral("NULL");
    if (u == u"DATE()") return QStringLiteral("(date('now','localtime'))");
    if (u == u"NOW()") return QStringLiteral("(datetime('now','localtime'))");
    // Whatever is not recognised raises an error and is not copied into the DDL, so only the forms
    // above can be used as defaults.
    RaiseDao(daoerr::SyntaxError, DaoErrorText(daoerr::SyntaxError, expression), srcField);
}

// The SQLite default read back as the Jet expression it came from.
QString defaultExpression(const QString& sqlDefault)
{
    if (sqlDefault.isEmpty()) return {};
    if (sqlDefault == u"(date('now','localtime'))") return QStringLiteral("Date()");
    if (sqlDefault == u"(datetime('now','localtime'))") return QStringLiteral("Now()");
    // A string literal turns back into a double-quoted Jet string, with doubled single quotes
    // undone: 'it''s' becomes "it's". Numbers and NULL fall through and are returned as they
    // stand.
    if (sqlDefault.size() >= 2 && sqlDefault.startsWith(u'\'') && sqlDefault.endsWith(u'\'')) {
        QString s = sqlDefault.mid(1, sqlDefault.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return u'"' + s + u'"';
    }
    return sqlDefault;
}

bool isText(int type)
{
    return type == dbText || type == dbMemo || type == dbGUID;
}

bool isAutoNumber(const Field& f)
{
    return (f.Attributes() & dbAutoIncrField) != 0;
}

// Builds one column of CREATE TABLE or ALTER TABLE ADD COLUMN. rowKey makes the column the SQLite
// row key; notNull forces NOT NULL on a column that is not marked Required, which createTable uses
// for the members of a primary key.
QString columnDefinition(const Field& f, bool rowKey, bool notNull)
{
    // An empty declared type means the field type has no SQLite counterpart here, so the field is
    // refused before any SQL is run.
    if (f.Type() == 0 || DeclaredType(f.Type(), f.Size()).isEmpty())
        RaiseDao(daoerr::InvalidFieldType, srcTableDefs);
    // SQLite accepts AUTOINCREMENT on an integer primary key only, so an autonumber must be a
    // dbLong.
    if (isAutoNumber(f) && f.Type() != dbLong) RaiseDao(daoerr::InvalidFieldType, srcTableDefs);
    QString def = QuoteName(f.Name()) + u' ' + DeclaredType(f.Type(), f.Size());
    if (rowKey) def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    // NOCASE on the column makes comparisons, sorting and unique indexes on text ignore the case
    // of ASCII letters, in keeping with Jet's case-blind text.
    if (isText(f.Type())) def += QStringLiteral(" COLLATE NOCASE");
    // The row key is left out because an SQLite integer primary key cannot hold NULL anyway.
    if (!rowKey && (f.Required() || notNull)) def += QStringLiteral(" NOT NULL");
    if (!f.DefaultValue().isEmpty())
        def += QStringLiteral(" DEFAULT ") + defaultClause(f.DefaultValue());
    return def;
}

// SQLite keeps index names in one namespace for the whole database, while here a name need only be
// unique within its table. The table prefix keeps them apart: index ByDate on Orders is stored as
// Orders.ByDate. loadIndexes strips the prefix again.
QString indexName(const QString& table, const QString& index)
{
    return table + u'.' + index;
}

QStringList indexColumns(const Index& idx)
{
    QStringList cols;
    for (const Field& f : idx.Fields())
        cols << QuoteName(f.Name());
    return cols;
}

// A primary index is written as a plain UNIQUE index here; createTable leaves out the primary
// indexes that its table definition already covers.
QString createIndexSql(const QString& table, const Index& idx)
{
    if (idx.Fields().Count() == 0) RaiseDao(daoerr::NoFieldDefined, srcIndex);
    return QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
        .arg(idx.Unique() || idx.Primary() ? QStringLiteral("UNIQUE ") : QString(),
             QuoteName(indexName(table, idx.Name())), QuoteName(table),
             indexColumns(idx).join(u','));
}

// Checks the definition and builds all the column text first, so that a bad type or default raises
// before the database is touched. Then it creates the table and its indexes as one unit.
void createTable(Connection& c, const TableDef& td)
{
    const Fields& fields = td.Fields();
    if (fields.Count() == 0) RaiseDao(daoerr::NoFieldDefined, srcTableDefs);
    int autoNumbers = 0;
    for (const Field& f : fields)
        autoNumbers += isAutoNumber(f);
    // SQLite allows one AUTOINCREMENT row key per table, so a second autonumber cannot be
    // expressed.
    if (autoNumbers > 1) RaiseDao(daoerr::InvalidFieldType, srcTableDefs);

    // If several indexes are marked primary, the last one is used for the key.
    const Index* primary = nullptr;
    for (const Index& idx : td.Indexes())
        if (idx.Primary()) primary = &idx;
    // SQLite lets NULL into the columns of a primary key that is not the row key, so createTable
    // asks for NOT NULL on each column found here.
    auto inPrimary = [&](const Field& f) {
        return primary && primary->Fields().indexOf(f.Name()) >= 0;
    };
    // The autonumber is the row key; a primary index on it needs nothing more.
    const bool primaryIsRowKey = primary && autoNumbers && primary->Fields().Count() == 1 &&
                                 isAutoNumber(fields.Item(primary->Fields().Item(0).Name()));
    QStringList defs;
    for (const Field& f : fields)
        defs << columnDefinition(f, isAutoNumber(f), inPrimary(f));
    // With an autonumber present its column already carries PRIMARY KEY, and SQLite rejects a
    // second one in the same table. The table-level clause is therefore added only without an
    // autonumber.
    if (primary && !autoNumbers)
        defs << QStringLiteral("PRIMARY KEY(%1)").arg(indexColumns(*primary).join(u','));

    // A savepoint, unlike BEGIN, also works inside a transaction that is already open, and undoes
    // only the work done here.
    c.exec(QStringLiteral("SAVEPOINT kalvor_table"));
    try {
        c.exec(QStringLiteral("CREATE TABLE %1(%2)").arg(QuoteName(td.Name()), defs.join(u", ")));
        for (const Index& idx : td.Indexes()) {
            // Skips a primary index that the row key or the PRIMARY KEY clause already provides.
            // One that does not match the autonumber, such as a two-column key in a table with an
            // autonumber, is created as a separate unique index.
            if (idx.Primary() && (primaryIsRowKey || !autoNumbers)) continue;
            c.exec(createIndexSql(td.Name(), idx));
        }
        c.exec(QStringLiteral("RELEASE kalvor_table"));
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so the RELEASE is
        // needed to remove it. The first error is then passed on to the caller.
        c.exec(QStringLiteral("ROLLBACK TO kalvor_table; RELEASE kalvor_table"));
        throw;
    }
}

void markAppended(const Fields& fields)
{
    for (const Field& f : fields)
        f.data()->appended = true;
}

// The name is free among tables, links and saved queries (one namespace in Jet).
bool nameInUse(Connection& c, const QString& name)
{
    // Links are looked up apart from SQL objects because a link whose kind has no driver is stored
    // in the catalogue without any SQL object.
    return c.sqlObjectExists(name) || c.link(name) || c.savedQuery(name);
}

// Describes a table already in the database. It reads no columns or indexes itself, so listing
// many tables stays cheap; TableDef::Fields and TableDef::Indexes load them when asked.
std::shared_ptr<TableDefData> tableData(const std::shared_ptr<DatabaseImpl>& db,
                                        const QString& name)
{
    auto t = std::make_shared<TableDefData>();
    t->db = db;
    t->name = name;
    t->appended = true;
    return t;
}

// Without a driver for the connect string this does nothing and raises nothing; the error then
// comes from loadFields when the link's fields are wanted. A driver's own failure is recorded in
// the engine's error list before it is passed on.
void attachLink(Connection& c, const LinkDef& link)
{
    if (auto driver = DBEngine::LinkDriverFor(link.connect)) {
        try {
            driver->attach(c, link);
        } catch (const VbError& e) {
            RecordError(e.number(), e.description(), e.source());
            throw;
        }
    }
}

void detachLink(Connection& c, const LinkDef& link)
{
    // A link that was never attached has nothing to take down, so this may be called for such
    // links too.
    if (!c.sqlObjectExists(link.name)) return;
    if (auto driver = DBEngine::LinkDriverFor(link.connect)) driver->detach(c, link);
}

// OR REPLACE serves both TableDefs::Append, which adds a link, and RefreshLink, which rewrites it
// under the same name. The attributes are stored as given, without the attached bit that
// linkAttributes adds on reading.
void writeLink(Connection& c, const LinkDef& link)
{
    c.ensureCatalogue("MSysLinks");
    Statement st = c.prepare(QStringLiteral("INSERT OR REPLACE INTO MSysLinks(Name, Connect, "
                                            "SourceTableName, Attributes) VALUES(?1,?2,?3,?4)"));
    st.bind(1, link.name);
    st.bind(2, link.connect);
    st.bind(3, link.sourceTableName);
    st.bind(4, link.attributes);
    st.step();
}

void removeLink(Connection& c, const QString& name)
{
    Statement st = c.prepare(QStringLiteral("DELETE FROM MSysLinks WHERE Name=?1"));
    st.bind(1, name);
    st.step();
}

// Derives the kind of link from its connect string: one starting with "ODBC;" in any case gets
// dbAttachedODBC, all others get dbAttachedTable. The caller's own bits are kept.
int linkAttributes(const LinkDef& l)
{
    return l.attributes |
           (l.connect.startsWith(u"ODBC;", Qt::CaseInsensitive) ? dbAttachedODBC : dbAttachedTable);
}

// Reads the columns of an existing table or attached link into t.fields, then sets how the
// collection takes new fields: a local table gets a hook that alters the table, a link becomes
// read-only.
void loadFields(TableDefData& t)
{
    auto db = LockDatabase(t.db, srcTableDef);
    Connection& c = db->connection(srcTableDef);
    // A link with no SQL object was never attached, which is reported as a missing driver; a local
    // table without one does not exist.
    if (!c.sqlObjectExists(t.name)) {
        if (!t.connect.isEmpty()) RaiseDao(daoerr::NoInstallableIsam, srcTableDef);
        RaiseDao(daoerr::InputTableNotFound, DaoErrorText(daoerr::InputTableNotFound, t.name),
                 srcTableDef);
    }
    // A link's fields are read through its source, as the engine reaches the
    // source when a linked table's fields are asked for: one that cannot be
    // reached gives its error here.
    if (!t.connect.isEmpty()) {
        Statement probe = c.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QuoteName(t.name)));
        // Preparing may succeed without reaching the source, so one row is fetched to force the
        // access. The row is not used, and an empty source is fine.
        probe.step();
    }
    std::vector<Field> items;
    int pkCount = 0;
    struct Row {
        QString name, type, dflt;
        bool notNull;
        int pk;
    };
    // Rows are gathered before any field is built, because the row key test below needs the final
    // pkCount.
    std::vector<Row> rows;
    {
        Statement st = c.prepare(QStringLiteral("PRAGMA table_xinfo(%1)").arg(QuoteName(t.name)));
        while (st.step()) {
            // Column 6 of table_xinfo is nonzero for hidden and generated columns, which are not
            // shown as fields.
            if (st.value(6, dbLong).intValue() != 0) continue; // hidden columns
            Row r;
            r.name = st.value(1, dbText).stringValue();
            const Variant type = st.value(2, dbText), dflt = st.value(4, dbText);
            r.type = type.isNull() ? QString() : type.stringValue();
            r.dflt = dflt.isNull() ? QString() : dflt.stringValue();
            r.notNull = st.value(3, dbLong).intValue() != 0;
            // pk is the column's place in the primary key counted from 1, or 0 if it is not part
            // of it.
            r.pk = int(st.value(5, dbLong).intValue());
            pkCount += r.pk != 0;
            rows.push_back(r);
        }
    }
    for (const Row& r : rows) {
        // A declared type that gives no field type is treated as text, so the column still
        // appears.
        const ColumnType ct = TypeFromDeclared(r.type);
        auto f = NewField(r.name, ct.type ? ct.type : dbText, ct.size);
        // Only a single INTEGER primary key column is SQLite's row key. A key over two columns has
        // pk values 1 and 2 and a pkCount of 2, so neither column is taken for an autonumber.
        const bool rowKey =
            r.pk == 1 && pkCount == 1 && r.type.compare(u"INTEGER", Qt::CaseInsensitive) == 0;
        f->attributes = rowKey ? dbAutoIncrField : 0;
        f->attributes |= isText(f->type) || f->type == dbMemo || f->type == dbLongBinary
                             ? dbVariableField
                             : dbFixedField;
        f->required = r.notNull || rowKey;
        f->defaultValue = defaultExpression(r.dflt);
        f->sourceTable = t.name;
        f->sourceField = r.name;
        f->ordinal = int(items.size());
        f->appended = true;
        items.emplace_back(f);
    }
    t.fields.setItems(std::move(items));
    t.fieldsLoaded = true;
    if (t.connect.isEmpty()) {
        // The hook holds a weak pointer and its own copy of the name, so a field collection that
        // outlives this call neither keeps the database alive nor points into t.
        std::weak_ptr<DatabaseImpl> weak = t.db;
        const QString table = t.name;
        t.fields.setAppendHook([weak, table](const Field& f) {
            auto db = LockDatabase(weak, srcFields);
            db->connection(srcFields).exec(
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(QuoteName(table), columnDefinition(f, false, false)));
            f.data()->appended = true;
        });
    } else {
        t.fields.setReadOnly(true);
    }
}

// Builds the index list from two sources: the row key found among the fields, and the indexes
// SQLite reports. New entries are added to what is in the list, so it must be empty when this is
// called.
void loadIndexes(TableDefData& t)
{
    t.indexesLoaded = true;
    // A link's index list stays empty and gets no hook here.
    if (!t.connect.isEmpty()) return;
    auto db = LockDatabase(t.db, srcTableDef);
    Connection& c = db->connection(srcTableDef);
    std::vector<Index>& out = t.indexes.items();
    // The autonumber row key is the primary index of its table.
    if (!t.fieldsLoaded) loadFields(t);
    // An SQLite row key has no index of its own and is missing from index_list, so its PrimaryKey
    // entry has to be made from the field.
    for (const Field& f : t.fields) {
        if (!(f.Attributes() & dbAutoIncrField)) continue;
        auto idx = std::make_shared<IndexData>();
        idx->name = QStringLiteral("PrimaryKey");
        idx->primary = idx->unique = idx->appended = true;
        idx->fields.setItems({Field(NewField(f.Name()))});
        out.emplace_back(idx);
    }
    struct Entry {
        QString name, origin;
        bool unique;
    };
    // The list is read to its end first, so that the index_info queries below do not run while
    // this statement is still open.
    std::vector<Entry> entries;
    {
        Statement st = c.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(QuoteName(t.name)));
        while (st.step())
            entries.push_back({st.value(1, dbText).stringValue(), st.value(3, dbText).stringValue(),
                               st.value(2, dbLong).intValue() != 0});
    }
    for (const Entry& e : entries) {
        auto idx = std::make_shared<IndexData>();
        // Origin "pk" marks the index SQLite made for a PRIMARY KEY clause. Its generated name is
        // of no use to callers, so PrimaryKey is shown instead.
        idx->primary = e.origin == u"pk";
        idx->unique = e.unique;
        idx->appended = true;
        const QString prefix = t.name + u'.';
        // On table Orders, the stored name Orders.ByDate is shown as ByDate. A name without the
        // prefix, from an index made by other means, is shown whole.
        idx->name = idx->primary                                     ? QStringLiteral("PrimaryKey")
                    : e.name.startsWith(prefix, Qt::CaseInsensitive) ? e.name.mid(prefix.size())
                                                                     : e.name;
        std::vector<Field> cols;
        Statement st = c.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(QuoteName(e.name)));
        while (st.step())
            cols.emplace_back(NewField(st.value(2, dbText).stringValue()));
        idx->fields.setItems(std::move(cols));
        out.emplace_back(idx);
    }
    std::weak_ptr<DatabaseImpl> weak = t.db;
    const QString table = t.name;
    // From now on, appending to this collection creates the index in the database at once.
    t.indexes.appendHook = [weak, table](const Index& idx) {
        LockDatabase(weak, srcIndex)->connection(srcIndex).exec(createIndexSql(table, idx));
        idx.data()->appended = true;
    };
}

} // namespace

// ---- Index ----

QString Index::Name() const
{
    return d->name;
}
void Index::SetName(const QString& name)
{
    // Once an index is in the database its definition is fixed; the setters refuse instead of
    // letting the object differ from what is stored.
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcIndex);
    d->name = name;
}
bool Index::Primary() const
{
    return d->primary;
}
void Index::SetPrimary(bool primary)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcIndex);
    d->primary = primary;
}
bool Index::Unique() const
{
    // A primary index counts as unique even if SetUnique was never called.
    return d->unique || d->primary;
}
void Index::SetUnique(bool unique)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcIndex);
    d->unique = unique;
}
Fields& Index::Fields() const
{
    return d->fields;
}
Field Index::CreateField(const QString& name) const
{
    // Index columns are matched to the table's fields by name, so no type or size is set.
    return Field(NewField(name));
}

Index Indexes::Item(int index) const
{
    return itemAt(m_items, index, srcIndex);
}
Index Indexes::Item(const QString& name) const
{
    return itemByName(
        m_items, name, [](const Index& i) { return i.Name(); }, srcIndex);
}

// On a table that is already stored, the hook creates the index and marks it appended. On a new
// TableDef without a hook, the index is only kept in memory until TableDefs::Append passes it to
// createTable.
void Indexes::Append(const Index& index)
{
    if (index.data()->appended) RaiseDao(daoerr::InvalidOperation, srcIndex);
    if (index.Name().isEmpty()) invalidName(index.Name(), srcIndex);
    for (const Index& i : m_items)
        if (sameName(i.Name(), index.Name()))
            RaiseDao(daoerr::ObjectExists, DaoErrorText(daoerr::ObjectExists, index.Name()),
                     srcIndex);
    // The hook runs before the push, so an index that SQLite refuses does not enter the
    // collection.
    if (appendHook) appendHook(index);
    m_items.push_back(index);
}

// ---- TableDef ----

QString TableDef::Name() const
{
    return d->name;
}
void TableDef::SetName(const QString& name)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcTableDef);
    d->name = name;
}
QString TableDef::Connect() const
{
    return d->connect;
}
void TableDef::SetConnect(const QString& connect)
{
    // Only a new table or a stored link may change its connect string. On a link the change stays
    // in memory until RefreshLink; d->stored keeps what the database holds and so tells a link
    // from a local table.
    if (d->appended && d->stored.connect.isEmpty()) RaiseDao(daoerr::InvalidOperation, srcTableDef);
    d->connect = connect;
}
QString TableDef::SourceTableName() const
{
    return d->sourceTableName;
}
void TableDef::SetSourceTableName(const QString& name)
{
    if (d->appended && d->stored.connect.isEmpty()) RaiseDao(daoerr::InvalidOperation, srcTableDef);
    d->sourceTableName = name;
}
int TableDef::Attributes() const
{
    return d->attributes;
}
void TableDef::SetAttributes(int attributes)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcTableDef);
    d->attributes = attributes;
}

Fields& TableDef::Fields() const
{
    // Columns are read on first use and then kept. A link whose source cannot be reached therefore
    // raises its error here and not when the tables are listed.
    if (!d->fieldsLoaded) loadFields(*d);
    return d->fields;
}

Indexes& TableDef::Indexes() const
{
    if (!d->indexesLoaded) loadIndexes(*d);
    return d->indexes;
}

Field TableDef::CreateField(const QString& name, int type, long size) const
{
    return Field(NewField(name, type, size));
}

Index TableDef::CreateIndex(const QString& name) const
{
    auto idx = std::make_shared<IndexData>();
    idx->name = name;
    return Index(idx);
}

// Moves a stored link to the Connect and SourceTableName now set on the object. The catalogue and
// d->stored change only after the new source is attached, so after a failure they still describe
// the old link.
void TableDef::RefreshLink()
{
    if (!d->appended || d->stored.connect.isEmpty())
        RaiseDao(daoerr::InvalidOperation, srcTableDef);
    auto db = LockDatabase(d->db, srcTableDef);
    Connection& c = db->connection(srcTableDef);
    // Starting from the stored definition keeps the link's name and attributes.
    LinkDef next = d->stored;
    next.connect = d->connect;
    next.sourceTableName = d->sourceTableName;
    // Re-attaching needs a driver for the kind, as the engine needs its ISAM.
    if (!DBEngine::LinkDriverFor(next.connect)) RaiseDao(daoerr::NoInstallableIsam, srcTableDef);
    // Old and new source use the same SQL name, so the old one has to be detached first.
    detachLink(c, d->stored);
    try {
        attachLink(c, next);
    } catch (...) {
        // Tries to bring the old source back. A second failure is swallowed so that the caller
        // sees the error of the new source, the one it asked for.
        try {
            attachLink(c, d->stored);
        } catch (...) {
            // the old source is gone too; the link stays as it was stored
        }
        throw;
    }
    writeLink(c, next);
    d->stored = next;
    // The new source may have other columns, so the cached ones are dropped and read again on next
    // use.
    d->fieldsLoaded = d->indexesLoaded = false;
}

long TableDef::RecordCount() const
{
    auto db = LockDatabase(d->db, srcTableDef);
    // Counted by a query on each call, so it includes rows added since the definition was loaded.
    Statement st = db->connection(srcTableDef)
                       .prepare(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteName(d->name)));
    st.step();
    return long(st.value(0, dbLong).intValue());
}

Recordset TableDef::OpenRecordset(int type, int options) const
{
    auto db = LockDatabase(d->db, srcTableDef);
    return Recordset(OpenRecordsetOn(db, u'[' + d->name + u']', type, options, {}));
}

TableDefs::TableDefs(std::shared_ptr<DatabaseImpl> db) : m_db(std::move(db))
{
    Refresh();
}

// Builds the list afresh with new data objects; a TableDef that a caller already holds keeps its
// old data and is no longer the one in the collection. Links come from the catalogue, so those
// that could not be attached are listed as well.
void TableDefs::Refresh()
{
    m_items.clear();
    if (!m_db) return;
    Connection& c = m_db->connection(srcTableDefs);
    const std::vector<LinkDef> links = c.links();
    for (const LinkDef& l : links) {
        auto t = tableData(m_db, l.name);
        t->connect = l.connect;
        t->sourceTableName = l.sourceTableName;
        t->attributes = linkAttributes(l);
        t->stored = l;
        m_items.emplace_back(t);
    }
    // The escaped underscore is matched literally, where a bare one in LIKE stands for any
    // character. The two patterns hide SQLite's own tables and the MSys catalogue tables.
    Statement st = c.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                            "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                            "AND name NOT LIKE 'MSys%'"));
    while (st.step()) {
        const QString name = st.value(0, dbText).stringValue();
        // An attached link can show up as a table of the same name, and it is already in the list
        // with its connect string.
        if (std::any_of(links.begin(), links.end(),
                        [&](const LinkDef& l) { return sameName(l.name, name); }))
            continue;
        m_items.emplace_back(tableData(m_db, name));
    }
    // SQLite gives no fixed order, so the list is sorted by name without case. Append adds at the
    // end, and the new table takes its sorted place at the next Refresh.
    std::sort(m_items.begin(), m_items.end(), [](const TableDef& a, const TableDef& b) {
        return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
    });
}

TableDef TableDefs::Item(int index) const
{
    return itemAt(m_items, index, srcTableDefs);
}
TableDef TableDefs::Item(const QString& name) const
{
    return itemByName(
        m_items, name, [](const TableDef& t) { return t.Name(); }, srcTableDefs);
}

// Stores a new table or link, chosen by whether a connect string is set. The object is marked
// appended only at the end, so after a failure it can be corrected and appended again.
void TableDefs::Append(const TableDef& table)
{
    TableDefData& t = *table.data();
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcTableDefs);
    if (t.appended) RaiseDao(daoerr::InvalidOperation, srcTableDefs);
    if (t.name.trimmed().isEmpty()) invalidName(t.name, srcTableDefs);
    Connection& c = m_db->connection(srcTableDefs);
    if (nameInUse(c, t.name))
        RaiseDao(daoerr::TableExists, DaoErrorText(daoerr::TableExists, t.name), srcTableDefs);

    if (!t.connect.isEmpty()) {
        LinkDef link{t.name, t.connect, t.sourceTableName, t.attributes};
        // The catalogue row is written before attaching and taken out again if that fails, so a
        // failed Append leaves no link behind.
        writeLink(c, link);
        try {
            attachLink(c, link);
        } catch (...) {
            removeLink(c, link.name);
            throw;
        }
        t.stored = link;
        // The object now shows the attached bit, while t.stored keeps the caller's attributes as
        // they were written to the catalogue.
        t.attributes = linkAttributes(link);
        t.fieldsLoaded = t.indexesLoaded = false;
    } else {
        createTable(c, table);
        // Field and Index objects that the caller still holds share this data, so they too now
        // count as stored.
        markAppended(t.fields);
        for (const Index& idx : t.indexes)
            idx.data()->appended = true;
        t.indexesLoaded = false;
        // Drops the caller's indexes so that the next use reads them from the database and
        // installs the append hook. Without the clear, loadIndexes would add to the old entries
        // and list them twice.
        t.indexes.items().clear();
        t.fieldsLoaded = false;
    }
    t.db = m_db;
    t.appended = true;
    m_items.push_back(table);
}

void TableDefs::Delete(const QString& name)
{
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcTableDefs);
    // Raises ItemNotFound for an unknown name. The copy also keeps the data alive while its entry
    // is erased below.
    const TableDef table = Item(name);
    Connection& c = m_db->connection(srcTableDefs);
    if (!table.data()->stored.connect.isEmpty()) {
        // Uses the stored definition, since the connect string on the object may have been edited
        // without a RefreshLink.
        detachLink(c, table.data()->stored);
        removeLink(c, table.Name());
    } else {
        c.exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(table.Name())));
    }
    // Compares the shared data and not the name, so exactly the object found above is removed.
    std::erase_if(m_items, [&](const TableDef& t) { return t.data() == table.data(); });
}

// ---- QueryDef ----

namespace
{

// Writes the whole query under its name, replacing the earlier row. This relies on
// QueryDef::SetName refusing to rename a saved query; otherwise the row with the old name would
// stay behind.
void saveQuery(const QueryDefData& q)
{
    auto db = LockDatabase(q.db, srcQueryDef);
    Connection& c = db->connection(srcQueryDef);
    c.ensureCatalogue("MSysQueryDefs");
    Statement st = c.prepare(QStringLiteral("INSERT OR REPLACE INTO MSysQueryDefs(Name, SQL, "
                                            "Connect, ReturnsRecords) VALUES(?1,?2,?3,?4)"));
    st.bind(1, q.name);
    st.bind(2, q.sql);
    st.bind(3, q.connect);
    st.bind(4, Variant(q.returnsRecords));
    st.step();
}

std::shared_ptr<QueryDefData> queryData(const std::shared_ptr<DatabaseImpl>& db,
                                        const SavedQuery& s)
{
    auto q = std::make_shared<QueryDefData>();
    q->db = db;
    q->name = s.name;
    q->sql = s.sql;
    q->connect = s.connect;
    q->returnsRecords = s.returnsRecords;
    q->saved = true;
    return q;
}

} // namespace

QString QueryDef::Name() const
{
    return d->name;
}
void QueryDef::SetName(const QString& name)
{
    if (d->saved) RaiseDao(daoerr::InvalidOperation, srcQueryDef);
    d->name = name;
}
QString QueryDef::SQL() const
{
    return d->sql;
}
void QueryDef::SetSQL(const QString& sql)
{
    d->sql = sql;
    // A saved query is written back on each change, with no separate update step. One not yet
    // appended changes in memory only. The other setters do the same.
    if (d->saved) saveQuery(*d);
}
QString QueryDef::Connect() const
{
    return d->connect;
}
void QueryDef::SetConnect(const QString& connect)
{
    d->connect = connect;
    if (d->saved) saveQuery(*d);
}
bool QueryDef::ReturnsRecords() const
{
    return d->returnsRecords;
}
void QueryDef::SetReturnsRecords(bool returnsRecords)
{
    d->returnsRecords = returnsRecords;
    if (d->saved) saveQuery(*d);
}
int QueryDef::Type() const
{
    // A connect string makes the query pass-through whatever its SQL says; otherwise the type is
    // worked out from the SQL.
    return d->connect.isEmpty() ? QueryTypeOf(d->sql) : dbQSQLPassThrough;
}

void QueryDef::Execute(int options, const Params& params) const
{
    auto db = LockDatabase(d->db, srcQueryDef);
    // Pass-through queries can be defined and saved but not run here: both Execute and
    // OpenRecordset raise before the SQL is used.
    if (!d->connect.isEmpty()) RaiseDao(daoerr::NoInstallableIsam, srcQueryDef);
    d->recordsAffected = ExecuteOn(*db, d->sql, options, params, srcQueryDef);
}

Recordset QueryDef::OpenRecordset(int type, int options, const Params& params) const
{
    auto db = LockDatabase(d->db, srcQueryDef);
    if (!d->connect.isEmpty()) RaiseDao(daoerr::NoInstallableIsam, srcQueryDef);
    // A temporary query has no name, so its SQL text takes the place of one.
    return Recordset(OpenQueryRecordset(db, d->name.isEmpty() ? d->sql : d->name, d->sql, type,
                                        options, params));
}

long QueryDef::RecordsAffected() const
{
    // Holds the count from the last Execute that succeeded; one that raises leaves the earlier
    // value.
    return d->recordsAffected;
}

QueryDefs::QueryDefs(std::shared_ptr<DatabaseImpl> db) : m_db(std::move(db))
{
    Refresh();
}

void QueryDefs::Refresh()
{
    m_items.clear();
    if (!m_db) return;
    for (const SavedQuery& q : m_db->connection(srcQueryDefs).savedQueries())
        m_items.emplace_back(queryData(m_db, q));
}

QueryDef QueryDefs::Item(int index) const
{
    return itemAt(m_items, index, srcQueryDefs);
}
QueryDef QueryDefs::Item(const QString& name) const
{
    return itemByName(
        m_items, name, [](const QueryDef& q) { return q.Name(); }, srcQueryDefs);
}

void QueryDefs::Append(const QueryDef& query)
{
    QueryDefData& q = *query.data();
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcQueryDefs);
    if (q.saved) RaiseDao(daoerr::InvalidOperation, srcQueryDefs);
    if (q.name.trimmed().isEmpty()) invalidName(q.name, srcQueryDefs);
    Connection& c = m_db->connection(srcQueryDefs);
    if (nameInUse(c, q.name))
        RaiseDao(daoerr::ObjectExists, DaoErrorText(daoerr::ObjectExists, q.name), srcQueryDefs);
    // saveQuery reaches the database through q.db, so it must be set first. saved is set only
    // after the write, so a query that could not be written is still open to Append.
    q.db = m_db;
    saveQuery(q);
    q.saved = true;
    m_items.push_back(query);
}

void QueryDefs::Delete(const QString& name)
{
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcQueryDefs);
    const QueryDef q = Item(name);
    Statement st = m_db->connection(srcQueryDefs)
                       .prepare(QStringLiteral("DELETE FROM MSysQueryDefs WHERE Name=?1"));
    st.bind(1, q.Name());
    st.step();
    // Callers may still hold this query. With saved cleared, their later changes stay in memory
    // instead of writing the row again, and the query can be renamed or appended anew.
    q.data()->saved = false;
    std::erase_if(m_items, [&](const QueryDef& i) { return i.data() == q.data(); });
}

// ---- Relation ----

QString Relation::Name() const
{
    return d->name;
}
void Relation::SetName(const QString& name)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcRelation);
    d->name = name;
}
QString Relation::Table() const
{
    return d->table;
}
void Relation::SetTable(const QString& table)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcRelation);
    d->table = table;
}
QString Relation::ForeignTable() const
{
    return d->foreignTable;
}
void Relation::SetForeignTable(const QString& table)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcRelation);
    d->foreignTable = table;
}
int Relation::Attributes() const
{
    return d->attributes;
}
void Relation::SetAttributes(int attributes)
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcRelation);
    d->attributes = attributes;
}
Fields& Relation::Fields() const
{
    return d->fields;
}
Field Relation::CreateField(const QString& name) const
{
    return Field(NewField(name));
}

// Turns the flat catalogue rows back into relations. A relation over two fields is two rows with
// the same Name and Positions 0 and 1; the sort brings them together in field order.
Relations::Relations(std::shared_ptr<DatabaseImpl> db) : m_db(std::move(db))
{
    if (!m_db) return;
    Connection& c = m_db->connection(srcRelations);
    // The catalogue table is made by the first Append, so a database without relations may not
    // have it, and the query would fail.
    if (!c.hasCatalogue("MSysRelations")) return;
    Statement st = c.prepare(QStringLiteral("SELECT Name, TableName, ForeignTable, Attributes, "
                                            "FieldName, ForeignName FROM MSysRelations "
                                            "ORDER BY Name, Position"));
    std::shared_ptr<RelationData> cur;
    std::vector<Field> fields;
    // Closes the relation being built and adds it to the list. The fields vector is reset because
    // its content was moved out; before the first row there is nothing to close.
    auto flush = [&] {
        if (!cur) return;
        cur->fields.setItems(std::move(fields));
        fields = {};
        m_items.emplace_back(cur);
    };
    while (st.step()) {
        const QString name = st.value(0, dbText).stringValue();
        // A change of name starts a new relation. The table names and attributes are repeated on
        // each row, so they are taken from the first one.
        if (!cur || cur->name != name) {
            flush();
            cur = std::make_shared<RelationData>();
            cur->db = m_db;
            cur->name = name;
            cur->table = st.value(1, dbText).stringValue();
            cur->foreignTable = st.value(2, dbText).stringValue();
            cur->attributes = int(st.value(3, dbLong).intValue());
            cur->appended = true;
        }
        auto f = NewField(st.value(4, dbText).stringValue());
        f->foreignName = st.value(5, dbText).stringValue();
        f->appended = true;
        fields.emplace_back(f);
    }
    // No further name follows the last relation, so it has to be closed here.
    flush();
}

Relation Relations::Item(int index) const
{
    return itemAt(m_items, index, srcRelations);
}
Relation Relations::Item(const QString& name) const
{
    return itemByName(
        m_items, name, [](const Relation& r) { return r.Name(); }, srcRelations);
}

// Records the relation as catalogue rows, one for each field pair; the tables themselves are not
// altered. Both sides are checked before the first row is written.
void Relations::Append(const Relation& relation)
{
    RelationData& r = *relation.data();
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcRelations);
    if (r.appended) RaiseDao(daoerr::InvalidOperation, srcRelations);
    if (r.name.trimmed().isEmpty()) invalidName(r.name, srcRelations);
    Connection& c = m_db->connection(srcRelations);
    for (const Relation& other : m_items)
        if (sameName(other.Name(), r.name))
            RaiseDao(daoerr::ObjectExists, DaoErrorText(daoerr::ObjectExists, r.name),
                     srcRelations);
    if (r.fields.Count() == 0) RaiseDao(daoerr::NoFieldDefined, srcRelations);
    // Each side must exist and hold its fields (a link that cannot be read is taken on trust).
    auto checkSide = [&](const QString& table, bool foreign) {
        if (!c.sqlObjectExists(table)) {
            if (c.link(table)) return;
            RaiseDao(daoerr::InputTableNotFound, DaoErrorText(daoerr::InputTableNotFound, table),
                     srcRelations);
        }
        // A temporary definition reads the columns straight from the database, so the check does
        // not depend on what a TableDefs collection has loaded.
        const TableDef td(tableData(m_db, table));
        for (const Field& f : r.fields)
            if (td.Fields().indexOf(foreign ? f.ForeignName() : f.Name()) < 0)
                RaiseDao(daoerr::ItemNotFound, srcRelations);
    };
    checkSide(r.table, false);
    checkSide(r.foreignTable, true);
    c.ensureCatalogue("MSysRelations");
    // Positions count from 0 in field order, which the constructor sorts by to restore that order.
    int position = 0;
    for (const Field& f : r.fields) {
        Statement st = c.prepare(QStringLiteral("INSERT INTO MSysRelations(Name, TableName, "
                                                "ForeignTable, Attributes, Position, FieldName, "
                                                "ForeignName) VALUES(?1,?2,?3,?4,?5,?6,?7)"));
        st.bind(1, r.name);
        st.bind(2, r.table);
        st.bind(3, r.foreignTable);
        st.bind(4, r.attributes);
        st.bind(5, position++);
        st.bind(6, f.Name());
        st.bind(7, f.ForeignName().isEmpty() ? f.Name() : f.ForeignName());
        st.step();
        f.data()->appended = true;
    }
    r.db = m_db;
    r.appended = true;
    m_items.push_back(relation);
}

void Relations::Delete(const QString& name)
{
    if (!m_db) RaiseDao(daoerr::ObjectInvalid, srcRelations);
    const Relation r = Item(name);
    Statement st = m_db->connection(srcRelations)
                       .prepare(QStringLiteral("DELETE FROM MSysRelations WHERE Name=?1"));
    // One statement removes the rows of all the relation's fields, as they share its name.
    st.bind(1, r.Name());
    st.step();
    std::erase_if(m_items, [&](const Relation& i) { return i.data() == r.data(); });
}

} // namespace kalvor::db
