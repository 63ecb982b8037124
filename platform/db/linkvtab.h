// What the two link modules (dBase and Jet) share; not for use outside
// platform/db.
//
// A link is a virtual table created in the database's own schema, so that it
// survives closing and reopening. Its arguments are SQL string literals: the
// source's location, the source table, and the columns as they were when the
// link was made ("name<TAB>declared type" per line). The module declares
// those columns without reaching the source, so a link whose share is offline
// still connects (and can be dropped); the source is reached at first use.
//
// Errors inside a module's methods travel through SQLite as a message that
// carries the engine's error number (ModuleError); Connection::fail raises
// them again as that error.
#pragma once

#include "platform/sys/vberror.h"

#include <QString>
#include <QStringView>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace kalvor::db
{

class Connection;
class LinkDriver;

struct LinkColumn {
    QString name;
    QString declared; // e.g. "TEXT(30) COLLATE NOCASE", "DOUBLE"
};

// The column list as one argument text, and back.
QString EncodeLinkColumns(const std::vector<LinkColumn>& columns);
std::vector<LinkColumn> DecodeLinkColumns(QStringView text);
// "CREATE TABLE x(...)" for sqlite3_declare_vtab.
QByteArray DeclareLinkColumns(const std::vector<LinkColumn>& columns);
// The columns of a table of the connection's main database, with their
// declared types and collations.
std::vector<LinkColumn> TableColumns(Connection& c, const QString& table);
// Column names made unique (a suffix "_2", "_3"... for repeats, ignoring case).
void MakeColumnNamesUnique(std::vector<LinkColumn>& columns);

// An argument of CREATE VIRTUAL TABLE as the module receives it, unquoted.
QString LinkArgument(const char* raw);

// The message that carries an engine error through SQLite.
char* ModuleError(int number, const QString& description);
// Sets the table's message; answers SQLITE_ERROR.
int SetModuleError(sqlite3_vtab* table, int number, const QString& description);
// The number and text of such a message; false for any other message.
bool ParseModuleError(const QString& message, int& number, QString& description);

// Runs a module method's work, handing the engine's errors to SQLite.
template <typename F> int Guarded(sqlite3_vtab* table, F&& work)
{
    try {
        return work();
    } catch (const VbError& e) {
        return SetModuleError(table, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
}

// The value of one key of a connect string ("DATABASE", "PWD"), matched
// without regard to case; empty when missing.
QString ConnectValue(const QString& connect, const char* key);
// The kind before the first ";" of a connect string, trimmed.
QString ConnectKind(const QString& connect);

// The modules and drivers the engine installs for itself: the drivers once,
// the modules on every connection.
std::shared_ptr<LinkDriver> NewDbaseLinkDriver();
std::shared_ptr<LinkDriver> NewJetLinkDriver();
void RegisterDbaseModule(Connection& connection);
// A table target (a quoted name, schema first when given) that reads the
// dBase file source of folder (a Windows path) in place, with the file's
// fields as its columns.
void CreateDbaseTable(Connection& connection, const QString& target, const QString& folder,
                      const QString& source);
void RegisterJetLinkModule(Connection& connection);
// True for the connect strings of dBase folders ("dBASE IV;DATABASE=...").
bool IsDbaseConnect(const QString& connect);
// The Windows path of a dBase table: folder + "\" + source, ".dbf" added
// when the source has no extension.
QString DbaseTablePath(const QString& folder, const QString& source);
// The engine's error number for a refusal of the DBF engine, told by its
// text: 3421 for a value of the wrong kind, 3163 for a text too long, 3349 for
// a number too wide, 3027 for a read-only file, 3167 for a deleted record,
// else 3043.
int DbfRefusalNumber(const QString& text);

} // namespace kalvor::db
