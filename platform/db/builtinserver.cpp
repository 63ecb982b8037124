// The built-in server: its file, its functions, its statements and
// procedures, and the tables of its linked servers.
#include "platform/db/builtinserver.h"

#include "platform/dbf/clsDBF.h"
#include "platform/db/impl.h"
#include "platform/db/linkvtab.h"
#include "platform/db/serverfragment.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/tsqltext.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

#include <sqlite3.h>

namespace kalvor::db
{

using tsql::ServerError;

namespace
{

const QString kProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");

QString text(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// a + b as T-SQL reads it: two texts join; a number with a text adds, the
// text read as a number; Null with anything is Null.
void tsqlAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int a = sqlite3_value_type(argv[0]), b = sqlite3_value_type(argv[1]);
    if (a == SQLITE_NULL || b == SQLITE_NULL) return sqlite3_result_null(ctx);
    const bool textA = a == SQLITE_TEXT || a == SQLITE_BLOB;
    const bool textB = b == SQLITE_TEXT || b == SQLITE_BLOB;
    if (textA && textB) return resultText(ctx, text(argv[0]) + text(argv[1]));
    for (int i = 0; i < 2; ++i) {
        if (sqlite3_value_numeric_type(argv[i]) == SQLITE_TEXT) {
            const QByteArray msg =
                QStringLiteral("Conversion failed when converting the varchar value '%1' to "
                               "data type int.")
                    .arg(text(argv[i]))
                    .toUtf8();
            return sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        }
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
        sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx,
                                    sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

// LEFT and RIGHT: the first or last n characters.
template <bool Right> void tsqlSide(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        const QByteArray msg = QStringLiteral("Invalid length parameter passed to the %1 function.")
                                   .arg(Right ? u"right" : u"left")
                                   .toUtf8();
        return sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
    const QString s = text(argv[0]);
    resultText(ctx, Right ? s.right(n) : s.left(n));
}

// LEN: the characters, trailing blanks not counted.
void tsqlLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString s = text(argv[0]);
    while (s.endsWith(u' '))
        s.chop(1);
    sqlite3_result_int64(ctx, s.size());
}

// YEAR, MONTH, DAY of a date kept as ISO text.
template <int Part> void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto d = IsoToDate(p, sqlite3_value_bytes(argv[0]));
    if (!d) {
        static const char msg[] =
            "Conversion failed when converting date and/or time from character string.";
        return sqlite3_result_error(ctx, msg, -1);
    }
    const Variant v(*d);
    const Variant part = Part == 0 ? Year(v) : Part == 1 ? Month(v) : Day(v);
    sqlite3_result_int64(ctx, part.intValue());
}

// CHARINDEX(part, text[, start]): where the part begins in the text, from 1,
// letter case aside as the server's collation compares; 0 when it is not
// there or is empty.
void charIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    const QString whole = text(argv[1]);
    const qint64 start = argc > 2 ? std::max<qint64>(sqlite3_value_int64(argv[2]), 1) : 1;
    if (part.isEmpty()) return sqlite3_result_int64(ctx, 0);
    sqlite3_result_int64(ctx, whole.indexOf(part, start - 1, Qt::CaseInsensitive) + 1);
}

void getDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, DateToIso(Now()));
}

// The server's view of a path: its drive X: is the host's share X.
QString serverPathOf(const QString& host, const QString& path)
{
    const QString s = path.trimmed();
    if (s.size() >= 2 && s[1] == u':' && s[0].isLetter()) {
        QString rest = s.mid(2);
        if (!rest.startsWith(u'\\')) rest.prepend(u'\\');
        return QStringLiteral("\\\\") + host + u'\\' + s[0] + rest;
    }
    return s;
}

// The folder of dBase files a linked server may be made on: the path, or its
// parent when its last part names no folder; empty when neither is one.
QString dbaseFolderOf(const QString& host, const QString& path)
{
    QString p = serverPathOf(host, path);
    while (p.endsWith(u'\\'))
        p.chop(1);
    if (p.isEmpty()) return {};
    if (QFileInfo(sys::MapPath(p)).isDir()) return p + u'\\';
    const int cut = int(p.lastIndexOf(u'\\'));
    if (cut <= 1) return {};
    const QString parent = p.left(cut);
    if (!sys::IsShareRoot(parent) && QFileInfo(sys::MapPath(parent)).isDir()) return parent + u'\\';
    return {};
}

// kalvor_dbase_folder(path): for _CreateDBFLink_check.
void dbaseFolderFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* host = static_cast<const QString*>(sqlite3_user_data(ctx));
    const QString folder = dbaseFolderOf(*host, text(argv[0]));
    if (folder.isEmpty()) return sqlite3_result_null(ctx);
    resultText(ctx, folder);
}

QString quoted(const QString& schema, const QString& table)
{
    return QuoteName(schema) + u'.' + QuoteName(table);
}

[[noreturn]] void raiseNoTable(const QString& server, const QString& table)
{
    throw ServerError(7314, QStringLiteral("The OLE DB provider \"%1\" for linked server \"%2\" "
                                           "does not contain the table \"%3\". The table either "
                                           "does not exist or the current user does not have "
                                           "permissions on that table.")
                                .arg(kProvider, server, table));
}

[[noreturn]] void raiseCannotOpen(const QString& server)
{
    throw ServerError(7303, QStringLiteral("Cannot initialize the data source object of OLE DB "
                                           "provider \"%1\" for linked server \"%2\".")
                                .arg(kProvider, server));
}

bool onlyComments(const QString& statement)
{
    try {
        return tsql::Tokenize(statement).empty();
    } catch (const ServerError&) {
        return false;
    }
}

std::vector<ProcedureStep> stepsOf(const QString& sql, bool conditions)
{
    std::vector<QString> statements = Connection::splitStatements(sql);
    std::erase_if(statements, onlyComments);
    std::vector<ProcedureStep> out;
    for (const QString& s : statements)
        out.push_back(conditions ? ReadStep(s) : ProcedureStep{{}, s});
    return out;
}

} // namespace

QString BuiltinServer::DatabasePath(const QString& host, const QString& database)
{
    return QStringLiteral("\\\\%1\\KalvorServer\\%2.db").arg(host, database);
}

std::shared_ptr<BuiltinServer> BuiltinServer::open(const QString& host, const QString& database)
{
    std::shared_ptr<BuiltinServer> s(new BuiltinServer);
    s->m_host = host;
    s->m_database = database;
    auto fail = [&](int number, const QString& message) {
        RaiseServerErrors({Error(number, message, srcOdbc)}, true,
                          QStringLiteral("{Kalvor}") + host);
    };
    if (host.isEmpty()) fail(17, QStringLiteral("SQL Server does not exist or access denied."));
    if (database.isEmpty())
        fail(4060, QStringLiteral("Cannot open database \"\" requested by the login. The login "
                                  "failed."));
    const QString name = DatabasePath(host, database);
    const QString path = sys::MapPath(name);
    QDir().mkpath(QFileInfo(path).path());
    try {
        Connection::Options o;
        o.name = name;
        o.path = path;
        o.create = true;
        s->m_conn = Connection::open(o);
        s->m_conn->exec(ServerSchema());
        s->registerFunctions();
    } catch (const VbError& e) {
        fail(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The "
                                  "login failed. %2")
                       .arg(database, e.description()));
    }
    return s;
}

void BuiltinServer::registerFunctions()
{
    sqlite3* h = m_conn->handle();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "tsql_add", 2, flags, nullptr, tsqlAdd, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "tsql_left", 2, flags, nullptr, tsqlSide<false>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "tsql_right", 2, flags, nullptr, tsqlSide<true>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "tsql_len", 1, flags, nullptr, tsqlLen, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "year", 1, flags, nullptr, datePart<0>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "month", 1, flags, nullptr, datePart<1>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "day", 1, flags, nullptr, datePart<2>, nullptr, nullptr, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(h, "charindex", args, flags, nullptr, charIndex, nullptr,
                                   nullptr, nullptr);
    sqlite3_create_function_v2(h, "getdate", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "kalvor_dbase_folder", 1, SQLITE_UTF8, new QString(m_host),
                               dbaseFolderFunction, nullptr, nullptr,
                               [](void* p) { delete static_cast<QString*>(p); });
}

QString BuiltinServer::serverPath(const QString& path) const
{
    return serverPathOf(m_host, path);
}

void BuiltinServer::close()
{
    m_linked.clear();
    m_translations.clear();
    if (m_conn) m_conn->close();
}

// ---- statements ----

namespace
{

// SQLite's words for what went wrong, in the server's.
ServerError serverError(const QString& msg, int number, const QString& description)
{
    auto after = [&](const char* prefix) {
        QString s = msg.mid(int(qstrlen(prefix))).trimmed();
        if (s.startsWith(u"main.")) s = s.mid(5);
        return s;
    };
    if (msg.startsWith(u"no such table:"))
        return ServerError(
            208, QStringLiteral("Invalid object name '%1'.").arg(after("no such table:")));
    if (msg.startsWith(u"no such column:"))
        return ServerError(
            207, QStringLiteral("Invalid column name '%1'.").arg(after("no such column:")));
    if (msg.startsWith(u"no such function:"))
        return ServerError(195, QStringLiteral("'%1' is not a recognized built-in function name.")
                                    .arg(after("no such function:")));
    if (msg.contains(u"syntax error") || msg.startsWith(u"incomplete input")) {
        const int q = int(msg.indexOf(u'"'));
        const QString near = q >= 0 ? msg.mid(q + 1, msg.indexOf(u'"', q + 1) - q - 1) : QString();
        return ServerError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(near));
    }
    if (msg.startsWith(u"UNIQUE constraint failed") ||
        msg.startsWith(u"PRIMARY KEY constraint failed"))
        return ServerError(2627, QStringLiteral("Violation of PRIMARY KEY constraint. Cannot "
                                                "insert duplicate key."));
    if (msg.startsWith(u"Conversion failed")) return ServerError(245, msg);
    if (msg.startsWith(u"Invalid length")) return ServerError(536, msg);
    if (number == daoerr::TooFewParameters)
        return ServerError(137, QStringLiteral("Must declare the scalar variable."));
    return ServerError(number, description.isEmpty() ? msg : description);
}

} // namespace

Statement BuiltinServer::prepare(const QString& sql)
{
    auto st = m_conn->tryPrepare(sql);
    if (!st) throw serverError(QString::fromUtf8(sqlite3_errmsg(m_conn->handle())), 50000, {});
    return std::move(*st);
}

QString BuiltinServer::runnable(const Plan& plan, const QString& sql)
{
    if (!plan.procedure) return sql;
    return tsql::ResolveLinkedNames(sql, [this](const QString& server, const QString& table) {
        return linkedTable(server, table);
    });
}

bool BuiltinServer::holds(const Plan& plan, const ProcedureStep& step)
{
    if (step.condition.isEmpty()) return true;
    Statement st = prepare(QStringLiteral("SELECT CASE WHEN (%1) THEN 1 ELSE 0 END")
                               .arg(runnable(plan, step.condition)));
    st.bind(plan.params);
    return st.step() && st.value(0, dbLong).intValue() == 1;
}

void BuiltinServer::run(const Plan& plan, const QString& statement)
{
    Statement st = prepare(statement);
    st.bind(plan.params);
    while (st.step()) {
    }
}

void BuiltinServer::raise(const std::exception& e) const
{
    if (const auto* s = dynamic_cast<const ServerError*>(&e))
        RaiseServerErrors({Error(s->number(), s->message(), srcOdbc)}, false);
    const auto* vb = dynamic_cast<const VbError*>(&e);
    const QString msg = m_conn && m_conn->isOpen()
                            ? QString::fromUtf8(sqlite3_errmsg(m_conn->handle()))
                            : QString();
    const ServerError out = vb ? serverError(msg, vb->number(), vb->description())
                               : ServerError(50000, QString::fromUtf8(e.what()));
    RaiseServerErrors({Error(out.number(), out.message(), srcOdbc)}, false);
}

BuiltinServer::Plan BuiltinServer::plan(const QString& text)
{
    ++m_uses;
    if (auto it = m_translations.constFind(text); it != m_translations.constEnd()) {
        for (const auto& [server, table] : it->linked)
            linkedTable(server, table); // attached again, dBase files read again when changed
        return {stepsOf(it->sql, false), {}};
    }
    if (auto call = ParseProcedureCall(text)) return procedurePlan(*call);
    Translation t;
    t.sql = tsql::Translate(text, [&](const QString& server, const QString& table) {
        t.linked.emplace_back(server, table);
        return linkedTable(server, table);
    });
    if (m_translations.size() > 1000) m_translations.clear();
    m_translations.insert(text, t);
    return {stepsOf(t.sql, false), {}};
}

BuiltinServer::Plan BuiltinServer::procedurePlan(const ProcedureCall& call)
{
    const auto procedure = FindProcedure(call.name);
    if (!procedure)
        throw ServerError(2812,
                          QStringLiteral("Could not find stored procedure '%1'.").arg(call.name));
    Plan p;
    p.params = BindArguments(*procedure, call);
    p.steps = stepsOf(expand(*procedure, p.params), true);
    p.procedure = true;
    return p;
}

QString BuiltinServer::expand(const Procedure& procedure, const Params& params)
{
    static const QRegularExpression piece(
        QStringLiteral(R"(\{\s*(table|expression|where|columns)\s+@(\w+)(\.\.\.\w+)?\s*\})"),
        QRegularExpression::CaseInsensitiveOption);
    if (!procedure.body.contains(u'{')) return procedure.body;
    auto valueOf = [&](const QString& name) {
        for (const auto& [p, v] : params)
            if (p.mid(1).compare(name, Qt::CaseInsensitive) == 0)
                return v.type() == VarType::String ? v.stringValue() : QString();
        throw ServerError(137,
                          QStringLiteral("Must declare the scalar variable \"@%1\".").arg(name));
    };
    QStringList columns;
    // Tables first: the expressions and criteria are read against their columns.
    auto replace = [&](const QString& body, bool tables) {
        QString out;
        qsizetype from = 0;
        auto it = piece.globalMatch(body);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += body.mid(from, m.capturedStart() - from);
            from = m.capturedEnd();
            const QString kind = m.captured(1).toLower();
            if (tables != (kind == u"table")) {
                out += m.captured();
                continue;
            }
            const QString value = valueOf(m.captured(2));
            // "{table @Server...asoc}": a table of the linked server the argument names.
            if (!m.captured(3).isEmpty() && kind != u"table")
                throw ServerError(50000, QStringLiteral("Only a table may follow '@%1'.").arg(m.captured(2)));
            if (kind == u"table")
                out += tableFragment(value + m.captured(3), columns);
            else if (kind == u"columns")
                out += ColumnsFragment(value, columns);
            else if (kind == u"expression")
                out += ExpressionFragment(value, columns);
            else
                out += WhereFragment(value, columns);
        }
        return out + body.mid(from);
    };
    return replace(replace(procedure.body, true), false);
}

void BuiltinServer::fill(RowSet& rows, const QString& sql)
{
    try {
        if (!m_conn || !m_conn->isOpen()) RaiseDao(daoerr::ObjectInvalid, srcDatabase);
        Plan p = plan(sql);
        // The rows are those of the last statement that runs.
        std::optional<QString> last;
        for (const ProcedureStep& step : p.steps) {
            if (!holds(p, step)) continue;
            if (last) run(p, *last);
            last = runnable(p, step.statement);
        }
        if (!last) return;
        prepare(*last); // its failure in the server's words; kept for the load
        rows.sql = *last;
        rows.params = std::move(p.params);
        rows.before.clear();
        LoadRowSet(rows);
    } catch (const std::exception& e) {
        if (const auto* vb = dynamic_cast<const VbError*>(&e);
            vb && vb->number() == daoerr::ObjectInvalid)
            throw;
        raise(e);
    }
}

long BuiltinServer::execute(const QString& sql)
{
    try {
        if (!m_conn || !m_conn->isOpen()) RaiseDao(daoerr::ObjectInvalid, srcDatabase);
        const Plan p = plan(sql);
        sqlite3* h = m_conn->handle();
        const auto before = sqlite3_total_changes64(h);
        for (const ProcedureStep& step : p.steps)
            if (holds(p, step)) run(p, runnable(p, step.statement));
        return long(sqlite3_total_changes64(h) - before);
    } catch (const std::exception& e) {
        if (const auto* vb = dynamic_cast<const VbError*>(&e);
            vb && vb->number() == daoerr::ObjectInvalid)
            throw;
        raise(e);
    }
}

// ---- tables ----

QStringList BuiltinServer::columnsOf(const QString& schema, const QString& table)
{
    QStringList out;
    Statement st =
        m_conn->prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid"));
    st.bind(1, table);
    st.bind(2, schema);
    while (st.step())
        out << st.value(0, dbText).stringValue();
    return out;
}

QString BuiltinServer::tableFragment(const QString& text, QStringList& columns)
{
    auto invalid = [&] {
        throw ServerError(208, QStringLiteral("Invalid object name '%1'.").arg(text));
    };
    std::vector<tsql::Token> tokens;
    try {
        tokens = tsql::Tokenize(text);
    } catch (const ServerError&) {
        invalid();
    }
    // The parts of a dotted name, empty ones included.
    QStringList parts{QString()};
    bool named = false;
    for (const tsql::Token& t : tokens) {
        if (t.isOp(".")) {
            parts << QString();
            named = false;
        } else if (t.isName() && !named) {
            parts.last() = t.text;
            named = true;
        } else {
            invalid();
        }
    }
    if (parts.size() == 4 && !parts[0].isEmpty() && !parts[3].isEmpty()) {
        const auto [schema, table] = resolveLinked(parts[0], parts[3]);
        columns << columnsOf(schema, table);
        return quoted(schema, table);
    }
    parts.erase(parts.begin(), parts.begin() + tsql::DroppedNameParts(parts));
    if (parts.size() != 1 || parts[0].isEmpty()) invalid();
    Statement st = m_conn->prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name=?1 COLLATE NOCASE "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    st.bind(1, parts[0]);
    if (!st.step()) invalid();
    const QString name = st.value(0, dbText).stringValue();
    columns << columnsOf(QStringLiteral("main"), name);
    return QuoteName(name);
}

BuiltinServer::Linked& BuiltinServer::attach(const QString& server)
{
    const QString key = server.toLower();
    if (auto it = m_linked.find(key); it != m_linked.end()) {
        it->used = m_uses;
        return *it;
    }
    Linked l;
    {
        Statement st = m_conn->prepare(
            QStringLiteral("SELECT Name, Provider, DataSource FROM LinkedServers WHERE Name=?1"));
        st.bind(1, server);
        if (!st.step())
            throw ServerError(7202, QStringLiteral("Could not find server '%1' in sys.servers. "
                                                   "Verify that the correct server name was "
                                                   "specified. If necessary, execute the stored "
                                                   "procedure sp_addlinkedserver to add the "
                                                   "server to sys.servers.")
                                        .arg(server));
        l.name = st.value(0, dbText).stringValue();
        l.provider = st.value(1, dbText).stringValue();
        l.source = st.value(2, dbText).stringValue();
    }
    l.schema = QStringLiteral("ls:") + l.name;
    l.used = m_uses;

    // Room for one more: the one used longest ago goes (not one this statement uses).
    const int limit = sqlite3_limit(m_conn->handle(), SQLITE_LIMIT_ATTACHED, -1);
    while (m_linked.size() >= limit) {
        auto oldest = m_linked.end();
        for (auto it = m_linked.begin(); it != m_linked.end(); ++it)
            if (it->used < m_uses && (oldest == m_linked.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == m_linked.end()) break;
        m_conn->exec(QStringLiteral("DETACH DATABASE ") + QuoteName(oldest->schema));
        m_linked.erase(oldest);
    }

    const bool jet = l.provider.compare(u"Jet", Qt::CaseInsensitive) == 0;
    const bool dbase = l.provider.compare(u"dBASE", Qt::CaseInsensitive) == 0;
    if (!jet && !dbase)
        throw ServerError(7403, QStringLiteral("The OLE DB provider \"%1\" has not been "
                                               "registered.")
                                    .arg(l.provider));
    const QString source = sys::MapPath(serverPath(l.source));
    if (jet ? !QFileInfo(source).isFile() : !QFileInfo(source).isDir()) raiseCannotOpen(l.name);
    Statement st = m_conn->prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + QuoteName(l.schema));
    st.bind(1, jet ? source : QStringLiteral(":memory:"));
    st.step();
    return m_linked.insert(key, l).value();
}

QPair<QString, QString> BuiltinServer::resolveLinked(const QString& server, const QString& table)
{
    Linked& l = attach(server);
    if (l.provider.compare(u"dBASE", Qt::CaseInsensitive) == 0)
        return {l.schema, dbaseTable(l, table)};
    Statement st = m_conn->prepare(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND "
                       "name=?1 COLLATE NOCASE")
            .arg(QuoteName(l.schema)));
    st.bind(1, table);
    if (!st.step()) raiseNoTable(l.name, table);
    return {l.schema, st.value(0, dbText).stringValue()};
}

QString BuiltinServer::linkedTable(const QString& server, const QString& table)
{
    const auto [schema, name] = resolveLinked(server, table);
    return quoted(schema, name);
}

// A dBase file of the linked server's folder as a table that reads the file
// in place (the links' own table, with its index and its date decoding): a
// procedure reads what it filters, and nothing of the file stays in memory.
// The table is made again when the file changed, so that its columns follow
// the file's. The one place that reads dBase files for the server.
QString BuiltinServer::dbaseTable(Linked& l, const QString& table)
{
    QString folder = l.source;
    if (!folder.endsWith(u'\\')) folder += u'\\';
    const QString file = serverPath(folder + table + QStringLiteral(".dbf"));
    const QFileInfo info(sys::MapPath(file));
    if (!info.isFile()) raiseNoTable(l.name, table);
    const qint64 stamp = info.lastModified().toMSecsSinceEpoch() * 1000003 + info.size();
    const QString key = table.toLower();
    if (auto it = l.tables.constFind(key); it != l.tables.constEnd() && it->second == stamp)
        return it->first;

    {
        clsDBF dbf;
        dbf.SetSilent(true);
        if (!dbf.OpenFile(file, 0, true))
            throw ServerError(7399, QStringLiteral("The OLE DB provider \"%1\" for linked server "
                                                   "\"%2\" reported an error. %3")
                                        .arg(kProvider, l.name, dbf.ErrorDescription()));
    }
    const QString name = info.completeBaseName();
    const QString target = quoted(l.schema, name);
    m_conn->exec(QStringLiteral("DROP TABLE IF EXISTS ") + target);
    CreateDbaseTable(*m_conn, target, serverPath(folder), name);
    l.tables.insert(key, {name, stamp});
    return name;
}

} // namespace kalvor::db
