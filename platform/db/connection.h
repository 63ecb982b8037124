// One SQLite connection under an open Jet database. Modules use Database;
// this is the level of the SQL dialect, the link drivers and the
// transaction guard: the raw handle, cached prepared statements, the
// catalogue tables, and the mapping of SQLite's failures to the engine's
// error numbers and texts. A connection serves one thread at a time.
#pragma once

#include "platform/db/engine.h"
#include "platform/db/lockfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kalvor::db
{

class Connection;
struct RowSet;

// A prepared statement borrowed from the connection's cache; reset and
// given back when it goes out of scope.
class Statement
{
public:
    Statement(Connection* conn, sqlite3_stmt* stmt, QString sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return m_stmt; }
    const QString& sql() const { return m_sql; }
    void bind(int index, const Variant& value);
    // Binds by name ("cod", ":cod", "@cod"); names the statement does not use
    // are passed over. Every parameter of the statement must get a value,
    // else 3061 with the number missing. With names, ?1, ?2 ... stand for
    // names[0], names[1] ... (letter case ignored).
    void bind(const Params& params, const QStringList& names = {});
    // True while it gives a row; a failure raises the engine's error.
    bool step();
    int columnCount() const;
    Variant value(int column, int daoType = 0) const;

private:
    Connection* m_conn;
    sqlite3_stmt* m_stmt;
    QString m_sql;
};

// What a caller's SQL text becomes on a connection: SQLite statements run in
// order, the last one giving the rows, and the names of their ?1, ?2 ...
// parameters (empty when the statements name their parameters themselves).
struct SqlPlan {
    std::vector<QString> statements;
    QStringList parameters;
    // Rows the planning itself wrote outside the database (SELECT ... INTO a
    // dBase table); they count in RecordsAffected.
    long rowsWritten = 0;
    // The groups of the rows were gathered while planning, into a temporary
    // table the last statement reads: the text is planned again to read them
    // anew (Requery).
    bool gathered = false;
    // When set, the statement (prepared, never run) whose columns' names,
    // types and sources the rows carry, in place of the last statement's.
    QString describe;
};

// The SQL the callers of a connection write, turned into SQLite's. A Jet
// database gets the Jet dialect (jetdialect.h); a connection without one runs
// the texts as they stand.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    // params: the values the caller binds, by name. Throws VbError.
    virtual SqlPlan plan(const QString& text, const Params& params) = 0;
};

struct SavedQuery {
    QString name, sql, connect;
    bool returnsRecords = true;
};

class Connection
{
public:
    struct Options {
        QString name; // the name the caller gave (a Windows path)
        QString path; // on this machine
        bool exclusive = false;
        bool readOnly = false;
        bool create = false;
        QString password;
        // The callers' SQL: Jet SQL on a Jet database, SQLite's own otherwise.
        enum class Syntax { Sqlite, Jet } syntax = Syntax::Sqlite;
    };
    // Opens (or creates) the file: the lock file, the password check, the
    // journal mode, the busy time-out and every connection set-up.
    static std::shared_ptr<Connection> open(const Options& options);
    // A private database in memory (no file, no lock) with every connection set-up.
    static std::shared_ptr<Connection> openMemory(const QString& name);
    // Closes every file connection still open, whoever holds it: a recordset
    // kept after its database was let go keeps its connection too.
    static void closeAllFiles();
    ~Connection();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    sqlite3* handle() const { return m_db; }
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    bool isExclusive() const { return m_exclusive; }
    bool usesWal() const { return m_wal; }

    // A caller's SQL text as SQLite statements: through the engine's
    // translator when one is set (DBEngine::SetSqlTranslator), else through
    // the connection's dialect. Errors are recorded in DBEngine::Errors.
    SqlPlan plan(const QString& text, const Params& params = {});
    SqlDialect* dialect() const { return m_dialect.get(); }
    // Replaces the dialect the connection's syntax gave it (none: as they stand).
    void setDialect(std::shared_ptr<SqlDialect> dialect) { m_dialect = std::move(dialect); }
    // The statements of an SQLite text, split at the top-level ";".
    static std::vector<QString> splitStatements(const QString& sql);
    // One statement, from the cache when it was prepared before.
    Statement prepare(const QString& sql);
    // The same, answering nothing instead of raising when SQLite refuses the text.
    std::optional<Statement> tryPrepare(const QString& sql);
    // Runs every statement of an SQLite text (not translated).
    void exec(const QString& sql);
    // Throws the engine's error for an SQLite result code; sql names the statement.
    [[noreturn]] void fail(int rc, const QString& sql = {}, const QString& source = {}) const;

    // Catalogue.
    void ensureCatalogue(const char* table);
    bool hasCatalogue(const char* table);
    std::vector<SavedQuery> savedQueries(); // by name
    std::optional<SavedQuery> savedQuery(const QString& name);
    std::vector<LinkDef> links(); // by name
    std::optional<LinkDef> link(const QString& name);
    // A table, view or virtual table SQLite knows under that name (any case).
    bool sqlObjectExists(const QString& name);
    // The name of a local table as spelled in the schema, empty when none.
    QString localTableName(const QString& name);

    // Transactions of the guard: depth 0 means none.
    int transactionDepth() const { return m_txDepth; }
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    // Recordsets searched with Find register here for the duration.
    int registerRowSet(RowSet* rows);
    void unregisterRowSet(int id);
    RowSet* rowSet(int id) const { return m_rowSets.value(id); }

    void releaseStatement(sqlite3_stmt* stmt, const QString& sql);

private:
    Connection() = default;
    std::optional<Statement> borrow(const QString& sql, bool raise);
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
        quint64 used = 0;
    };
    sqlite3* m_db = nullptr;
    QString m_name, m_path;
    bool m_readOnly = false, m_exclusive = false, m_wal = false;
    LockTicket m_lock;
    QHash<QString, Cached> m_cache;
    quint64 m_useCounter = 0;
    int m_txDepth = 0;
    QHash<int, RowSet*> m_rowSets;
    int m_nextRowSet = 1;
    QHash<QString, bool> m_catalogues;
    std::shared_ptr<SqlDialect> m_dialect;
};

} // namespace kalvor::db
