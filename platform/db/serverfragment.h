// Pieces of SQL that callers hand to a procedure as text (a column
// expression, a criteria). SQL Server's procedures splice such texts into a
// statement; the built-in server reads them first and lets through only
// what they are meant to be, rebuilt as SQLite text, so that nothing else
// can ride along:
//
//   expression  columns of the procedure's table, numbers, 'texts', NULL,
//               + - * / %, parentheses, and the functions ROUND, ABS,
//               ISNULL, COALESCE, LEFT, RIGHT, LEN, SUBSTRING, UPPER, LOWER,
//               LTRIM, RTRIM, YEAR, MONTH, DAY, MAX, MIN, SUM, AVG, COUNT
//   criteria    comparisons of a column with values (=, <>, !=, <, <=, >, >=,
//               [NOT] LIKE, [NOT] BETWEEN, [NOT] IN (...), IS [NOT] NULL),
//               joined by AND and OR, NOT and parentheses
//   columns     a select list: expressions as above, separated by commas,
//               each with an optional "AS name"
//
// An unknown column gives 207 ("Invalid column name"), anything else that
// does not fit 50000 with the text refused.
#pragma once

#include <QString>
#include <QStringList>

namespace kalvor::db
{

QString ExpressionFragment(const QString& text, const QStringList& columns);

// The select list, each expression followed by its alias when it has one.
QString ColumnsFragment(const QString& text, const QStringList& columns);

// Empty for an empty criteria, else "WHERE " and the condition.
QString WhereFragment(const QString& text, const QStringList& columns);

} // namespace kalvor::db
