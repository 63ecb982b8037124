// The database engine: opens and creates the Jet databases of the program
// (SQLite files kept under their Jet names, Windows paths mapped to this
// machine), lists the open ones, and keeps the errors of the last failing call.
//
// Every SQL text a caller gives (Execute, OpenRecordset, saved queries, Find
// criteria) passes through the dialect of its connection before SQLite sees
// it: the databases this engine opens are Jet databases and run Jet SQL
// (jetdialect.h); a connection opened with SQLite's syntax runs its texts as
// they stand.
//
// It is also where the rest of the layer plugs in:
// - a translator that takes the place of every connection's dialect (tests);
// - connection set-ups: run once on every new SQLite connection (functions,
//   collations, virtual-table modules);
// - link drivers: make a linked table of their kind usable in SQL.
#pragma once

#include "platform/db/dao.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kalvor::db
{

class Connection;
class Database;

// One error: number, description and the object that raised it.
class Error
{
public:
    Error() = default;
    Error(int number, QString description, QString source)
        : m_number(number), m_description(std::move(description)), m_source(std::move(source))
    {
    }
    int Number() const { return m_number; }
    const QString& Description() const { return m_description; }
    const QString& Source() const { return m_source; }

private:
    int m_number = 0;
    QString m_description;
    QString m_source;
};

// The errors of the last failing call on this thread, the first is the one
// raised (as a VbError) to the caller. A server connection lists the
// driver's own errors first, one per diagnostic record, and the engine's
// "ODBC--call failed." last; that last one is raised.
class Errors
{
public:
    int Count() const { return int(m_items.size()); }
    const Error& Item(int index) const; // 3265 when out of range
    const Error& operator[](int index) const { return Item(index); }
    void Clear() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void add(const Error& e) { m_items.push_back(e); }

private:
    std::vector<Error> m_items;
};

// A linked table as the database stores it.
struct LinkDef {
    QString name;            // local name
    QString connect;         // "dBASE IV;DATABASE=..." / ";DATABASE=...;PWD=..."
    QString sourceTableName; // table or file name in the source
    int attributes = 0;
};

// A kind of linked table. Attach makes an SQL object (a virtual table, a
// view over an attached file...) under the link's local name, so that SQL
// reaches the source; it throws VbError when the source cannot be reached.
// Links of a kind no driver accepts are stored all the same and fail with
// 3170 when used.
class LinkDriver
{
public:
    virtual ~LinkDriver() = default;
    virtual bool accepts(const QString& connect) const = 0;
    virtual void attach(Connection& connection, const LinkDef& link) = 0;
    virtual void detach(Connection& connection, const LinkDef& link) = 0;
};

class DBEngine
{
public:
    // connect: empty or "Access...;" for a Jet file, with ";PWD=<password>"
    // when it has one; "ODBC;..." for a server (name empty, exclusive takes
    // dbDriverNoPrompt, the driver is never allowed to ask): the rest of the
    // text goes to the driver as it stands, or to the built-in server when
    // it names the driver {Kalvor} (serversession.h). A kind of database the
    // engine cannot open gives 3170.
    static Database OpenDatabase(const QString& name, bool exclusive = false, bool readOnly = false,
                                 const QString& connect = {});
    // A new database file (".mdb" added when the name has no extension); a
    // ";pwd=" part of locale sets its password.
    static Database CreateDatabase(const QString& name, const QString& locale = dbLangGeneral,
                                   int options = 0);
    static const db::Errors& Errors();
    // The databases open at this moment (for closing everything at exit).
    static QList<Database> Databases();
    // The way out: closes every database with its recordsets, then every file
    // still open because a recordset outlived the database it came from.
    static void CloseAll();

    // A caller's SQL to SQLite SQL. The result may hold several statements
    // separated by ";": the layer runs them in order, and the last one gives
    // the rows. Throws VbError (3075, 3061, ...) for a text it cannot read.
    using SqlTranslator = std::function<QString(const QString& jetSql, Connection& connection)>;
    // Installs a translator used on every connection in place of its dialect,
    // and answers the previous one (none by default: each connection's
    // dialect decides).
    static SqlTranslator SetSqlTranslator(SqlTranslator translator);

    // Runs on every new connection, after the engine's own set-up (the Jet
    // functions of jetdialect.h).
    using ConnectionSetup = std::function<void(Connection& connection)>;
    static void AddConnectionSetup(ConnectionSetup setup);

    static void AddLinkDriver(std::shared_ptr<LinkDriver> driver);
    static std::shared_ptr<LinkDriver> LinkDriverFor(const QString& connect);

    // How long a statement waits for another connection's lock (default 5 s),
    // for the databases open now and those opened later.
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();
};

// Records the error in DBEngine::Errors and throws it as a VbError.
[[noreturn]] void RaiseDao(int number, const QString& description, const QString& source);
[[noreturn]] void RaiseDao(int number, const QString& source); // with the engine's own text
// Makes a VbError raised elsewhere (translator, link driver) the engine's last error.
void RecordError(int number, const QString& description, const QString& source);
// Makes the list the engine's errors and raises the last one.
[[noreturn]] void RaiseErrors(const std::vector<Error>& errors);

} // namespace kalvor::db
