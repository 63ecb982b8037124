// Jet links: the virtual-table module "kalvor_jet" that shows a table of
// another database file of the layer, and the driver that makes such tables
// for TableDefs.
//
// The driver writes, when a link is appended or refreshed:
//
//   CREATE VIRTUAL TABLE "Harta" USING kalvor_jet(
//       ';DATABASE=\\server\KALVOR\ZIV\Harta.mdb;PWD=...',  -- the link's connect string
//       'Harta',                                             -- the table in that file
//       'ID<TAB>INTEGER<LF>Denumire<TAB>TEXT(50) COLLATE NOCASE...'  -- its columns then
//   );
//
// The other file opens as the engine opens any database (shared, its lock file
// taken, its password checked) at the link's first use, once per connection
// and file however many links read it, and stays open while the links are in
// use. A trailing "\" after the file name is ignored. Why a virtual table and
// not ATTACH: a link must outlast the connection, a file's password must be
// checked, and SQLite attaches at most ten files.
//
// Reading: the constraints of a statement go to the other file's SQL, where
// its indexes serve them, and only the columns it reads are read there.
// Writing: each row of an INSERT, UPDATE or DELETE is one statement on the
// other file; a write transaction of this database opens one on the other
// file, committed just before this one commits (the two commits are not
// atomic together). Without dbFailOnError, rows the other file refuses are
// skipped, as in a local table.
#include "platform/db/impl.h"
#include "platform/db/linkvtab.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/vberror.h"

#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kalvor::db
{
namespace
{

constexpr const char* kModule = "kalvor_jet";
constexpr const char* srcLink = "DAO.TableDef";

// ---- The other file ----

// The database file a Jet link names; "DATABASE=" may end with a separator.
QString linkedFile(const QString& connect)
{
    QString file = ConnectValue(connect, "DATABASE").trimmed();
    while (file.endsWith(u'\\') || file.endsWith(u'/'))
        file.chop(1);
    return file;
}

QString passwordConnect(const QString& connect)
{
    const QString pwd = ConnectValue(connect, "PWD");
    return pwd.isEmpty() ? QString() : QStringLiteral(";PWD=") + pwd;
}

// One open file shared by the links of one connection, with the transaction
// the links' writes run in.
struct SourceFile {
    std::shared_ptr<Connection> conn;
    int writers = 0; // tables of this file in the current write transaction

    void begin()
    {
        if (writers++ == 0) conn->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void commit()
    {
        if (writers > 0) {
            writers = 0;
            conn->exec(QStringLiteral("COMMIT"));
        }
    }
    void rollback()
    {
        if (writers > 0) {
            writers = 0;
            conn->exec(QStringLiteral("ROLLBACK"));
        }
    }
};

std::shared_ptr<SourceFile> openSource(sqlite3* host, const QString& connect)
{
    static std::mutex mutex;
    static std::map<std::pair<sqlite3*, QString>, std::weak_ptr<SourceFile>> open;
    const bool readOnly = sqlite3_db_readonly(host, "main") == 1;
    Connection::Options o =
        CheckedFileOptions(linkedFile(connect), false, readOnly, passwordConnect(connect));
    std::lock_guard lock(mutex);
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = open[{host, o.path}];
    if (auto existing = slot.lock()) return existing;
    auto source = std::make_shared<SourceFile>();
    source->conn = Connection::open(o);
    // The link names the source's columns in double quotes: one the source no
    // longer has must be an error, not its name read back as a text.
    sqlite3_db_config(source->conn->handle(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(source->conn->handle(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    slot = source;
    return source;
}

const char* operatorText(int op)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return "=";
    case SQLITE_INDEX_CONSTRAINT_GT:
        return ">";
    case SQLITE_INDEX_CONSTRAINT_GE:
        return ">=";
    case SQLITE_INDEX_CONSTRAINT_LT:
        return "<";
    case SQLITE_INDEX_CONSTRAINT_LE:
        return "<=";
    default:
        return nullptr;
    }
}

// ---- The table and its cursor ----

struct JetTable {
    sqlite3_vtab base;                // first: what SQLite sees
    sqlite3* host = nullptr;          // the connection the link lives in
    QString connect, source;          // the link's connect string and source table
    std::vector<LinkColumn> columns;  // the declared columns
    std::shared_ptr<SourceFile> file; // opened at first use
    bool shaped = false;              // the facts below are read
    QSet<QString> indexed;            // columns that lead an index (lower case), "" the row id
    double rows = 1e5;                // about how many rows the table holds
    bool writing = false;             // in the current write transaction

    SourceFile& source_()
    {
        if (!file) file = openSource(host, connect);
        return *file;
    }

    // The row estimate and the indexed columns, for planning.
    void shape()
    {
        if (shaped) return;
        Connection& c = *source_().conn;
        shaped = true;
        indexed.insert(QString());
        {
            Statement st =
                c.prepare(QStringLiteral("SELECT max(_rowid_) FROM ") + QuoteName(source));
            if (st.step() && !st.value(0).isNull())
                rows = std::max(1.0, double(st.value(0, dbDouble).doubleValue()));
        }
        std::vector<QString> indexes;
        {
            Statement st =
                c.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(QuoteName(source)));
            while (st.step())
                indexes.push_back(st.value(1, dbText).stringValue());
        }
        for (const QString& idx : indexes) {
            Statement st = c.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(QuoteName(idx)));
            if (st.step()) indexed.insert(st.value(2, dbText).stringValue().toLower());
        }
        Statement st = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(source)));
        while (st.step())
            if (st.value(5, dbLong).intValue() == 1 &&
                st.value(2, dbText).stringValue().compare(u"INTEGER", Qt::CaseInsensitive) == 0)
                indexed.insert(st.value(1, dbText).stringValue().toLower());
    }

    bool isIndexed(int column) const
    {
        return indexed.contains(column < 0 ? QString() : columns[size_t(column)].name.toLower());
    }

    bool isNocase(int column) const
    {
        return columns[size_t(column)].declared.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive);
    }

    QString columnName(int column) const
    {
        return column < 0 ? QStringLiteral("_rowid_") : QuoteName(columns[size_t(column)].name);
    }
};

struct JetCursor {
    sqlite3_vtab_cursor base;      // first: what SQLite sees
    std::optional<Statement> rows; // the other file's rows
    std::vector<int> at;           // by declared column, its place in rows (-1: not read)
    bool eof = true;

    JetTable* table() const { return reinterpret_cast<JetTable*>(base.pVtab); }
    void advance() { eof = !rows || !rows->step(); }
};

// ---- Methods, in the order SQLite calls them ----

// xCreate and xConnect: declare the stored columns; the file opens at first use.
int jetConnect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out,
               char** err)
{
    if (argc < 6) {
        *err = sqlite3_mprintf("kalvor_jet: connect string, table and columns expected");
        return SQLITE_ERROR;
    }
    auto table = std::make_unique<JetTable>();
    std::memset(&table->base, 0, sizeof table->base);
    table->host = db;
    table->connect = LinkArgument(argv[3]);
    table->source = LinkArgument(argv[4]);
    table->columns = DecodeLinkColumns(LinkArgument(argv[5]));
    const int rc = sqlite3_declare_vtab(db, DeclareLinkColumns(table->columns).constData());
    if (rc != SQLITE_OK) return rc;
    // It writes another file: no trigger or view stored in a database may reach it.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    // OR IGNORE reaches xUpdate, so refused rows can be skipped as in a local table.
    sqlite3_vtab_config(db, SQLITE_VTAB_CONSTRAINT_SUPPORT, 1);
    *out = &table.release()->base;
    return SQLITE_OK;
}

// xBestIndex: every comparison goes to the other file; a row id or a column
// that leads an index there is cheap, any other column scans there.
int jetBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    auto* t = reinterpret_cast<JetTable*>(vtab);
    try {
        t->shape();
    } catch (const VbError&) {
        // unreachable now: plan with the defaults; the scan reports the error
    }
    // The columns the statement reads, first: the other file reads only
    // those (an index may then hold them all).
    QByteArray plan = QByteArray::number(quint64(info->colUsed), 16) + '#';
    int args = 0;
    double cost = t->rows, rows = t->rows;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || !operatorText(c.op)) continue;
        if (c.iColumn >= 0) {
            // Only as the column compares in the other file.
            const bool nocase = t->isNocase(c.iColumn);
            if (qstricmp(sqlite3_vtab_collation(info, i), nocase ? "NOCASE" : "BINARY") != 0)
                continue;
        }
        info->aConstraintUsage[i].argvIndex = ++args;
        plan += QByteArray::number(c.iColumn) + ':' + QByteArray::number(c.op) + ';';
        const bool eq = c.op == SQLITE_INDEX_CONSTRAINT_EQ;
        if (t->isIndexed(c.iColumn)) {
            cost = std::min(cost, eq ? 1 + std::log2(t->rows) : t->rows / 4);
            rows = std::min(rows, eq ? (c.iColumn < 0 ? 1.0 : 10.0) : t->rows / 4);
        } else {
            rows = std::min(rows, eq ? t->rows / 10 : t->rows / 4);
        }
        if (c.iColumn < 0 && eq) info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    }
    // The order goes to the other file too, where an index may give it
    // without a sort, and the rows need not be sorted again here. SQLite
    // offers only plain columns compared by their own collation.
    if (info->nOrderBy > 0) {
        plan += '|';
        for (int i = 0; i < info->nOrderBy; ++i)
            plan += QByteArray::number(info->aOrderBy[i].iColumn) +
                    (info->aOrderBy[i].desc ? ":d;" : ":a;");
        info->orderByConsumed = 1;
    }
    info->idxStr = sqlite3_mprintf("%s", plan.constData());
    info->needToFreeIdxStr = 1;
    info->estimatedCost = cost;
    info->estimatedRows = std::max<sqlite3_int64>(1, sqlite3_int64(rows));
    return SQLITE_OK;
}

// xDisconnect and xDestroy: the other file closes with its last link.
int jetDisconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<JetTable*>(vtab);
    return SQLITE_OK;
}

// xOpen
int jetOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* cur = new JetCursor();
    std::memset(&cur->base, 0, sizeof cur->base);
    *out = &cur->base;
    return SQLITE_OK;
}

// xClose
int jetClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<JetCursor*>(cursor);
    return SQLITE_OK;
}

// xFilter: one SELECT on the other file with the planned comparisons.
int jetFilter(sqlite3_vtab_cursor* cursor, int, const char* idxStr, int argc, sqlite3_value** argv)
{
    auto* cur = reinterpret_cast<JetCursor*>(cursor);
    JetTable* t = cur->table();
    cur->rows.reset();
    cur->eof = true;
    return Guarded(&t->base, [&] {
        QByteArray planned(idxStr ? idxStr : "");
        const qsizetype hash = planned.indexOf('#');
        // The last bit stands for every column from the 64th on.
        const quint64 used = hash < 0 ? ~quint64(0) : planned.left(hash).toULongLong(nullptr, 16);
        planned.remove(0, hash + 1);
        QString sql = QStringLiteral("SELECT _rowid_");
        cur->at.assign(t->columns.size(), -1);
        int place = 1;
        for (size_t i = 0; i < t->columns.size(); ++i) {
            if (!(used & (quint64(1) << std::min<size_t>(i, 63)))) continue;
            sql += QStringLiteral(", ") + QuoteName(t->columns[i].name);
            cur->at[i] = place++;
        }
        sql += QStringLiteral(" FROM ") + QuoteName(t->source);
        const qsizetype bar = planned.indexOf('|');
        QStringList where;
        int arg = 0;
        for (const QByteArray& item : planned.left(bar < 0 ? planned.size() : bar).split(';')) {
            if (item.isEmpty() || arg >= argc) continue;
            const int column = item.left(item.indexOf(':')).toInt();
            const int op = item.mid(item.indexOf(':') + 1).toInt();
            where << QStringLiteral("%1 %2 ?%3")
                         .arg(t->columnName(column), QLatin1String(operatorText(op)))
                         .arg(++arg);
        }
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (bar >= 0) {
            QStringList order;
            for (const QByteArray& item : planned.mid(bar + 1).split(';')) {
                if (item.isEmpty()) continue;
                const int column = item.left(item.indexOf(':')).toInt();
                QString term = t->columnName(column);
                // As the column compares here, whatever the other file declares now.
                if (column >= 0)
                    term += t->isNocase(column) ? QStringLiteral(" COLLATE NOCASE")
                                                : QStringLiteral(" COLLATE BINARY");
                if (item.endsWith('d')) term += QStringLiteral(" DESC");
                order << term;
            }
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        }
        cur->rows.emplace(t->source_().conn->prepare(sql));
        for (int i = 0; i < arg; ++i)
            sqlite3_bind_value(cur->rows->get(), i + 1, argv[i]);
        cur->advance();
        return SQLITE_OK;
    });
}

// xNext
int jetNext(sqlite3_vtab_cursor* cursor)
{
    auto* cur = reinterpret_cast<JetCursor*>(cursor);
    return Guarded(&cur->table()->base, [&] {
        cur->advance();
        return SQLITE_OK;
    });
}

// xEof
int jetEof(sqlite3_vtab_cursor* cursor)
{
    return reinterpret_cast<JetCursor*>(cursor)->eof;
}

// xColumn: the other file's value as it stands.
int jetColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column)
{
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;
    auto* cur = reinterpret_cast<JetCursor*>(cursor);
    const int k = column >= 0 && size_t(column) < cur->at.size() ? cur->at[size_t(column)] : -1;
    if (k < 0) {
        sqlite3_result_null(ctx); // a column the statement does not read
        return SQLITE_OK;
    }
    sqlite3_stmt* s = cur->rows->get();
    // By type rather than as a value: a text or bytes copied into the
    // result reuses the buffer of the row before, where a value copied whole
    // takes a new one each time.
    switch (sqlite3_column_type(s, k)) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_column_int64(s, k));
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_column_double(s, k));
        break;
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, k));
        const int n = sqlite3_column_bytes(s, k);
        // Given as ending at its nul, the copy keeps the nul, and a reader
        // of the row need not add one (and grow the buffer for it).
        sqlite3_result_text(ctx, text, std::memchr(text, 0, size_t(n)) ? n : -1, SQLITE_TRANSIENT);
        break;
    }
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(s, k);
        const int n = sqlite3_column_bytes(s, k);
        if (n == 0)
            sqlite3_result_zeroblob(ctx, 0);
        else
            sqlite3_result_blob(ctx, bytes, n, SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

// xRowid: the row id in the other file.
int jetRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = sqlite3_column_int64(reinterpret_cast<JetCursor*>(cursor)->rows->get(), 0);
    return SQLITE_OK;
}

// xUpdate: one statement on the other file per row.
int jetUpdate(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
{
    auto* t = reinterpret_cast<JetTable*>(vtab);
    return Guarded(vtab, [&] {
        Connection& c = *t->source_().conn;
        const QString table = QuoteName(t->source);
        const QString orIgnore = sqlite3_vtab_on_conflict(t->host) == SQLITE_IGNORE
                                     ? QStringLiteral(" OR IGNORE")
                                     : QString();
        std::vector<sqlite3_value*> values;
        QString sql;
        if (argc == 1) {
            sql = QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?1").arg(table);
            values.push_back(argv[0]);
        } else if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            // Columns left Null take the other table's defaults.
            QStringList names, marks;
            if (sqlite3_value_type(argv[1]) != SQLITE_NULL) {
                names << QStringLiteral("_rowid_");
                values.push_back(argv[1]);
            }
            for (int i = 2; i < argc; ++i) {
                if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
                names << QuoteName(t->columns[size_t(i - 2)].name);
                values.push_back(argv[i]);
            }
            for (size_t i = 1; i <= values.size(); ++i)
                marks << QStringLiteral("?%1").arg(i);
            sql = names.isEmpty()
                      ? QStringLiteral("INSERT%1 INTO %2 DEFAULT VALUES").arg(orIgnore, table)
                      : QStringLiteral("INSERT%1 INTO %2(%3) VALUES(%4)")
                            .arg(orIgnore, table, names.join(u','), marks.join(u','));
        } else {
            QStringList sets;
            if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])) {
                values.push_back(argv[1]);
                sets << QStringLiteral("_rowid_ = ?%1").arg(values.size());
            }
            for (int i = 2; i < argc; ++i) {
                if (sqlite3_value_nochange(argv[i])) continue;
                values.push_back(argv[i]);
                sets << QStringLiteral("%1 = ?%2")
                            .arg(QuoteName(t->columns[size_t(i - 2)].name))
                            .arg(values.size());
            }
            if (sets.isEmpty()) return SQLITE_OK;
            values.push_back(argv[0]);
            sql = QStringLiteral("UPDATE%1 %2 SET %3 WHERE _rowid_ = ?%4")
                      .arg(orIgnore, table, sets.join(QStringLiteral(", ")))
                      .arg(values.size());
        }
        Statement st = c.prepare(sql);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(st.get(), int(i) + 1, values[i]);
        while (st.step()) {
        }
        if (argc > 1) *rowid = sqlite3_last_insert_rowid(c.handle());
        return SQLITE_OK;
    });
}

// xBegin: this database starts writing the link: so does the other file.
int jetBegin(sqlite3_vtab* vtab)
{
    auto* t = reinterpret_cast<JetTable*>(vtab);
    return Guarded(vtab, [&] {
        t->source_().begin();
        return SQLITE_OK;
    });
}

// xSync: the other file commits first; a failure there stops this commit.
int jetSync(sqlite3_vtab* vtab)
{
    auto* t = reinterpret_cast<JetTable*>(vtab);
    return Guarded(vtab, [&] {
        if (t->file) t->file->commit();
        return SQLITE_OK;
    });
}

// xCommit: done in xSync.
int jetCommit(sqlite3_vtab*)
{
    return SQLITE_OK;
}

// xRollback
int jetRollback(sqlite3_vtab* vtab)
{
    auto* t = reinterpret_cast<JetTable*>(vtab);
    return Guarded(vtab, [&] {
        if (t->file) t->file->rollback();
        return SQLITE_OK;
    });
}

sqlite3_module jetModule = {
    /* iVersion    */ 0,
    /* xCreate     */ jetConnect,
    /* xConnect    */ jetConnect,
    /* xBestIndex  */ jetBestIndex,
    /* xDisconnect */ jetDisconnect,
    /* xDestroy    */ jetDisconnect,
    /* xOpen       */ jetOpen,
    /* xClose      */ jetClose,
    /* xFilter     */ jetFilter,
    /* xNext       */ jetNext,
    /* xEof        */ jetEof,
    /* xColumn     */ jetColumn,
    /* xRowid      */ jetRowid,
    /* xUpdate     */ jetUpdate,
    /* xBegin      */ jetBegin,
    /* xSync       */ jetSync,
    /* xCommit     */ jetCommit,
    /* xRollback   */ jetRollback,
    /* xFindMethod */ nullptr,
    /* xRename     */ nullptr,
    /* xSavepoint  */ nullptr,
    /* xRelease    */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

// ---- The driver ----

class JetLinkDriver : public LinkDriver
{
public:
    bool accepts(const QString& connect) const override
    {
        // ";DATABASE=..." or a Jet kind; "DATABASE=..." alone names no kind the
        // engine knows (its kind is the whole first part).
        const QString kind = ConnectKind(connect);
        const bool jet = connect.trimmed().startsWith(u';') ||
                         kind.startsWith(u"Access", Qt::CaseInsensitive) ||
                         kind.startsWith(u"Jet", Qt::CaseInsensitive) ||
                         kind.startsWith(u"MS Access", Qt::CaseInsensitive);
        return jet && !ConnectValue(connect, "DATABASE").trimmed().isEmpty();
    }

    // Opens the file (its password checked) and stores the table's columns.
    void attach(Connection& connection, const LinkDef& link) override
    {
        const auto source = Connection::open(CheckedFileOptions(
            linkedFile(link.connect), false, true, passwordConnect(link.connect)));
        if (!source->sqlObjectExists(link.sourceTableName))
            RaiseDao(daoerr::ObjectNotFound,
                     DaoErrorText(daoerr::ObjectNotFound, link.sourceTableName), srcLink);
        std::vector<LinkColumn> columns = TableColumns(*source, link.sourceTableName);
        source->close();
        connection.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING %2(%3, %4, %5)")
                            .arg(QuoteName(link.name), QLatin1String(kModule),
                                 SqlLiteral(Variant(link.connect)),
                                 SqlLiteral(Variant(link.sourceTableName)),
                                 SqlLiteral(Variant(EncodeLinkColumns(columns)))));
    }

    void detach(Connection& connection, const LinkDef& link) override
    {
        connection.exec(QStringLiteral("DROP TABLE ") + QuoteName(link.name));
    }
};

} // namespace

std::shared_ptr<LinkDriver> NewJetLinkDriver()
{
    return std::make_shared<JetLinkDriver>();
}

void RegisterJetLinkModule(Connection& connection)
{
    sqlite3_create_module_v2(connection.handle(), kModule, &jetModule, nullptr, nullptr);
}

} // namespace kalvor::db
