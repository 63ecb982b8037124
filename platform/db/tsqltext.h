// The statements the modules send to a server are T-SQL. The built-in server
// runs them on SQLite; this is the small part of the dialect it reads:
//
//   [names] and N'texts'          -> "names" and 'texts'
//   Server...table, S.db.dbo.t    -> the table a linked server shows (resolver)
//   db.dbo.table, dbo.table       -> table
//   SELECT TOP n ...              -> SELECT ... LIMIT n
//   a + b                         -> tsql_add(a, b): texts join, numbers add
//   ISNULL( LEFT( RIGHT( LEN(     -> ifnull( tsql_left( tsql_right( tsql_len(
//
// CAST ... AS varchar(n), FULL OUTER JOIN, UNION, LIKE, GETDATE(), YEAR(),
// MONTH(), DAY() and CHARINDEX() need no rewriting (the server registers the functions).
// Pure text to text: the resolver is the only way out.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace kalvor::db::tsql
{

// An error in the server's own words and numbers.
class ServerError : public std::runtime_error
{
public:
    ServerError(int number, const QString& message)
        : std::runtime_error(message.toStdString()), m_number(number), m_message(message)
    {
    }
    int number() const { return m_number; }
    const QString& message() const { return m_message; }

private:
    int m_number;
    QString m_message;
};

// "Incorrect syntax near 'x'." (102), for the readers of this dialect.
[[noreturn]] void RaiseSyntax(const QString& near);

struct Token {
    enum Kind { Word, Name, String, Number, Variable, Op, Raw } kind = Raw;
    QString text;       // Word, Number, Op, Raw: as written; Name and String: the value;
                        // Variable: the name without "@"
    bool space = false; // blank or comment before it
    int begin = 0;      // offset in the text
    int end = 0;        // offset just past it

    bool isWord(const char* upper) const;
    bool isOp(const char* symbol) const { return kind == Op && text == QLatin1String(symbol); }
    bool isName() const { return kind == Word || kind == Name; }
};

// The tokens of a text, blanks and comments left out. An unclosed text or
// name gives 105.
std::vector<Token> Tokenize(const QString& text);

// A token as SQLite reads it: names in double quotes, texts in apostrophes.
QString ToSqlite(const Token& token);

// How many leading parts of a dotted name fall away: "db.dbo.t" and "db..t"
// name this server's table t (2), so does "dbo.t" (1). Empty parts stand
// for "..".
int DroppedNameParts(const QStringList& parts);

// The linked server's table as SQLite names it; throws ServerError when
// there is no such server or table.
using LinkedTableResolver = std::function<QString(const QString& server, const QString& table)>;

// A T-SQL text as SQLite statements (";" between them).
QString Translate(const QString& text, const LinkedTableResolver& linkedTable);

// A procedure body (SQLite SQL) with its four-part names Server...table (or
// Server.db.dbo.table) replaced by the linked server's table; every other
// character stays as written.
QString ResolveLinkedNames(const QString& sql, const LinkedTableResolver& linkedTable);

} // namespace kalvor::db::tsql
