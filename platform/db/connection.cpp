// Opening a database file (lock file, password, journal mode), the statement
// cache, the catalogue tables and the mapping of SQLite's failures.
#include "platform/db/connection.h"

#include "platform/db/impl.h"
#include "platform/db/jetdialect.h"
#include "platform/db/linkvtab.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/textcollation.h"
#include "platform/sys/vberror.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <mutex>

#include <sqlite3.h>
#include <sys/vfs.h>

namespace kalvor::db
{
namespace
{

constexpr int kCacheSize = 64;

const char* catalogueDefinition(const char* table)
{
    const QLatin1String t(table);
    if (t == QLatin1String("MSysProperties"))
        return "CREATE TABLE IF NOT EXISTS MSysProperties("
               "Name TEXT PRIMARY KEY COLLATE NOCASE, Value)";
    if (t == QLatin1String("MSysQueryDefs"))
        return "CREATE TABLE IF NOT EXISTS MSysQueryDefs("
               "Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT, Connect TEXT, "
               "ReturnsRecords BIT NOT NULL DEFAULT -1)";
    if (t == QLatin1String("MSysRelations"))
        return "CREATE TABLE IF NOT EXISTS MSysRelations("
               "Name TEXT NOT NULL COLLATE NOCASE, TableName TEXT NOT NULL COLLATE NOCASE, "
               "ForeignTable TEXT NOT NULL COLLATE NOCASE, Attributes INTEGER NOT NULL DEFAULT 0, "
               "Position INTEGER NOT NULL, FieldName TEXT, ForeignName TEXT, "
               "PRIMARY KEY(Name, Position))";
    if (t == QLatin1String("MSysLinks"))
        return "CREATE TABLE IF NOT EXISTS MSysLinks("
               "Name TEXT PRIMARY KEY COLLATE NOCASE, Connect TEXT NOT NULL, "
               "SourceTableName TEXT, Attributes INTEGER NOT NULL DEFAULT 0)";
    return nullptr;
}

// Network file systems: no WAL there (its shared memory does not cross machines).
bool onNetworkFileSystem(const QString& folder)
{
    struct statfs fs {
    };
    if (statfs(QFile::encodeName(folder).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE (sshfs and the like)
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x564C:     // NCP
        return true;
    default:
        return false;
    }
}

// A connection that could not checkpoint (a read-only one) leaves the write-ahead
// log and its index beside the file even as its last user. A short read-write
// open folds the log back in; SQLite removes both when that connection closes
// as the file's only user, and leaves them while anyone else has it open.
void removeLeftoverLog(const QString& path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-wal")) &&
        !QFileInfo::exists(path + QStringLiteral("-shm")))
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_db_readonly(db, "main") == 0) {
        // The first read opens the log; the checkpoint empties it.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

QString hashPassword(const QString& password, const QByteArray& salt)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUtf8());
    return QStringLiteral("sha256:%1:%2")
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(h.result().toHex()));
}

bool passwordMatches(const QString& stored, const QString& given)
{
    const QStringList parts = stored.split(u':');
    if (parts.size() != 3) return false;
    return hashPassword(given, QByteArray::fromHex(parts[1].toLatin1())) == stored;
}

// The name after a fixed prefix of an SQLite message ("no such table: main.T").
QString messageArg(const QString& msg, const char* prefix)
{
    QString s = msg.mid(int(qstrlen(prefix))).trimmed();
    if (s.startsWith(u"main.")) s = s.mid(5);
    return s;
}

[[noreturn]] void raiseNumber(int number, const QString& arg, const QString& source)
{
    RaiseDao(number, DaoErrorText(number, arg), source);
}

// Indexes over NOCASE columns follow the collation's order. A file last
// written under SQLite's own NOCASE (ASCII letters only) may hold an index in
// an order ours does not agree with where texts hold other letters: rebuild
// those indexes once, and mark the file. A file that is busy or cannot be
// written keeps its mark missing and is settled at a later open.
void settleTextOrder(sqlite3* db)
{
    const QByteArray mark = QByteArray::number(kTextOrderVersion);
    sqlite3_stmt* st = nullptr;
    bool settled = false;
    if (sqlite3_prepare_v2(db, "SELECT Value FROM MSysProperties WHERE Name='TextOrder'", -1, &st,
                           nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW)
            settled = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == mark;
    }
    sqlite3_finalize(st);
    if (settled) return;
    // Never wait for another writer here: the open must not stall on it.
    sqlite3_busy_timeout(db, 0);
    if (sqlite3_exec(db, "SAVEPOINT kalvor_text_order", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_busy_timeout(db, DBEngine::BusyTimeout());
        return;
    }
    const QByteArray steps = QByteArray(catalogueDefinition("MSysProperties")) +
                             "; REINDEX NOCASE; INSERT OR REPLACE INTO MSysProperties(Name, Value) "
                             "VALUES('TextOrder', " + mark + ")";
    if (sqlite3_exec(db, steps.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK TO kalvor_text_order", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE kalvor_text_order", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, DBEngine::BusyTimeout());
}

} // namespace

// ---- Statement ----

Statement::Statement(Connection* conn, sqlite3_stmt* stmt, QString sql)
    : m_conn(conn), m_stmt(stmt), m_sql(std::move(sql))
{
}

Statement::Statement(Statement&& other) noexcept
    : m_conn(other.m_conn), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql))
{
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (m_stmt) m_conn->releaseStatement(m_stmt, m_sql);
}

void Statement::bind(int index, const Variant& value)
{
    BindValue(m_stmt, index, value);
}

namespace
{

const Variant* paramValue(const Params& params, QStringView name)
{
    for (const auto& [n, v] : params)
        if (BareParamName(n).compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

} // namespace

void Statement::bind(const Params& params, const QStringList& names)
{
    if (!m_stmt) return;
    const int count = sqlite3_bind_parameter_count(m_stmt);
    std::vector<char> bound(size_t(count) + 1, 0);
    if (!names.isEmpty()) {
        // ?N stands for names[N-1]; a name bound by the caller fills it.
        for (int i = 1; i <= count; ++i) {
            const char* raw = sqlite3_bind_parameter_name(m_stmt, i);
            QString name;
            if (!raw) {
                name = i <= names.size() ? names[i - 1] : QString();
            } else if (raw[0] == '?') {
                const int n = QByteArray(raw + 1).toInt();
                name = n >= 1 && n <= names.size() ? names[n - 1] : QString();
            } else {
                name = QString::fromUtf8(raw + 1);
            }
            if (const Variant* v = name.isEmpty() ? nullptr : paramValue(params, name)) {
                BindValue(m_stmt, i, *v);
                bound[size_t(i)] = 1;
            }
        }
    } else {
        for (const auto& [name, value] : params) {
            int idx = 0;
            const QChar first = name.isEmpty() ? QChar() : name[0];
            if (first == u':' || first == u'@' || first == u'$' || first == u'?') {
                idx = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
            } else {
                for (const char* prefix : {":", "@", "$"}) {
                    idx =
                        sqlite3_bind_parameter_index(m_stmt, (prefix + name).toUtf8().constData());
                    if (idx) break;
                }
            }
            if (idx == 0) continue; // a value for another statement of the same text
            BindValue(m_stmt, idx, value);
            bound[size_t(idx)] = 1;
        }
    }
    int missing = 0;
    for (int i = 1; i <= count; ++i)
        if (!bound[size_t(i)]) ++missing;
    if (missing)
        RaiseDao(daoerr::TooFewParameters,
                 DaoErrorText(daoerr::TooFewParameters, QString::number(missing)), srcDatabase);
}

bool Statement::step()
{
    if (!m_stmt) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_conn->fail(rc, m_sql);
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

Variant Statement::value(int column, int daoType) const
{
    return ReadColumn(m_stmt, column, daoType);
}

// ---- Connection ----

namespace {

struct OpenFiles {
    std::mutex mutex;
    std::vector<std::weak_ptr<Connection>> files;
};

OpenFiles& openFiles()
{
    static OpenFiles* files = new OpenFiles; // reached by the last close at exit
    return *files;
}

void rememberFile(const std::shared_ptr<Connection>& c)
{
    OpenFiles& f = openFiles();
    std::lock_guard lock(f.mutex);
    std::erase_if(f.files, [](const auto& w) { return w.expired(); });
    f.files.push_back(c);
}

} // namespace

void Connection::closeAllFiles()
{
    std::vector<std::shared_ptr<Connection>> open;
    {
        OpenFiles& f = openFiles();
        std::lock_guard lock(f.mutex);
        for (const auto& w : f.files)
            if (auto c = w.lock()) open.push_back(std::move(c));
        f.files.clear();
    }
    // In the order they were opened: a database before the files its links read.
    for (const auto& c : open)
        c->close();
}

std::shared_ptr<Connection> Connection::open(const Options& o)
{
    std::shared_ptr<Connection> c(new Connection);
    c->m_name = o.name;
    c->m_path = o.path;
    c->m_readOnly = o.readOnly;
    c->m_exclusive = o.exclusive;

    // The lock file beside the database tells who holds it, as the Jet
    // engine's does: shared for every open, exclusive for an exclusive one.
    c->m_lock = AcquireLock(o.path, o.name, o.exclusive);

    int flags = o.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (o.create) flags |= SQLITE_OPEN_CREATE;
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(o.path).constData(), &c->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_CANTOPEN)
            RaiseDao(daoerr::FileNotFound, DaoErrorText(daoerr::FileNotFound, o.name), srcEngine);
        c->fail(rc, {}, QString::fromLatin1(srcEngine));
    }
    sqlite3_extended_result_codes(c->m_db, 1);
    rememberFile(c);
    sqlite3_busy_timeout(c->m_db, DBEngine::BusyTimeout());
    RegisterTextCollation(c->m_db);

    // Reading the schema tells a database from any other file.
    bool protectedDb = false;
    QString stored;
    {
        const int check =
            sqlite3_exec(c->m_db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
        if (check == SQLITE_NOTADB || check == SQLITE_CORRUPT)
            RaiseDao(daoerr::UnrecognizedFormat, DaoErrorText(daoerr::UnrecognizedFormat, o.name),
                     srcEngine);
        if (check != SQLITE_OK) c->fail(check, {}, QString::fromLatin1(srcEngine));
    }
    if (c->hasCatalogue("MSysProperties")) {
        Statement st =
            c->prepare(QStringLiteral("SELECT Value FROM MSysProperties WHERE Name='Password'"));
        if (st.step()) {
            stored = st.value(0).isNull() ? QString() : st.value(0).stringValue();
            protectedDb = !stored.isEmpty();
        }
    }
    if (protectedDb && !passwordMatches(stored, o.password))
        RaiseDao(daoerr::BadPassword, srcEngine);

    if (!o.readOnly) {
        c->m_wal = !onNetworkFileSystem(QFileInfo(o.path).path());
        // A file another connection holds may refuse the switch; it keeps its mode then.
        sqlite3_exec(c->m_db, c->m_wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE",
                     nullptr, nullptr, nullptr);
        if (c->m_wal) sqlite3_exec(c->m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    // Temporary tables and sorts stay in the page cache while they are small;
    // a sort of millions of rows spills to a file instead of holding them all.
    sqlite3_exec(c->m_db, "PRAGMA temp_store=FILE", nullptr, nullptr, nullptr);
    if (!o.readOnly) settleTextOrder(c->m_db);

    if (o.create) {
        c->ensureCatalogue("MSysProperties");
        if (!o.password.isEmpty()) {
            QByteArray salt(16, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
            Statement st = c->prepare(QStringLiteral(
                "INSERT OR REPLACE INTO MSysProperties(Name, Value) VALUES('Password', ?1)"));
            st.bind(1, hashPassword(o.password, salt));
            st.step();
        }
    }

    RegisterRecordsetModule(*c);
    RegisterDbaseModule(*c);
    RegisterJetLinkModule(*c);
    for (const auto& setup : CurrentSetups())
        setup(*c);
    if (o.syntax == Options::Syntax::Jet) c->m_dialect = NewJetDialect(*c);
    return c;
}

std::shared_ptr<Connection> Connection::openMemory(const QString& name)
{
    std::shared_ptr<Connection> c(new Connection);
    c->m_name = name;
    c->m_path = QStringLiteral(":memory:");
    const int rc = sqlite3_open_v2(":memory:", &c->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) c->fail(rc, {}, QString::fromLatin1(srcEngine));
    sqlite3_extended_result_codes(c->m_db, 1);
    RegisterTextCollation(c->m_db);
    RegisterRecordsetModule(*c);
    for (const auto& setup : CurrentSetups())
        setup(*c);
    return c;
}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    bool stillOpen = false;
    if (m_db) {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (!it->busy) sqlite3_finalize(it->stmt);
        // statements still borrowed are finalized when they are given back
        m_cache.clear();
        // Statements still borrowed keep the file open until they are given back.
        if (sqlite3_close(m_db) != SQLITE_OK) {
            sqlite3_close_v2(m_db);
            stillOpen = true;
        }
        m_db = nullptr;
    }
    // The last holder, here or on any other workstation, removes the lock file
    // and what the engine left beside the database.
    if (ReleaseLock(m_lock, !stillOpen)) removeLeftoverLog(m_path);
}

SqlPlan Connection::plan(const QString& text, const Params& params)
{
    try {
        if (const auto translator = CurrentTranslator())
            return SqlPlan{splitStatements(translator(text, *this)), {}};
        if (m_dialect) return m_dialect->plan(text, params);
        return SqlPlan{splitStatements(text), {}};
    } catch (const VbError& e) {
        RecordError(e.number(), e.description(),
                    e.source().isEmpty() ? QString::fromLatin1(srcDatabase) : e.source());
        throw;
    }
}

Statement Connection::prepare(const QString& sql)
{
    return std::move(*borrow(sql, true));
}

std::optional<Statement> Connection::tryPrepare(const QString& sql)
{
    return borrow(sql, false);
}

std::optional<Statement> Connection::borrow(const QString& sql, bool raise)
{
    if (!m_db) {
        if (raise) RaiseDao(daoerr::ObjectInvalid, srcDatabase);
        return std::nullopt;
    }
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->busy) {
        it->busy = true;
        it->used = ++m_useCounter;
        return Statement(this, it->stmt, sql);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        if (raise) fail(rc, sql);
        return std::nullopt;
    }
    if (it == m_cache.end() && stmt) {
        if (m_cache.size() >= kCacheSize) {
            auto oldest = m_cache.end();
            for (auto i = m_cache.begin(); i != m_cache.end(); ++i)
                if (!i->busy && (oldest == m_cache.end() || i->used < oldest->used)) oldest = i;
            if (oldest != m_cache.end()) {
                sqlite3_finalize(oldest->stmt);
                m_cache.erase(oldest);
            }
        }
        m_cache.insert(sql, Cached{stmt, true, ++m_useCounter});
    }
    return Statement(this, stmt, sql);
}

void Connection::releaseStatement(sqlite3_stmt* stmt, const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && it->stmt == stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        it->busy = false;
    } else {
        sqlite3_finalize(stmt);
    }
}

void Connection::exec(const QString& sql)
{
    for (const QString& piece : splitStatements(sql)) {
        Statement st = prepare(piece);
        while (st.step()) {
        }
    }
}

void Connection::fail(int rc, const QString& sql, const QString& source) const
{
    const QString src = source.isEmpty() ? QString::fromLatin1(srcDatabase) : source;
    const QString msg =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // An engine error raised inside a link's module keeps its number.
    int moduleNumber = 0;
    QString moduleText;
    if (ParseModuleError(msg, moduleNumber, moduleText)) RaiseDao(moduleNumber, moduleText, src);
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            raiseNumber(daoerr::Duplicate, {}, src);
        case SQLITE_CONSTRAINT_NOTNULL:
            raiseNumber(daoerr::RequiredNull, messageArg(msg, "NOT NULL constraint failed:"), src);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            raiseNumber(daoerr::RelatedRecordRequired, {}, src);
        default:
            RaiseDao(3317, msg, src); // a validation rule
        }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raiseNumber(daoerr::Locked, {}, src);
    case SQLITE_READONLY:
        raiseNumber(daoerr::ReadOnly, {}, src);
    case SQLITE_NOTADB:
        raiseNumber(daoerr::UnrecognizedFormat, m_name, src);
    case SQLITE_CORRUPT:
        raiseNumber(daoerr::CannotOpen, m_name, src);
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
        raiseNumber(daoerr::DiskError, {}, src);
    case SQLITE_CANTOPEN:
        raiseNumber(daoerr::InvalidPath, m_name, src);
    default:
        break;
    }
    if (msg.startsWith(u"no such table:")) {
        const QString name = messageArg(msg, "no such table:");
        if (const_cast<Connection*>(this)->link(name))
            raiseNumber(daoerr::NoInstallableIsam, {}, src);
        raiseNumber(daoerr::InputTableNotFound, name, src);
    }
    if (msg.startsWith(u"no such column:"))
        raiseNumber(daoerr::TooFewParameters, QStringLiteral("1"), src);
    if (msg.startsWith(u"ambiguous column name:"))
        raiseNumber(daoerr::AmbiguousField, messageArg(msg, "ambiguous column name:"), src);
    if (msg.startsWith(u"no such function:"))
        raiseNumber(daoerr::UndefinedFunction, messageArg(msg, "no such function:"), src);
    // SQLite names the object as the statement wrote it, quotes included.
    auto unquoted = [](QString name) {
        if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return name;
    };
    if (msg.startsWith(u"table ") && msg.endsWith(u" already exists"))
        raiseNumber(daoerr::TableExists, unquoted(msg.mid(6, msg.size() - 6 - 15)), src);
    if (msg.startsWith(u"index ") && msg.endsWith(u" already exists"))
        raiseNumber(daoerr::ObjectExists, unquoted(msg.mid(6, msg.size() - 6 - 15)), src);
    if (msg.contains(u" has no column named "))
        raiseNumber(daoerr::UnknownInsertField, msg.mid(msg.indexOf(u" has no column named ") + 21),
                    src);
    if (msg.contains(u"values for") || msg.contains(u"values were supplied"))
        raiseNumber(daoerr::ValueCountMismatch, {}, src);
    if (msg.contains(u"syntax error") || msg.startsWith(u"incomplete input") ||
        msg.startsWith(u"unrecognized token") || msg.startsWith(u"wrong number of arguments"))
        raiseNumber(daoerr::SyntaxError, sql, src);
    RaiseDao(3000, msg, src); // no engine number fits; SQLite's own words
}

bool Connection::hasCatalogue(const char* table)
{
    if (m_catalogues.value(QLatin1String(table))) return true;
    Statement st =
        prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1"));
    st.bind(1, QString::fromLatin1(table));
    const bool found = st.step();
    if (found) m_catalogues.insert(QLatin1String(table), true);
    return found;
}

void Connection::ensureCatalogue(const char* table)
{
    if (hasCatalogue(table)) return;
    exec(QString::fromLatin1(catalogueDefinition(table)));
    m_catalogues.insert(QLatin1String(table), true);
}

namespace
{

QString textOrEmpty(const Variant& v)
{
    return v.isNull() ? QString() : v.stringValue();
}

SavedQuery readQuery(const Statement& st)
{
    SavedQuery q;
    q.name = st.value(0, dbText).stringValue();
    q.sql = textOrEmpty(st.value(1, dbMemo));
    q.connect = textOrEmpty(st.value(2, dbMemo));
    q.returnsRecords = st.value(3, dbLong).isNull() || st.value(3, dbLong).intValue() != 0;
    return q;
}

LinkDef readLink(const Statement& st)
{
    LinkDef l;
    l.name = st.value(0, dbText).stringValue();
    l.connect = textOrEmpty(st.value(1, dbMemo));
    l.sourceTableName = textOrEmpty(st.value(2, dbText));
    l.attributes = int(st.value(3, dbLong).intValue());
    return l;
}

const QString kQueryColumns =
    QStringLiteral("SELECT Name, SQL, Connect, ReturnsRecords FROM MSysQueryDefs");
const QString kLinkColumns =
    QStringLiteral("SELECT Name, Connect, SourceTableName, Attributes FROM MSysLinks");

} // namespace

std::vector<SavedQuery> Connection::savedQueries()
{
    std::vector<SavedQuery> out;
    if (!hasCatalogue("MSysQueryDefs")) return out;
    Statement st = prepare(kQueryColumns + QStringLiteral(" ORDER BY Name"));
    while (st.step())
        out.push_back(readQuery(st));
    return out;
}

std::optional<SavedQuery> Connection::savedQuery(const QString& name)
{
    if (!hasCatalogue("MSysQueryDefs")) return std::nullopt;
    Statement st = prepare(kQueryColumns + QStringLiteral(" WHERE Name=?1"));
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return readQuery(st);
}

std::vector<LinkDef> Connection::links()
{
    std::vector<LinkDef> out;
    if (!hasCatalogue("MSysLinks")) return out;
    Statement st = prepare(kLinkColumns + QStringLiteral(" ORDER BY Name"));
    while (st.step())
        out.push_back(readLink(st));
    return out;
}

std::optional<LinkDef> Connection::link(const QString& name)
{
    if (!hasCatalogue("MSysLinks")) return std::nullopt;
    Statement st = prepare(kLinkColumns + QStringLiteral(" WHERE Name=?1"));
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return readLink(st);
}

bool Connection::sqlObjectExists(const QString& name)
{
    Statement st = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name=?1 COLLATE NOCASE"));
    st.bind(1, name);
    return st.step();
}

QString Connection::localTableName(const QString& name)
{
    if (name.startsWith(u"MSys", Qt::CaseInsensitive) ||
        name.startsWith(u"sqlite_", Qt::CaseInsensitive))
        return {};
    Statement st = prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    st.bind(1, name);
    if (!st.step()) return {};
    const QString found = st.value(0, dbText).stringValue();
    return link(found) ? QString() : found;
}

void Connection::beginTransaction()
{
    if (m_txDepth == 0)
        exec(m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT kalvor_tx%1").arg(m_txDepth));
    ++m_txDepth;
}

void Connection::commitTransaction()
{
    const int depth = m_txDepth - 1;
    if (depth == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE kalvor_tx%1").arg(depth));
    m_txDepth = depth;
}

void Connection::rollbackTransaction()
{
    const int depth = m_txDepth - 1;
    m_txDepth = depth;
    if (depth == 0)
        exec(QStringLiteral("ROLLBACK"));
    else
        exec(QStringLiteral("ROLLBACK TO kalvor_tx%1; RELEASE kalvor_tx%1").arg(depth));
}

int Connection::registerRowSet(RowSet* rows)
{
    const int id = m_nextRowSet++;
    m_rowSets.insert(id, rows);
    return id;
}

void Connection::unregisterRowSet(int id)
{
    m_rowSets.remove(id);
}

} // namespace kalvor::db
