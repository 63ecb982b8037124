// Fuzz target: the built-in server's readers. The EXEC text parser, the
// T-SQL rewriter (its SQLite prepared on a database in memory), and the
// guarded fragments of procedures: whatever the text, a column expression or
// a criteria that gets through names only the table's columns and the
// allowed functions, in one statement, and nothing else.
//
// Input: a byte choosing what is read, then up to three texts separated by
// zero bytes.
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/serverfragment.h"
#include "platform/db/serverprocedure.h"
#include "platform/db/sqlliteral.h"
#include "platform/db/tsqltext.h"
#include "platform/sys/vberror.h"
#include "tests/fuzz/fuzzinput.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace kalvor;
using namespace kalvor::db;
using kalvor::fuzz::Broken;

namespace
{

const QStringList kColumns = {QStringLiteral("A"), QStringLiteral("Cod Partener"),
                              QStringLiteral("x\"y"), QStringLiteral("Data")};

void NoFunction(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }

struct Setup {
    QTemporaryDir dir{kalvor::fuzz::ScratchTemplate()};
    sqlite3* memory = nullptr;
    Database server;
    Setup()
    {
        qputenv("KALVOR_DRIVE_ROOT", dir.path().toLocal8Bit());
        qputenv("KALVOR_UNC_ROOT", dir.path().toLocal8Bit());
        QDir::setCurrent(dir.path());
        sqlite3_open(":memory:", &memory);
        sqlite3_exec(memory,
                     "CREATE TABLE T (\"A\", \"Cod Partener\", \"x\"\"y\", \"Data\");"
                     "CREATE TABLE Other (Secret);",
                     nullptr, nullptr, nullptr);
        for (const char* f : {"tsql_add", "tsql_left", "tsql_right", "tsql_len", "year", "month",
                              "day", "secret_function"})
            sqlite3_create_function(memory, f, -1, SQLITE_UTF8, nullptr, NoFunction, nullptr,
                                    nullptr);
        server = DBEngine::OpenDatabase(
            {}, dbDriverNoPrompt, false,
            QStringLiteral("ODBC;driver={Kalvor};server=fuzzhost;database=Kalvor;"));
        server.Execute(QStringLiteral("INSERT INTO nomptct VALUES (1, 'PT 1', 'Str. Mare', '')"),
                       dbSQLPassThrough);
    }
};

// What a guarded fragment may make the statement do.
struct Guard {
    bool broken = false;
    QString what;
};

int Authorize(void* data, int action, const char* a, const char* b, const char*, const char*)
{
    static const QSet<QString> functions = {
        "round", "abs",   "ifnull", "coalesce", "tsql_left", "tsql_right", "tsql_len",
        "substr", "upper", "lower", "ltrim",    "rtrim",     "year",       "month",
        "day",   "max",   "min",    "sum",      "avg",       "count",      "tsql_add", "like"};
    auto* guard = static_cast<Guard*>(data);
    const QString first = QString::fromUtf8(a ? a : "");
    const QString second = QString::fromUtf8(b ? b : "");
    bool allowed = false;
    if (action == SQLITE_SELECT) allowed = true;
    if (action == SQLITE_READ)
        allowed = first == u"T" && (second.isEmpty() || kColumns.contains(second, Qt::CaseInsensitive));
    if (action == SQLITE_FUNCTION) allowed = functions.contains(second.toLower());
    if (!allowed) {
        guard->broken = true;
        guard->what = QStringLiteral("action %1 %2 %3").arg(action).arg(first, second);
    }
    return allowed ? SQLITE_OK : SQLITE_DENY;
}

// The fragments as the procedure that looks up one value places them.
void CheckFragments(sqlite3* memory, const QString& expression, const QString& criteria)
{
    QString select, where;
    try {
        select = ExpressionFragment(expression, kColumns);
        where = WhereFragment(criteria, kColumns);
    } catch (const tsql::ServerError&) {
        return; // refused, in the server's words
    }
    const QByteArray sql =
        (QStringLiteral("SELECT ") + select + QStringLiteral(" AS DataReturnate FROM T ") + where +
         QStringLiteral(" LIMIT 1"))
            .toUtf8();
    Guard guard;
    sqlite3_set_authorizer(memory, Authorize, &guard);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(memory, sql.constData(), int(sql.size()), &st, &tail);
    const QString message = QString::fromUtf8(sqlite3_errmsg(memory));
    sqlite3_finalize(st);
    sqlite3_set_authorizer(memory, nullptr, nullptr);
    if (guard.broken) Broken("a fragment reaches only known names", guard.what + u'\n' + sql);
    if (rc == SQLITE_OK && tail && QByteArray(tail).trimmed().size() > 0)
        Broken("a fragment stays inside its statement", QString::fromUtf8(sql));
    if (rc != SQLITE_OK && message.contains(QStringLiteral("syntax error")))
        Broken("a fragment is rebuilt as valid SQL", message + u'\n' + QString::fromUtf8(sql));
}

void Run(Database& server, const QString& text)
{
    try {
        Recordset rs = server.OpenRecordset(text, dbOpenSnapshot, dbSQLPassThrough);
        for (int n = 0; n < 16 && !rs.IsEOF(); ++n, rs.MoveNext())
            for (int i = 0; i < rs.Fields().Count(); ++i)
                rs.Fields(i).Value();
    } catch (const VbError&) {
        // The server's error, listed in DBEngine::Errors: what the caller shows.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Setup setup;
    kalvor::fuzz::FuzzInput in(data, size);
    const int mode = in.byte() % 5;
    const QString first = in.text();
    const QString second = in.text();
    const QString third = in.text();

    switch (mode) {
    case 0: // a procedure call and its arguments
        try {
            if (const auto call = ParseProcedureCall(first))
                if (const auto procedure = FindProcedure(call->name))
                    BindArguments(*procedure, *call);
        } catch (const tsql::ServerError&) {
        }
        break;
    case 1: // T-SQL as SQLite
        try {
            const QString sql = tsql::Translate(first, [](const QString& server, const QString& table) {
                if (server.compare(QStringLiteral("Ian2024"), Qt::CaseInsensitive) != 0)
                    throw tsql::ServerError(7202, server);
                return QStringLiteral("\"linked\".") + tsql::ToSqlite({tsql::Token::Name, table});
            });
            sqlite3_stmt* st = nullptr;
            const QByteArray bytes = sql.toUtf8();
            sqlite3_prepare_v2(setup.memory, bytes.constData(), int(bytes.size()), &st, nullptr);
            sqlite3_finalize(st);
        } catch (const tsql::ServerError&) {
        }
        break;
    case 2: // the guarded fragments
        CheckFragments(setup.memory, first, second);
        break;
    case 3: { // a call run on the server, as the modules send it
        std::optional<ProcedureCall> call;
        try {
            call = ParseProcedureCall(first);
        } catch (const tsql::ServerError&) {
        }
        // Only the look-up: the other procedures add linked servers.
        if (call && call->name.compare(QStringLiteral("procDLookUp"), Qt::CaseInsensitive) == 0)
            Run(setup.server, first);
        break;
    }
    default: // the look-up with three typed texts
        Run(setup.server, QStringLiteral("EXEC procDLookUp @ColumnName=%1, @TableOrViewName=%2, "
                                         "@Criteria=%3")
                              .arg(TSqlQuote(first), TSqlQuote(second), TSqlQuote(third)));
        CheckFragments(setup.memory, first, third);
        break;
    }
    return 0;
}
