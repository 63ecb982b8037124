// Stored procedures of the built-in server: the calls the modules send and
// the procedure files the server ships.
//
// A call is "EXEC name @p=v,@q=w" (EXECUTE, blanks and a final ";" allowed),
// or the procedure's bare name. A value is a text in apostrophes (a doubled
// apostrophe stands for one; N'...' alike), a number (a sign allowed), NULL,
// DEFAULT, or a bare word, which T-SQL reads as a text.
//
// A procedure is the file server/procedures/<name>.sql, compiled into the
// program. Its parameters are declared at the top, one a line:
//
//   --@CodPT int
//   --@Tip varchar(3) = 'ACM'
//
// (types: int, bigint, smallint, tinyint, bit, float, real, decimal, numeric,
// money, char, varchar, nchar, nvarchar, text, date, datetime; a default
// makes the parameter optional). The body is SQLite SQL that names the
// parameters as @CodPT: several statements may run, the last one gives the
// rows. A statement may begin with IF and a condition on the parameters, as
// in T-SQL ("IF @Tip = 2 SELECT ..."): it runs only when the condition holds,
// and the rows are those of the last statement that ran. Three forms in braces stand for checked texts the caller passes
// (see serverfragment.h): {table @p}, {expression @p} and {where @p}.
#pragma once

#include "platform/db/dao.h"

#include <QString>

#include <optional>
#include <vector>

namespace kalvor::db
{

struct ProcedureCall {
    QString name;
    // Names without "@" (empty for a value given by position), in call order.
    // DEFAULT is an Empty value.
    std::vector<std::pair<QString, Variant>> arguments;
};

// Nullopt when the text is not a procedure call; a malformed call raises
// tsql::ServerError (102 near the token, 8143 for a parameter given twice).
std::optional<ProcedureCall> ParseProcedureCall(const QString& text);

struct ProcedureParameter {
    QString name; // without "@"
    QString type; // lower case, without the size
    std::optional<Variant> defaultValue;
};

struct Procedure {
    QString name;
    std::vector<ProcedureParameter> parameters;
    QString body;
};

// A procedure file's text read as above.
Procedure ParseProcedure(const QString& name, const QString& text);

// The procedure shipped under that name (letter case not significant).
std::optional<Procedure> FindProcedure(const QString& name);

// The values to bind to the body: every parameter, converted to its type,
// given or defaulted. Raises tsql::ServerError 201 (not supplied), 8145 (no
// such parameter), 8144 (too many arguments) or 8114 (no conversion).
Params BindArguments(const Procedure& procedure, const ProcedureCall& call);

// One statement of a body: "IF <condition> <statement>" split in two (the
// condition is an SQLite expression); a statement without IF has no condition.
struct ProcedureStep {
    QString condition;
    QString statement;
};
ProcedureStep ReadStep(const QString& statement);

// server/schema.sql.
QString ServerSchema();

} // namespace kalvor::db
