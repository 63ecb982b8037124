// Server connections: a Database opened on "ODBC;..." holds a session that
// runs every statement on the server, as it stands (no Jet translation).
//
//   DBEngine::OpenDatabase("", dbDriverNoPrompt, false,
//       "ODBC;driver={SQL Server};server=host\\inst;uid=..;pwd=..;database=Kalvor;APP=Kalvor")
//
// The driver {Kalvor} is the built-in server (builtinserver.h); any other
// text goes to the ODBC driver manager (odbcsession.h). Recordsets are
// read-only snapshots, read whole when they open; OpenRecordset of a bare
// name without dbSQLPassThrough reads that table. A failure lists the
// server's errors in DBEngine::Errors (number, text, "ODBC.Database"), then
// 3146 "ODBC--call failed." (3151 for the connection itself), which is
// the error raised.
#pragma once

#include "platform/db/engine.h"

#include <QHash>
#include <QString>

#include <memory>

namespace kalvor::db
{

class Connection;
struct DatabaseImpl;
struct RowSet;

inline constexpr const char* srcOdbc = "ODBC.Database";

class ServerSession
{
public:
    virtual ~ServerSession() = default;
    // Reads the rows of a statement into the row set (columns and cells).
    virtual void fill(RowSet& rows, const QString& sql) = 0;
    // Runs a statement; the rows it changed.
    virtual long execute(const QString& sql) = 0;
    virtual void close() = 0;
    // The SQLite connection that shows the session's rows to SQL (Find).
    virtual std::shared_ptr<Connection> rowConnection() const = 0;
};

// OpenDatabase's way to a server.
std::shared_ptr<DatabaseImpl> OpenServerDatabase(const QString& name, const QString& connect);

// The key=value pairs of an ODBC connect text (keys upper case; a value in
// braces may hold ";").
QHash<QString, QString> ParseOdbcConnect(const QString& text);

// Raises the server's errors, then the engine's own: 3146 after a
// statement, 3151 (with what) after a failed connection.
[[noreturn]] void RaiseServerErrors(std::vector<Error> errors, bool connecting,
                                    const QString& what = {});

} // namespace kalvor::db
