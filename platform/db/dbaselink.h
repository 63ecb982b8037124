// dBase links and dBase tables made by SELECT ... INTO.
//
// A dBase link is a table definition whose Connect is "dBASE IV;DATABASE=<folder>"
// ("dBASE III;", "dBASE 5.0;" and the FoxPro 2.x and 3.0 kinds alike) and whose
// SourceTableName names a table file of that folder ("Rulaj" is "Rulaj.dbf",
// found whatever the letter case on disk). The engine attaches such links by
// itself (dbaselink.cpp); this header only offers the one thing a caller may
// need beyond TableDefs: writing a query's rows into a new dBase table.
#pragma once

#include "platform/db/dao.h"

#include <QString>
#include <QStringList>

namespace kalvor::db
{

class Connection;
class Database;

// Runs an SQLite SELECT (already translated) and writes its rows into a new
// dBase IV table "<name>.dbf" in folder (a Windows path; ".dbf" is added when
// name has no extension). Columns become fields by their declared type (text
// C, memo M, Yes/No L, dates D, numbers N), or by their values for
// expressions; names are cut to 10 characters and kept unique. Answers the
// number of rows written. A table file that exists already gives 3010, a
// missing folder 3044; after a failure no file is left behind.
// With parameterNames, ?1, ?2 ... of the text stand for those names of params.
long SelectIntoDbase(Connection& connection, const QString& selectSql, const QString& folder,
                     const QString& name, const Params& params = {},
                     const QStringList& parameterNames = {});
long SelectIntoDbase(const Database& db, const QString& selectSql, const QString& folder,
                     const QString& name, const Params& params = {});

// SELECT ... INTO [<connect>].[<name>]: the target given by its connect string
// ("dBase IV;DATABASE=C:\"). dBase kinds write a new table as above; any
// other kind gives 3170.
long SelectIntoConnect(Connection& connection, const QString& selectSql, const QString& connect,
                       const QString& name, const Params& params = {},
                       const QStringList& parameterNames = {});

} // namespace kalvor::db
