// Opening recordsets (tables, links, saved queries, SQL), the cursor, and
// the writes of AddNew, Edit and Delete.
#include "platform/db/recordset.h"

#include "platform/db/impl.h"
#include "platform/db/sqlvalue.h"

#include <QtEndian>

#include <sqlite3.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace kalvor::db
{
namespace
{

// Reads the rows of a table, link or query into memory and moves a cursor over them, writing
// changes back by row id. Opening resolves the source and, when writing is wanted, tries a
// statement with the row id in front; without it the recordset is read-only. The row set holds
// cells, row ids and deletion marks and is shared by clones, while a cursor has its own position
// and edit buffer. AddNew or Edit must precede field writes, and Update sends the changed fields.
// Moving the cursor discards an unsaved edit.
std::atomic<quint32> g_rowSetIds{1};

QString unbracket(const QString& name)
{
    const QString s = name.trimmed();
    // Takes off one outer pair of brackets: [Order Items] becomes Order Items. The size test keeps
    // a lone bracket from counting as both ends.
    if (s.size() >= 2 && s.startsWith(u'[') && s.endsWith(u']')) return s.mid(1, s.size() - 2);
    return s;
}

bool looksLikeSql(const QString& source)
{
    if (source.startsWith(u'(')) return true;
    static const char* const words[] = {"SELECT", "TRANSFORM", "PARAMETERS", "WITH",
                                        "INSERT", "UPDATE",    "DELETE",     "CREATE",
                                        "DROP",   "ALTER",     "VALUES"};
    const QString kw = FirstKeyword(source);
    // The comparison is exact, so it relies on FirstKeyword answering in upper case.
    for (const char* w : words)
        if (kw == QLatin1String(w)) return true;
    return false;
}

QString qualified(const RowSet& rs)
{
    // The main schema is left out of the name; a table of another attached schema needs it, or
    // SQLite could find a table of the same name elsewhere.
    return rs.baseSchema.isEmpty() || rs.baseSchema == u"main"
               ? QuoteName(rs.baseTable)
               : QuoteName(rs.baseSchema) + u'.' + QuoteName(rs.baseTable);
}

// Names, types and sources of the columns, from the prepared statement.
void describe(RowSet& rs, sqlite3_stmt* s, int offset)
{
    // The offset is 1 when the row id was put in front. That column is left out here, so recordset
    // column 0 is statement column 1.
    const int n = sqlite3_column_count(s) - offset;
    rs.columns.assign(size_t(std::max(n, 0)), Column{});
    for (int i = 0; i < n; ++i) {
        Column& c = rs.columns[size_t(i)];
        const int k = i + offset;
        c.name = QString::fromUtf8(sqlite3_column_name(s, k));
        // An expression has no declared type. Its type stays unset here, and load settles it from
        // the values.
        if (const char* decl = sqlite3_column_decltype(s, k)) {
            const ColumnType t = TypeFromDeclared(QString::fromUtf8(decl));
            c.type = t.type;
            c.size = t.size;
            c.sized = t.sized;
        }
        if (const char* table = sqlite3_column_table_name(s, k))
            c.sourceTable = QString::fromUtf8(table);
        if (const char* origin = sqlite3_column_origin_name(s, k))
            c.sourceField = QString::fromUtf8(origin);
    }
    // Equal names (a join's two "Cod"): the first becomes "Table.Cod", as Jet
    // names it, and the later ones keep the plain name that callers read;
    // Fields also answers each as "Table.Name".
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        // Names are compared as they stand at this moment, earlier renames included. With Cod from
        // A and Cod from B, the first becomes A.Cod; when the second is looked at, nothing equals
        // Cod any more and it stays plain. An expression has no table to prefix and keeps its
        // name.
        bool dup = false;
        for (size_t j = 0; j < rs.columns.size(); ++j)
            if (i != j && rs.columns[i].name.compare(rs.columns[j].name, Qt::CaseInsensitive) == 0)
                dup = true;
        if (dup && !rs.columns[i].sourceTable.isEmpty())
            rs.columns[i].name = rs.columns[i].sourceTable + u'.' + rs.columns[i].name;
    }
}

// The base table is the one whose row id came first (a subquery gives none)
// and every column with a source must come from it.
bool findBase(RowSet& rs, sqlite3_stmt* s)
{
    const char* key = sqlite3_column_table_name(s, 0);
    if (!key) return false;
    const QString table = QString::fromUtf8(key);
    const QString schema = QString::fromUtf8(sqlite3_column_database_name(s, 0));
    const int n = sqlite3_column_count(s);
    for (int k = 1; k < n; ++k) {
        const char* t = sqlite3_column_table_name(s, k);
        // A computed column has no table and does not count against the base: the row id, Name and
        // Qty*2 of one table remain updatable, while a column of a second table makes the
        // recordset read-only.
        if (!t) continue;
        if (QString::fromUtf8(t).compare(table, Qt::CaseInsensitive) != 0 ||
            QString::fromUtf8(sqlite3_column_database_name(s, k)) != schema)
            return false;
    }
    rs.baseTable = table;
    rs.baseSchema = schema;
    return true;
}

// Required, default and autonumber of the columns written to the base table.
void describeBase(RowSet& rs)
{
    const QString pragma =
        rs.baseSchema.isEmpty() || rs.baseSchema == u"main"
            ? QStringLiteral("PRAGMA table_xinfo(%1)").arg(QuoteName(rs.baseTable))
            : QStringLiteral("PRAGMA %1.table_xinfo(%2)")
                  .arg(QuoteName(rs.baseSchema), QuoteName(rs.baseTable));
    struct Info {
        QString name, type, dflt;
        bool notNull;
        int pk;
    };
    std::vector<Info> infos;
    int pkCount = 0;
    {
        Statement st = rs.conn->prepare(pragma);
        while (st.step()) {
            Info i;
            i.name = st.value(1, dbText).stringValue();
            const Variant t = st.value(2, dbText);
            i.type = t.isNull() ? QString() : t.stringValue();
            i.notNull = st.value(3, dbLong).intValue() != 0;
            const Variant d = st.value(4, dbText);
            i.dflt = d.isNull() ? QString() : d.stringValue();
            i.pk = int(st.value(5, dbLong).intValue());
            if (i.pk) ++pkCount;
            infos.push_back(i);
        }
    }
    for (Column& c : rs.columns) {
        // Update names sourceField in its SQL, so a column can be written only when it comes
        // straight from the base table.
        c.updatable = rs.updatable && !c.sourceField.isEmpty() &&
                      c.sourceTable.compare(rs.baseTable, Qt::CaseInsensitive) == 0;
        if (!c.updatable) continue;
        for (const Info& i : infos) {
            if (i.name.compare(c.sourceField, Qt::CaseInsensitive) != 0) continue;
            c.required = i.notNull;
            c.defaultValue = i.dflt;
            // In SQLite a sole primary key column declared INTEGER stands for the row id and gets
            // its number by itself. With a two-column key the first column also has pk 1, hence
            // the test of the count. Such a column is then closed to writing.
            c.autoIncrement =
                i.pk == 1 && pkCount == 1 && i.type.compare(u"INTEGER", Qt::CaseInsensitive) == 0;
            if (c.autoIncrement) c.updatable = false;
        }
    }
}

// A text column's last two texts: rows in order repeat them (a block, a
// staircase, an address, a circuit), and a repeat shares the text read
// before instead of making another.
struct TextReuse {
    bool on = false;
    std::string bytes[2];
    QString text[2];
    bool filled[2] = {false, false};
    int next = 0;

    QString read(sqlite3_stmt* s, int column)
    {
        // The text is asked for before its length: sqlite3_column_bytes then gives the size of
        // this UTF-8 form. The raw bytes are compared first, so a repeat skips the conversion as
        // well as the new string.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const int n = sqlite3_column_bytes(s, column);
        for (int j = 0; j < 2; ++j)
            if (filled[j] && bytes[j].size() == size_t(n) && std::memcmp(bytes[j].data(), p, size_t(n)) == 0)
                return text[j];
        // New texts take the two slots in turn. A, B, C leaves C in slot 0 and B in slot 1; a
        // repeat changes neither the slots nor the turn, so A, B, A, B converts just twice.
        const int j = next;
        next ^= 1;
        filled[j] = true;
        bytes[j].assign(p, size_t(n));
        text[j] = QString::fromUtf8(p, n);
        return text[j];
    }
};

void load(RowSet& rs)
{
    Connection& c = *rs.conn;
    // Statements that must run ahead of the one giving the rows. They run again at each load, with
    // the same parameters, and rows they may give are passed over.
    for (const QString& text : rs.before) {
        Statement st = c.prepare(text);
        st.bind(rs.params, rs.paramNames);
        while (st.step()) {
        }
    }
    Statement st = c.prepare(rs.sql);
    st.bind(rs.params, rs.paramNames);
    sqlite3_stmt* s = st.get();
    // An updatable row set's statement has the row id as column 0, so its data columns are shifted
    // by one. The updatable flag and the SQL must therefore be set together before loading.
    const int offset = rs.updatable ? 1 : 0;
    if (rs.columns.empty() && s) {
        // When the plan gives a statement for the shape, names and types come from that one
        // instead of the statement that gives the rows; it is prepared but not stepped.
        if (!rs.describe.isEmpty()) {
            Statement shape = c.prepare(rs.describe);
            describe(rs, shape.get(), 0);
        } else {
            describe(rs, s, offset);
            if (rs.updatable) describeBase(rs);
        }
    }
    const size_t n = rs.columns.size();
    std::vector<int> types(n);
    std::vector<TextReuse> texts(n);
    for (size_t i = 0; i < n; ++i) {
        types[i] = rs.columns[i].type;
        texts[i].on = types[i] == dbText || types[i] == dbMemo;
    }
    // An append-only recordset still has its columns described, so AddNew works, but it starts
    // without rows.
    if (!(rs.options & dbAppendOnly)) {
        while (st.step()) {
            if (offset) rs.rowIds.push_back(sqlite3_column_int64(s, 0));
            for (size_t i = 0; i < n; ++i) {
                const int k = int(i) + offset;
                // SQLite types values, not columns: a text column may hold a number or a null, and
                // those go through ReadColumn instead of the text reuse.
                if (texts[i].on && sqlite3_column_type(s, k) == SQLITE_TEXT)
                    rs.cells.emplace_back(texts[i].read(s, k));
                else
                    rs.cells.emplace_back(ReadColumn(s, k, types[i]));
            }
        }
    }
    // Cells lie row after row in one sequence, so the row count is cells divided by columns: 12
    // cells in 4 columns are 3 rows. No columns means no rows.
    const long rows = long(n ? rs.cells.size() / n : 0);
    rs.deleted.assign(size_t(rows), 0);
    rs.liveCount = rows;
    // An expression's type is the kind of its first value.
    for (size_t i = 0; i < n; ++i) {
        Column& col = rs.columns[i];
        if (col.type) continue;
        col.type = dbText;
        for (long r = 0; r < rows; ++r) {
            const Variant& v = rs.cell(r, int(i));
            // Nulls tell nothing about the kind and are passed over; a column of nulls, or one
            // without rows, stays text as set above.
            if (v.isNull()) continue;
            switch (v.type()) {
            case VarType::Long:
                col.type = dbLong;
                break;
            case VarType::Double:
                col.type = dbDouble;
                break;
            case VarType::Date:
                col.type = dbDate;
                break;
            case VarType::Binary:
                col.type = dbLongBinary;
                break;
            default:
                col.type = dbText;
                break;
            }
            break;
        }
        col.size = DefaultSize(col.type);
    }
}

std::shared_ptr<RecordsetCore> makeCore(const std::shared_ptr<DatabaseImpl>& db,
                                        std::shared_ptr<RowSet> rows)
{
    auto core = std::make_shared<RecordsetCore>();
    core->rows = std::move(rows);
    core->db = db;
    core->bindFields();
    const bool any = core->rows->liveCount > 0;
    // Row 0 can be current because a freshly loaded row set has no deleted rows. Clone, whose
    // shared rows may include deleted ones, resets the position afterwards.
    core->pos = any ? 0 : -1;
    core->bof = core->eof = !any;
    if (db) {
        // The database refers to its recordsets weakly, so it does not keep them alive; entries of
        // recordsets already gone are swept out whenever a new one is added.
        std::erase_if(db->recordsets, [](const auto& w) { return w.expired(); });
        db->recordsets.push_back(core);
    }
    return core;
}

std::shared_ptr<RowSet> newRowSet(const std::shared_ptr<DatabaseImpl>& db, const QString& source,
                                  int type, int options, const Params& params)
{
    auto rs = std::make_shared<RowSet>();
    rs->conn = db->conn;
    rs->source = source;
    // A forward-only recordset is held as a snapshot, as its rows are read whole either way; Type
    // then answers dbOpenSnapshot.
    rs->type = type == dbOpenForwardOnly ? dbOpenSnapshot : type;
    rs->options = options;
    rs->params = params;
    rs->id = g_rowSetIds++;
    return rs;
}

bool wantsUpdates(const RowSet& rs)
{
    // Only tables and dynasets may write, and not when the caller asked for read-only or the
    // connection is. This is the wish alone; findBase decides whether the rows can be traced to
    // one table.
    return (rs.type == dbOpenTable || rs.type == dbOpenDynaset) && !(rs.options & dbReadOnly) &&
           !rs.conn->isReadOnly();
}

// The rows of a table or link; the row id comes first when they can be written.
std::shared_ptr<RowSet> tableRowSet(const std::shared_ptr<DatabaseImpl>& db, const QString& table,
                                    const QString& source, int type, int options)
{
    auto rs = newRowSet(db, source, type, options, {});
    const QString plain = QStringLiteral("SELECT * FROM ") + QuoteName(table);
    rs->sql = plain;
    if (wantsUpdates(*rs)) {
        const QString keyed = QStringLiteral("SELECT _rowid_, * FROM ") + QuoteName(table);
        // A view or a table without row ids either fails to prepare or gives no base table. The
        // plain statement then stays and the recordset is read-only instead of failing to open.
        if (auto st = rs->conn->tryPrepare(keyed); st && findBase(*rs, st->get())) {
            rs->sql = keyed;
            rs->updatable = true;
        }
    }
    load(*rs);
    return rs;
}

} // namespace

CellStore::~CellStore()
{
    // The store builds its values in raw memory, so they are destroyed by hand, and before the
    // blocks beneath them are released.
    for (size_t i = 0; i < m_count; ++i)
        slot(i)->~Variant();
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        // The first block came from operator new with the alignment of Variant and must be
        // released with that same alignment; the later ones are released the way grow obtained
        // them.
        if (b == 0) {
            ::operator delete(m_blocks[b], std::align_val_t(alignof(Variant)));
            continue;
        }
#ifdef __linux__
        munmap(m_blocks[b], kLargeBytes);
#else
        ::operator delete(m_blocks[b], std::align_val_t(kLargeBytes));
#endif
    }
}

void CellStore::grow()
{
    // The first block is small, so that a recordset of few rows does not cost a large one. Later
    // blocks have a fixed size, and existing cells do not move when one is added.
    if (m_blocks.empty()) {
        m_blocks.push_back(static_cast<Variant*>(
            ::operator new(kFirst * sizeof(Variant), std::align_val_t(alignof(Variant)))));
        m_capacity = kFirst;
        return;
    }
    void* block = nullptr;
#ifdef __linux__
    // Twice the size mapped, so that an aligned piece lies within; the rest
    // is given back.
    void* raw = mmap(nullptr, 2 * kLargeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of the block size, which must be a power of two for this mask. Were
    // blocks 2 MiB and the mapping started at 3 MiB, the aligned piece would run from 4 to 6 MiB;
    // the 1 MiB before it and the 1 MiB after it are unmapped.
    const std::uintptr_t aligned = (start + kLargeBytes - 1) & ~std::uintptr_t(kLargeBytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::uintptr_t end = start + 2 * kLargeBytes; end > aligned + kLargeBytes)
        munmap(reinterpret_cast<void*>(aligned + kLargeBytes), end - aligned - kLargeBytes);
    block = reinterpret_cast<void*>(aligned);
    // Huge pages are a request only. The result is not looked at, because the block works the same
    // on ordinary pages.
    madvise(block, kLargeBytes, MADV_HUGEPAGE);
#else
    block = ::operator new(kLargeBytes, std::align_val_t(kLargeBytes));
#endif
    m_blocks.push_back(static_cast<Variant*>(block));
    // Capacity counts cells, not bytes.
    m_capacity += kLarge;
}

void LoadRowSet(RowSet& rows)
{
    load(rows);
}

std::shared_ptr<RecordsetCore> MakeRecordsetCore(const std::shared_ptr<DatabaseImpl>& db,
                                                 std::shared_ptr<RowSet> rows)
{
    return makeCore(db, std::move(rows));
}

quint32 NextRowSetId()
{
    return g_rowSetIds++;
}

RowSet::~RowSet()
{
    // A nonzero findId means this row set has a temporary table for searches on the connection.
    // With the connection closed that table is already gone. The catch keeps an error from leaving
    // the destructor, which would end the program.
    if (findId && conn && conn->isOpen()) {
        try {
            conn->exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QuoteName(findTable));
        } catch (...) {
            // the connection is going away; its temporary tables go with it
        }
        conn->unregisterRowSet(findId);
    }
}

std::shared_ptr<RecordsetCore> OpenQueryRecordset(const std::shared_ptr<DatabaseImpl>& db,
                                                  const QString& name, const QString& jetSql,
                                                  int type, int options, const Params& params)
{
    // A server's query goes out as it stands, so the flag is added whatever the caller passed;
    // type, parameters and name are not used on this path.
    if (db->server) return OpenServerRecordset(db, jetSql, options | dbSQLPassThrough);
    Connection& c = db->connection(srcDatabase);
    if (type == dbOpenTable) RaiseDao(daoerr::InvalidOperation, srcDatabase);
    // One query may turn into several SQLite statements. The last gives the rows and the ones
    // before it prepare the ground, so they are kept apart for load.
    SqlPlan plan = c.plan(jetSql, params);
    std::vector<QString>& statements = plan.statements;
    if (statements.empty())
        RaiseDao(daoerr::SyntaxError, DaoErrorText(daoerr::SyntaxError, jetSql), srcDatabase);
    const QString last = statements.back();
    statements.pop_back();
    const QString kw = FirstKeyword(last);
    // An action query gives no rows to open, so it is refused here before any of the planned
    // statements is run by load.
    if (kw != u"SELECT" && kw != u"WITH" && kw != u"VALUES" && kw != u"PRAGMA")
        RaiseDao(daoerr::InvalidOperation, srcDatabase);

    // A type of 0 means the caller named none; a query then opens as a dynaset.
    auto rs = newRowSet(db, name, type ? type : dbOpenDynaset, options, params);
    rs->before = std::move(statements);
    rs->sql = last;
    rs->paramNames = plan.parameters;
    rs->describe = plan.describe;
    if (plan.gathered) {
        // The rows stand in a table made while planning: Requery plans anew.
        rs->fill = [jetSql, params](RowSet& r) {
            // The new plan replaces the SQL, the statements before it, the parameter names and the
            // shape together, as they belong to one another. The lambda keeps its own copies of
            // the text and parameters, since it can run long after this call.
            SqlPlan again = r.conn->plan(jetSql, params);
            if (again.statements.empty()) RaiseDao(daoerr::SyntaxError, srcDatabase);
            r.sql = again.statements.back();
            again.statements.pop_back();
            r.before = std::move(again.statements);
            r.paramNames = again.parameters;
            r.describe = again.describe;
            load(r);
        };
    }
    // Gathered rows are copies in a table of their own, so a row id there would not lead back to
    // the source.
    if (wantsUpdates(*rs) && !plan.gathered) {
        const int at = SelectListStart(last);
        if (at >= 0 &&
            !HasTopLevelWord(last, {"GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT"})) {
            // Puts the row id at the head of the select list, so that SELECT Name FROM T reads as
            // SELECT _rowid_, Name FROM T. Grouped and compound queries are kept out above,
            // because a row of theirs does not stand for a single table row.
            const QString keyed = last.left(at) + QStringLiteral(" _rowid_,") + last.mid(at);
            if (auto st = c.tryPrepare(keyed); st && findBase(*rs, st->get())) {
                rs->sql = keyed;
                rs->updatable = true;
            }
        }
    }
    load(*rs);
    return makeCore(db, rs);
}

std::shared_ptr<RecordsetCore> OpenRecordsetOn(const std::shared_ptr<DatabaseImpl>& db,
                                               const QString& source, int type, int options,
                                               const Params& params)
{
    if (db->server) {
        // Not passed through: a bare name is a table of the server.
        const QString src = source.trimmed();
        // Text passed through or starting like a statement goes to the server as given; anything
        // else is taken as a table name and wrapped in a SELECT.
        if (options & dbSQLPassThrough || looksLikeSql(src))
            return OpenServerRecordset(db, source, options);
        return OpenServerRecordset(db, QStringLiteral("SELECT * FROM ") + src, options);
    }
    Connection& c = db->connection(srcDatabase);
    const QString src = source.trimmed();
    // A source is tried as SQL first, then as a local table, a link and a saved query, so a local
    // table hides a link or query of the same name.
    if (looksLikeSql(src)) return OpenQueryRecordset(db, source, src, type, options, params);

    const QString name = unbracket(src);
    // An empty name is not looked up as a table; it runs through the other lookups and, unless one
    // finds it, ends in the error for a missing table.
    const QString table = name.isEmpty() ? QString() : c.localTableName(name);
    if (!table.isEmpty())
        return makeCore(db, tableRowSet(db, table, source, type ? type : dbOpenTable, options));
    if (auto link = c.link(name)) {
        // Table type is for local tables, which also take it as their default. A link opens as a
        // dynaset by default and refuses an explicit dbOpenTable.
        if (type == dbOpenTable) RaiseDao(daoerr::InvalidOperation, srcDatabase);
        // A link can be on record while the object that would read it is absent from the schema;
        // that is reported as a missing driver, not a missing table.
        if (!c.sqlObjectExists(link->name)) RaiseDao(daoerr::NoInstallableIsam, srcDatabase);
        return makeCore(db,
                        tableRowSet(db, link->name, source, type ? type : dbOpenDynaset, options));
    }
    if (auto q = c.savedQuery(name)) {
        if (!q->connect.isEmpty()) RaiseDao(daoerr::NoInstallableIsam, srcDatabase);
        return OpenQueryRecordset(db, source, q->sql, type, options, params);
    }
    RaiseDao(daoerr::InputTableNotFound, DaoErrorText(daoerr::InputTableNotFound, name),
             srcDatabase);
}

// ---- RecordsetCore ----

RecordsetCore::~RecordsetCore()
{
    close();
}

void RecordsetCore::bindFields()
{
    std::vector<Field> items;
    items.reserve(rows->columns.size());
    for (size_t i = 0; i < rows->columns.size(); ++i) {
        const Column& c = rows->columns[i];
        auto f = NewField(c.name, c.type, c.size);
        f->sourceTable = c.sourceTable;
        f->sourceField = c.sourceField;
        f->ordinal = int(i);
        f->updatable = c.updatable;
        f->required = c.required;
        f->defaultValue = c.defaultValue;
        f->attributes = c.autoIncrement ? dbAutoIncrField : 0;
        f->appended = true;
        // A plain pointer back to this cursor, through which a field finds its value. It does not
        // keep the cursor alive, so close and Requery clear it in the fields they let go.
        f->owner = this;
        f->index = int(i);
        items.emplace_back(f);
    }
    fields.setItems(std::move(items));
    fields.setReadOnly(true);
}

void RecordsetCore::close()
{
    // The destructor calls this too, so a second call must do nothing.
    if (closed) return;
    closed = true;
    // A caller may still hold a field; clearing the owner keeps it from reaching a closed or
    // destroyed cursor. The rows themselves live on while a clone shares them.
    for (const Field& f : fields)
        f.data()->owner = nullptr;
    rows.reset();
    buffer.clear();
    editMode = dbEditNone;
}

const Variant& RecordsetCore::value(int column) const
{
    if (closed) RaiseDao(daoerr::ObjectInvalid, srcField);
    // During an edit fields read the buffer, so a new record can be read with no current row. The
    // reference returned leads into the buffer or the row set and lasts only until those change.
    if (editMode != dbEditNone) return buffer[size_t(column)];
    if (bof || eof || pos < 0 || pos >= rows->rowCount())
        RaiseDao(daoerr::NoCurrentRecord, srcField);
    // Delete leaves the cursor on the deleted row; reading there gives its own error until the
    // cursor is moved.
    if (rows->deleted[size_t(pos)]) RaiseDao(daoerr::RecordDeleted, srcField);
    return rows->cell(pos, column);
}

void RecordsetCore::setValue(int column, const Variant& v)
{
    if (closed) RaiseDao(daoerr::ObjectInvalid, srcField);
    if (editMode == dbEditNone) RaiseDao(daoerr::UpdateWithoutEdit, srcField);
    const Column& c = rows->columns[size_t(column)];
    if (!c.updatable) RaiseDao(daoerr::FieldNotUpdatable, srcField);
    // The value is converted to the field's type and size before it is stored, so a refused value
    // leaves the buffer and its mark untouched. The mark is what makes Update send the column.
    buffer[size_t(column)] = CoerceToField(v, c.type, c.size, c.sized);
    dirty[size_t(column)] = 1;
}

namespace
{

RecordsetCore& live(const std::shared_ptr<RecordsetCore>& d)
{
    if (!d) RaiseDao(daoerr::ObjectNotSet, srcRecordset);
    if (d->closed) RaiseDao(daoerr::ObjectInvalid, srcRecordset);
    return *d;
}

// Tells the watchers of a cursor; a watcher may unwatch while it hears.
void notify(RecordsetCore& c, Recordset::Change change)
{
    // Muting holds back moves alone; writes, requeries and closing are still told.
    if (c.watchers.empty() || (c.watchersMuted && change == Recordset::Change::Moved)) return;
    // The loop runs over a copy, so a watcher removed during the round may still be called once
    // more in it.
    const auto watchers = c.watchers;
    for (const auto& w : watchers)
        w.second(change);
}

bool hasCurrent(const RecordsetCore& c)
{
    return !c.bof && !c.eof && c.pos >= 0 && c.pos < c.rows->rowCount();
}

void requireCurrent(const RecordsetCore& c)
{
    if (!hasCurrent(c)) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    // A deleted row still counts as a position, so it passes the first test and needs this second
    // one.
    if (c.rows->deleted[size_t(c.pos)]) RaiseDao(daoerr::RecordDeleted, srcRecordset);
}

long nextLive(const RowSet& rs, long from)
{
    for (long i = from + 1; i < rs.rowCount(); ++i)
        if (!rs.deleted[size_t(i)]) return i;
    // The row count stands for the end: setCurrent turns it into EOF, as it turns the -1 of
    // prevLive into BOF.
    return rs.rowCount();
}

long prevLive(const RowSet& rs, long from)
{
    // The start is held to the row count and is itself left out. From EOF in 5 rows the search
    // begins at row 4; from row 3 it begins at row 2.
    for (long i = std::min(from, rs.rowCount()) - 1; i >= 0; --i)
        if (!rs.deleted[size_t(i)]) return i;
    return -1;
}

void cancelEdit(RecordsetCore& c)
{
    c.editMode = dbEditNone;
    c.buffer.clear();
    c.original.clear();
    c.dirty.clear();
}

void setCurrent(RecordsetCore& c, long row)
{
    // Any move drops the edit buffer without saving; a caller that wants the changes must call
    // Update first.
    cancelEdit(c);
    const RowSet& rs = *c.rows;
    if (row < 0) {
        // Before the first row the position is -1, past the last it is the row count, so the next
        // step either way starts from the right place. Without live rows BOF and EOF are both
        // true.
        c.pos = -1;
        c.bof = true;
        c.eof = rs.liveCount == 0;
    } else if (row >= rs.rowCount()) {
        c.pos = rs.rowCount();
        c.eof = true;
        c.bof = rs.liveCount == 0;
    } else {
        c.pos = row;
        c.bof = c.eof = false;
    }
}

QByteArray bookmarkOf(const RowSet& rs, long row)
{
    // Eight bytes, little-endian: the row set's id, then the row index. Row 258 of row set 3 is 03
    // 00 00 00 02 01 00 00. Indexes stay valid because deleted rows are marked, not taken out.
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(rs.id, b.data());
    qToLittleEndian<quint32>(quint32(row), b.data() + 4);
    return b;
}

// Reads a row of the base table back into the recordset's row.
void reloadRow(RowSet& rs, long row)
{
    QStringList cols;
    std::vector<int> which;
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        const Column& c = rs.columns[i];
        // Computed columns and columns of other tables cannot be read through the base table's row
        // id, so they keep their earlier values.
        if (c.sourceField.isEmpty() ||
            c.sourceTable.compare(rs.baseTable, Qt::CaseInsensitive) != 0)
            continue;
        cols << QuoteName(c.sourceField);
        which.push_back(int(i));
    }
    if (cols.isEmpty()) return;
    Statement st = rs.conn->prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_=?1").arg(cols.join(u','), qualified(rs)));
    st.bind(1, Variant::Long(rs.rowIds[size_t(row)]));
    // A row no longer in the table leaves the cells as they were; callers that must know of it
    // check for themselves.
    if (!st.step()) return;
    for (size_t k = 0; k < which.size(); ++k)
        rs.cell(row, which[k]) = st.value(int(k), rs.columns[size_t(which[k])].type);
}

void findRow(const std::shared_ptr<RecordsetCore>& d, const QString& criteria, int how)
{
    RecordsetCore& c = live(d);
    if (c.rows->type == dbOpenTable) RaiseDao(daoerr::NotSupported, srcRecordset);
    // The matches have to be row indexes in ascending order, since FindNext and FindPrevious
    // search them by halves below.
    const std::vector<long>& m = FindMatches(*c.rows, criteria);
    long found = -1;
    // BOF counts as the place before row 0 and EOF as the place after the last row, so FindNext
    // from BOF can find row 0 and FindPrevious from EOF the last row.
    const long from = c.bof ? -1 : c.eof ? c.rows->rowCount() : c.pos;
    switch (how) {
    case 0:
        if (!m.empty()) found = m.front();
        break;
    case 1:
        if (!m.empty()) found = m.back();
        break;
    case 2: {
        // The first match beyond the current row. With matches 2, 5, 9 and the cursor on 5 this
        // gives 9, so repeated calls move on.
        auto it = std::upper_bound(m.begin(), m.end(), from);
        if (it != m.end()) found = *it;
        break;
    }
    default: {
        // The last match before the current row: with matches 2, 5, 9 and the cursor on 5, the
        // lower bound is 5 itself and the one before it is 2.
        auto it = std::lower_bound(m.begin(), m.end(), from);
        if (it != m.begin()) found = *(it - 1);
        break;
    }
    }
    // An edit is dropped even when nothing matches; the cursor then stays where it is and noMatch
    // is set.
    cancelEdit(c);
    c.noMatch = found < 0;
    if (found >= 0) setCurrent(c, found);
    notify(c, Recordset::Change::Moved);
}

} // namespace

// ---- Recordset ----

const db::Fields& Recordset::Fields() const
{
    return live(d).fields;
}
bool Recordset::IsBOF() const
{
    return live(d).bof;
}
bool Recordset::IsEOF() const
{
    return live(d).eof;
}
long Recordset::RecordCount() const
{
    return live(d).rows->liveCount;
}

long Recordset::AbsolutePosition() const
{
    const RecordsetCore& c = live(d);
    if (!hasCurrent(c)) return -1;
    if (c.rows->deletedCount == 0) return c.pos;
    // Deleted rows do not count: with rows 0 to 4, row 1 deleted and the cursor on row 3, rows 0
    // and 2 lie before it and the answer is 2.
    long n = 0;
    for (long i = 0; i < c.pos; ++i)
        n += !c.rows->deleted[size_t(i)];
    return n;
}

void Recordset::SetAbsolutePosition(long position)
{
    RecordsetCore& c = live(d);
    if (position < 0 || position >= c.rows->liveCount)
        RaiseDao(daoerr::InvalidArgument, srcRecordset);
    long row = -1;
    // Walks the live rows until the wanted one is reached. With row 1 deleted, position 2 passes
    // rows 0 and 2 and stops at row 3. The range check above guarantees that enough live rows
    // exist.
    for (long n = -1; n < position;) {
        row = nextLive(*c.rows, row);
        ++n;
    }
    setCurrent(c, row);
    notify(*d, Recordset::Change::Moved);
}

void Recordset::MoveFirst()
{
    RecordsetCore& c = live(d);
    if (c.rows->liveCount == 0) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    // Row 0 itself may be deleted, so the first live row is searched from before the start.
    setCurrent(c, nextLive(*c.rows, -1));
    notify(*d, Recordset::Change::Moved);
}

void Recordset::MoveLast()
{
    RecordsetCore& c = live(d);
    if (c.rows->liveCount == 0) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    setCurrent(c, prevLive(*c.rows, c.rows->rowCount()));
    notify(*d, Recordset::Change::Moved);
}

void Recordset::MoveNext()
{
    RecordsetCore& c = live(d);
    if (c.eof) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    const long row = c.pos + 1; // the fast case: the next row is live
    setCurrent(c, row < c.rows->rowCount() && !c.rows->deleted[size_t(row)]
                      ? row
                      : nextLive(*c.rows, c.pos));
    notify(*d, Recordset::Change::Moved);
}

void Recordset::MovePrevious()
{
    RecordsetCore& c = live(d);
    if (c.bof) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    // From EOF the position is the row count, so this goes to the last live row. From the first
    // live row it gives -1 and sets BOF without an error.
    setCurrent(c, prevLive(*c.rows, c.pos));
    notify(*d, Recordset::Change::Moved);
}

void Recordset::Move(long rows)
{
    RecordsetCore& c = live(d);
    requireCurrent(c);
    long row = c.pos;
    // Move 0 reads the current record anew from its table, so that what
    // another handle or workstation wrote since shows and an Edit starts
    // from it.
    if (rows == 0 && c.rows->updatable) {
        reloadRow(*c.rows, row);
        ++c.rows->generation;
    }
    // One live row per step. A move too far stops at the end, or at -1 going back, and leaves EOF
    // or BOF set instead of raising.
    for (long i = 0; i < rows && row < c.rows->rowCount(); ++i)
        row = nextLive(*c.rows, row);
    for (long i = 0; i > rows && row >= 0; --i)
        row = prevLive(*c.rows, row);
    setCurrent(c, row);
    notify(*d, Recordset::Change::Moved);
}

void Recordset::AddNew()
{
    RecordsetCore& c = live(d);
    if (!c.rows->updatable) RaiseDao(daoerr::ReadOnly, srcRecordset);
    cancelEdit(c);
    // A new record starts with nulls and no marks. The cursor's position is kept, so CancelUpdate
    // returns to the same record.
    c.buffer.assign(c.rows->columns.size(), Variant::Null());
    c.dirty.assign(c.rows->columns.size(), 0);
    c.editMode = dbEditAdd;
}

void Recordset::Edit()
{
    RecordsetCore& c = live(d);
    if (!c.rows->updatable) RaiseDao(daoerr::ReadOnly, srcRecordset);
    requireCurrent(c);
    cancelEdit(c);
    const size_t n = c.rows->columns.size();
    c.buffer.resize(n);
    // Copies the row as the recordset holds it, not as the table holds it now; Move 0 beforehand
    // brings it up to date.
    for (size_t i = 0; i < n; ++i)
        c.buffer[i] = c.rows->cell(c.pos, int(i));
    // The untouched copy is what Update compares with the table to notice someone else's change.
    c.original = c.buffer;
    c.dirty.assign(n, 0);
    c.editMode = dbEditInProgress;
}

void Recordset::Update()
{
    RecordsetCore& c = live(d);
    if (c.editMode == dbEditNone) RaiseDao(daoerr::UpdateWithoutEdit, srcRecordset);
    RowSet& rs = *c.rows;
    Connection& conn = *rs.conn;
    if (!conn.isOpen()) RaiseDao(daoerr::ObjectInvalid, srcRecordset);
    QStringList names;
    std::vector<size_t> cols;
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        // Only assigned fields go into the SQL: untouched ones get the table's defaults in an
        // insert and keep their stored values in an update.
        if (!c.dirty[i]) continue;
        names << QuoteName(rs.columns[i].sourceField);
        cols.push_back(i);
    }
    if (c.editMode == dbEditAdd) {
        QString sql;
        if (cols.empty()) {
            // SQL allows no empty column list, so a record without assigned fields takes this
            // form.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified(rs));
        } else {
            QStringList marks;
            // Placeholders count from 1 in the order of the names: with A and C assigned, the text
            // is INSERT INTO T(A,C) VALUES(?1,?2), bound from the buffer columns in cols.
            for (size_t k = 0; k < cols.size(); ++k)
                marks << QStringLiteral("?%1").arg(k + 1);
            sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                      .arg(qualified(rs), names.join(u','), marks.join(u','));
        }
        {
            Statement st = conn.prepare(sql);
            for (size_t k = 0; k < cols.size(); ++k)
                st.bind(int(k) + 1, c.buffer[cols[k]]);
            st.step();
        }
        const long row = rs.rowCount();
        // Read straight after the insert, before another insert on this connection can replace it.
        // The row id goes in at the same index as the new row.
        rs.rowIds.push_back(sqlite3_last_insert_rowid(conn.handle()));
        for (size_t i = 0; i < rs.columns.size(); ++i)
            rs.cells.push_back(c.buffer[i]);
        rs.deleted.push_back(0);
        ++rs.liveCount;
        // Brings in what the table itself supplied, such as defaults and the autonumber, where the
        // buffer holds nulls. The row must already be appended, since its row id and cells are
        // used by index.
        reloadRow(rs, row);
        c.lastModified = row;
    } else {
        // An Edit with no field assigned runs no SQL, but still counts as an update: lastModified
        // is set and the watchers are told.
        if (!cols.empty()) {
            QStringList sets;
            // With A and C assigned this gives A=?1 and C=?2, and the row id becomes ?3 in the
            // WHERE clause.
            for (size_t k = 0; k < cols.size(); ++k)
                sets << QStringLiteral("%1=?%2").arg(names[int(k)]).arg(k + 1);
            const Variant rowId = Variant::Long(rs.rowIds[size_t(c.pos)]);
            // Optimistic locking: a field written here that another handle
            // or workstation changed since this cursor read it (its row as
            // it stood when Edit began) stops the save (3197)
            // instead of being laid over the change. The check and the write
            // are one write transaction, so of two racing saves the later one
            // sees the earlier.
            bool changed = false;
            conn.beginTransaction();
            try {
                {
                    Statement now = conn.prepare(
                        QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_=?1").arg(names.join(u','), qualified(rs)));
                    now.bind(1, rowId);
                    if (!now.step()) RaiseDao(daoerr::RecordDeleted, srcRecordset);
                    // Just the fields being saved are compared, so a change elsewhere in the row
                    // does not stop the save. If Qty was 5 at Edit and the table now says 7,
                    // saving Qty is refused.
                    for (size_t k = 0; k < cols.size() && !changed; ++k)
                        changed = !(now.value(int(k), rs.columns[cols[k]].type) == c.original[cols[k]]);
                }
                if (!changed) {
                    Statement st = conn.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?%3")
                                                    .arg(qualified(rs), sets.join(u','))
                                                    .arg(cols.size() + 1));
                    for (size_t k = 0; k < cols.size(); ++k)
                        st.bind(int(k) + 1, c.buffer[cols[k]]);
                    st.bind(int(cols.size()) + 1, rowId);
                    st.step();
                    if (sqlite3_changes(conn.handle()) == 0) RaiseDao(daoerr::RecordDeleted, srcRecordset);
                }
                // Reached with a detected change as well: nothing was written then, and the
                // transaction is ended before the error is raised below.
                conn.commitTransaction();
            } catch (...) {
                // A rollback that fails is swallowed, so that the caller gets the error that
                // caused it. The edit buffer is still there after the throw.
                try {
                    conn.rollbackTransaction();
                } catch (...) {
                }
                throw;
            }
            if (changed) {
                // The row as it stands now, so that the user sees the other's
                // change and a new Edit lands.
                reloadRow(rs, c.pos);
                ++rs.generation;
                // The edit stays open with its old copy, so another Update would be refused again;
                // a new Edit takes the refreshed row.
                RaiseDao(daoerr::DataChanged, srcRecordset);
            }
            // The saved values go into the row first, so it shows them even if the row can no
            // longer be read back; the reload then puts in what the table really stored.
            for (size_t i : cols)
                rs.cell(c.pos, int(i)) = c.buffer[i];
            reloadRow(rs, c.pos);
        }
        c.lastModified = c.pos;
    }
    ++rs.generation;
    // Cleared before the watchers are told, so that they read the stored row and not the buffer.
    cancelEdit(c);
    notify(*d, Recordset::Change::Written);
}

void Recordset::CancelUpdate()
{
    RecordsetCore& c = live(d);
    if (c.editMode == dbEditNone) RaiseDao(daoerr::UpdateWithoutEdit, srcRecordset);
    cancelEdit(c);
}

void Recordset::Delete()
{
    RecordsetCore& c = live(d);
    if (!c.rows->updatable) RaiseDao(daoerr::ReadOnly, srcRecordset);
    requireCurrent(c);
    cancelEdit(c);
    RowSet& rs = *c.rows;
    Statement st =
        rs.conn->prepare(QStringLiteral("DELETE FROM %1 WHERE _rowid_=?1").arg(qualified(rs)));
    st.bind(1, Variant::Long(rs.rowIds[size_t(c.pos)]));
    st.step();
    // Deleted meanwhile through another handle or by another workstation:
    // Jet's answer, not a silent success.
    const bool gone = sqlite3_changes(rs.conn->handle()) == 0;
    // The row is marked in both cases, as it no longer exists in the table either way. It keeps
    // its index, so other rows' bookmarks hold, and the cursor stays on it until moved.
    rs.deleted[size_t(c.pos)] = 1;
    --rs.liveCount;
    ++rs.deletedCount;
    ++rs.generation;
    notify(*d, Recordset::Change::Written);
    if (gone) RaiseDao(daoerr::RecordDeleted, srcRecordset);
}

int Recordset::EditMode() const
{
    return live(d).editMode;
}
bool Recordset::Updatable() const
{
    return live(d).rows->updatable;
}

QByteArray Recordset::Bookmark() const
{
    const RecordsetCore& c = live(d);
    requireCurrent(c);
    return bookmarkOf(*c.rows, c.pos);
}

void Recordset::SetBookmark(const QByteArray& bookmark)
{
    RecordsetCore& c = live(d);
    // The size is tested first, since the reads need eight bytes. The id refuses bookmarks of
    // another row set, including those from before a Requery; clones share the row set and accept
    // each other's.
    if (bookmark.size() != 8 || qFromLittleEndian<quint32>(bookmark.constData()) != c.rows->id)
        RaiseDao(daoerr::InvalidBookmark, srcRecordset);
    const long row = long(qFromLittleEndian<quint32>(bookmark.constData() + 4));
    if (row < 0 || row >= c.rows->rowCount()) RaiseDao(daoerr::InvalidBookmark, srcRecordset);
    if (c.rows->deleted[size_t(row)]) RaiseDao(daoerr::RecordDeleted, srcRecordset);
    setCurrent(c, row);
    notify(*d, Recordset::Change::Moved);
}

QByteArray Recordset::LastModified() const
{
    const RecordsetCore& c = live(d);
    if (c.lastModified < 0) RaiseDao(daoerr::NoCurrentRecord, srcRecordset);
    return bookmarkOf(*c.rows, c.lastModified);
}

QByteArray Recordset::BookmarkOfSameRow(const Recordset& other) const
{
    const RecordsetCore& c = live(d);
    const RecordsetCore& o = live(other.d);
    const RowSet& mine = *c.rows;
    const RowSet& theirs = *o.rows;
    // Row ids are comparable only within one table on one connection, so both recordsets must be
    // updatable and have the same base. Otherwise, or with no live current row in the other, the
    // answer is empty.
    if (!mine.updatable || !theirs.updatable || mine.conn != theirs.conn || !hasCurrent(o) ||
        theirs.deleted[size_t(o.pos)] || mine.baseSchema.compare(theirs.baseSchema, Qt::CaseInsensitive) != 0 ||
        mine.baseTable.compare(theirs.baseTable, Qt::CaseInsensitive) != 0)
        return {};
    const qint64 rowId = theirs.rowIds[size_t(o.pos)];
    // Looks through the live rows one by one, so the cost grows with the size of this recordset.
    for (long row = 0; row < mine.rowCount(); ++row)
        if (!mine.deleted[size_t(row)] && mine.rowIds[size_t(row)] == rowId) return bookmarkOf(mine, row);
    return {};
}

void Recordset::FindFirst(const QString& criteria)
{
    findRow(d, criteria, 0);
}
void Recordset::FindLast(const QString& criteria)
{
    findRow(d, criteria, 1);
}
void Recordset::FindNext(const QString& criteria)
{
    findRow(d, criteria, 2);
}
void Recordset::FindPrevious(const QString& criteria)
{
    findRow(d, criteria, 3);
}
bool Recordset::NoMatch() const
{
    return live(d).noMatch;
}

void Recordset::Requery()
{
    RecordsetCore& c = live(d);
    const RowSet& old = *c.rows;
    // A new row set is loaded instead of refilling the old one, because clones may share that one
    // and keep their rows and positions.
    auto rs = std::make_shared<RowSet>();
    rs->conn = old.conn;
    rs->source = old.source;
    rs->sql = old.sql;
    rs->before = old.before;
    rs->type = old.type;
    rs->options = old.options;
    rs->params = old.params;
    rs->baseSchema = old.baseSchema;
    rs->baseTable = old.baseTable;
    rs->updatable = old.updatable;
    // The new id makes bookmarks taken before the Requery invalid, as the same index may now be
    // another record.
    rs->id = g_rowSetIds++;
    rs->fill = old.fill;
    if (!rs->conn->isOpen()) RaiseDao(daoerr::ObjectInvalid, srcRecordset);
    // Some row sets bring their own way to load, such as queries whose rows were gathered while
    // planning; the others run their stored SQL again.
    if (rs->fill)
        rs->fill(*rs);
    else
        load(*rs);
    // Replaced only after the load has succeeded, so an error above leaves the cursor with its old
    // rows.
    c.rows = rs;
    for (const Field& f : c.fields)
        f.data()->owner = nullptr;
    c.bindFields();
    c.lastModified = -1;
    c.noMatch = false;
    setCurrent(c, rs->liveCount ? nextLive(*rs, -1) : -1);
    notify(*d, Recordset::Change::Requeried);
}

Recordset Recordset::Clone() const
{
    const RecordsetCore& c = live(d);
    // The clone shares the row set, so a record written or deleted through one shows in the other,
    // while position, edit and watchers are its own.
    auto core = makeCore(c.db.lock(), c.rows);
    core->pos = -1; // no current record until the clone is moved
    core->bof = core->eof = c.rows->liveCount == 0;
    return Recordset(core);
}

void Recordset::Close()
{
    live(d).close();
    // The core outlives its closing, as this handle still holds it, and notify needs just the
    // watcher list, which close leaves alone.
    notify(*d, Recordset::Change::Closed);
}

QString Recordset::Name() const
{
    return live(d).rows->source;
}
int Recordset::Type() const
{
    return live(d).rows->type;
}

std::vector<std::vector<Variant>> Recordset::GetRows(long count)
{
    RecordsetCore& c = live(d);
    const RowSet& rs = *c.rows;
    // The result is ordered by field first: out[2][0] is the third field of the first row read.
    std::vector<std::vector<Variant>> out(rs.columns.size());
    if (!hasCurrent(c)) return out;
    long row = c.pos;
    if (rs.deleted[size_t(row)]) row = nextLive(rs, row);
    for (long n = 0; n < count && row < rs.rowCount(); ++n) {
        for (size_t i = 0; i < rs.columns.size(); ++i)
            out[i].push_back(rs.cell(row, int(i)));
        row = nextLive(rs, row);
    }
    // The cursor ends on the row after the last one read, so the next call goes on from there;
    // when the rows run out this sets EOF.
    setCurrent(c, row);
    notify(c, Recordset::Change::Moved);
    return out;
}

const Variant* Recordset::PeekValue(long position, int field) const
{
    if (!d || d->closed) return nullptr;
    const RowSet& rs = *d->rows;
    // Answers null instead of raising, and ignores the cursor and any edit in progress. With
    // deleted rows a position is no longer the row index, so the quick look-up is declined.
    if (rs.deletedCount != 0 || position < 0 || position >= rs.rowCount() || field < 0 ||
        size_t(field) >= rs.columns.size())
        return nullptr;
    return &rs.cell(position, field);
}

int Recordset::Watch(Watcher watcher) const
{
    RecordsetCore& c = live(d);
    // Numbers are handed out in rising order and not reused after an Unwatch, so an old number
    // cannot remove a newer watcher.
    const int id = c.nextWatcher++;
    c.watchers.emplace_back(id, std::move(watcher));
    return id;
}

void Recordset::Unwatch(int id) const
{
    if (!d) return;
    std::erase_if(d->watchers, [id](const auto& w) { return w.first == id; });
}

void Recordset::SetWatchersMuted(bool muted) const
{
    if (d) d->watchersMuted = muted;
}

} // namespace kalvor::db
