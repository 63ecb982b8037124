// The built-in server: what a connect string naming the driver {Kalvor}
// opens, in process, in place of a real database server. It lets a machine
// without any server run the system.
//
// Each server host and database is one SQLite file on the host's share:
//
//   \\<host>\KalvorServer\<database>.db      (made with server/schema.sql when missing)
//
// On it:
// - "EXEC name @p=v,..." (or the bare name) runs server/procedures/<name>.sql
//   with the values bound by name (serverprocedure.h); its body may name
//   linked servers' tables as Server...table too;
// - any other text is T-SQL as the modules write it (tsqltext.h);
// - the table LinkedServers lists the linked servers: a name bound to a Jet
//   file ('Jet') or to a folder of dBase files ('dBASE'). Server...table
//   reads the table through it: the Jet file is attached, a dBase file is
//   read into memory and read again when the file changes.
//
// Paths as the server sees them ("D:\BAZEDATE\...", its own drives) lie on
// the host's shares of the same name ("\\<host>\D\BAZEDATE\..."), which is
// how the workstations reach the same folders.
//
// Errors are SQL Server's numbers and words: 2812 no such procedure, 201 a
// parameter not supplied, 8145 no such parameter, 208 no such table, 207 no
// such column, 102 a syntax error, 7202 no such linked server, 7314 no such
// table on it.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/serverprocedure.h"
#include "platform/db/serversession.h"

#include <QHash>
#include <QStringList>

namespace kalvor::db
{

class BuiltinServer : public ServerSession
{
public:
    // Raises the server's error and 3151 when the file cannot be opened.
    static std::shared_ptr<BuiltinServer> open(const QString& host, const QString& database);
    // The Windows path of a host's database file.
    static QString DatabasePath(const QString& host, const QString& database);

    void fill(RowSet& rows, const QString& sql) override;
    long execute(const QString& sql) override;
    void close() override;
    std::shared_ptr<Connection> rowConnection() const override { return m_conn; }

private:
    struct Plan {
        std::vector<ProcedureStep> steps; // SQLite
        Params params;
        // A procedure's body: the linked servers it names are reached as its
        // steps run.
        bool procedure = false;
    };
    struct Linked {
        QString name, provider, source, schema;
        QHash<QString, QPair<QString, qint64>> tables; // dBase: name as loaded, file stamp
        quint64 used = 0;
    };
    struct Translation {
        QString sql;
        std::vector<QPair<QString, QString>> linked; // server, table
    };

    BuiltinServer() = default;
    // A path as this server sees it, as a Windows path the workstation reaches.
    QString serverPath(const QString& path) const;
    Plan plan(const QString& text);
    Plan procedurePlan(const ProcedureCall& call);
    QString expand(const Procedure& procedure, const Params& params);
    // The linked server's table as SQLite names it: quoted, or schema and name.
    QString linkedTable(const QString& server, const QString& table);
    QPair<QString, QString> resolveLinked(const QString& server, const QString& table);
    Linked& attach(const QString& server);
    // The name of a dBase file's table in the linked server's schema.
    QString dbaseTable(Linked& linked, const QString& table);
    // {table @p}: the SQL name of a table the server knows, its columns added.
    QString tableFragment(const QString& text, QStringList& columns);
    QStringList columnsOf(const QString& schema, const QString& table);
    // A statement of the server; SQLite's refusal in the server's words.
    Statement prepare(const QString& sql);
    // The statement with the linked servers a procedure names resolved.
    QString runnable(const Plan& plan, const QString& sql);
    // Whether the step's condition holds (a step without one always runs).
    bool holds(const Plan& plan, const ProcedureStep& step);
    void run(const Plan& plan, const QString& statement);
    [[noreturn]] void raise(const std::exception& e) const;
    void registerFunctions();

    std::shared_ptr<Connection> m_conn;
    QString m_host, m_database;
    QHash<QString, Linked> m_linked; // by lower-case name
    QHash<QString, Translation> m_translations;
    quint64 m_uses = 0;
};

} // namespace kalvor::db
