// The syntax tree of a Jet SQL statement, as the parser builds it and the
// printer walks it. Nodes are plain structs held by shared pointers: an alias
// reused later in a SELECT list is printed from the same node twice.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kalvor::jetsql {

struct Query;
using QueryPtr = std::shared_ptr<Query>;

struct Expr;
using ExprPtr = std::shared_ptr<Expr>;

enum class ExprKind {
    Null,
    Number,   // text: the digits as written
    String,   // text: the value
    Date,     // text: the value in storage form, "YYYY-MM-DD[ HH:MM:SS]"
    Boolean,  // number: -1 or 0
    Column,   // parts: qualifier(s) and name
    Unary,    // op: "-", "+", "NOT"; args[0]
    Binary,   // op: "AND", "OR", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "\\",
              //     "MOD", "^", "&"; args[0], args[1]
    Like,     // args[0] LIKE args[1]; negated
    Between,  // args[0] BETWEEN args[1] AND args[2]; negated
    InList,   // args[0] IN (args[1..]); negated
    InQuery,  // args[0] IN (query); negated
    Exists,   // EXISTS (query)
    IsNull,   // args[0] IS NULL; negated
    Call,     // text: the function's name as written; args; star for Count(*)
    Subquery, // (query)
};

// A test (LIKE, BETWEEN, IN, EXISTS, IS NULL): true or false, never another value.
inline bool IsTest(ExprKind k)
{
    return k == ExprKind::Like || k == ExprKind::Between || k == ExprKind::InList ||
           k == ExprKind::InQuery || k == ExprKind::Exists || k == ExprKind::IsNull;
}

struct Expr {
    ExprKind kind = ExprKind::Null;
    QString text;           // literal, name or function
    QString op;             // operator, upper case
    QStringList parts;      // Column: qualifier(s) and the name
    bool bracketed = false; // Column: the name was one [bracketed] word
    bool parameter = false; // Column: written :name or @name
    bool negated = false;
    bool star = false; // Count(*)
    int number = 0;    // Boolean value
    std::vector<ExprPtr> args;
    QueryPtr query;
    int begin = 0, end = 0; // source span
    QString source;         // Call: the call as written, for messages
};

struct FromItem;
using FromPtr = std::shared_ptr<FromItem>;

enum class JoinType { Inner, Left, Right };

struct FromItem {
    enum Kind { Table, Derived, Join } kind = Table;
    QString schema;                  // Table: "a" of a.b
    QString name;                    // Table
    QString alias;                   // Table, Derived
    QueryPtr query;                  // Derived
    JoinType join = JoinType::Inner; // Join
    FromPtr left, right;
    ExprPtr on;
};

struct SelectItem {
    ExprPtr expr;      // null for a star
    bool star = false; // "*" or "q.*"
    QString starQualifier;
    QString alias;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

// SELECT ... INTO target: a local table, or a table of another database.
struct IntoTarget {
    QString table;
    QString database; // IN 'path'
    QString connect;  // [dBase IV;DATABASE=C:\].[name] or IN '' [connect]
};

struct SelectCore {
    bool distinct = false;
    bool distinctRow = false;
    QString top; // the number after TOP, empty when none
    bool topPercent = false;
    std::vector<SelectItem> items;
    bool hasInto = false;
    IntoTarget into;
    std::vector<FromPtr> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};
using CorePtr = std::shared_ptr<SelectCore>;

// One member of a compound query: a SELECT, or a query in parentheses.
struct QueryTerm {
    bool unionAll = false; // how it joins the term before it
    CorePtr core;
    QueryPtr nested;
};

struct Query {
    std::vector<QueryTerm> terms;
    std::vector<OrderItem> orderBy;
    bool compound() const { return terms.size() > 1; }
    const SelectCore* firstCore() const
    {
        const Query* q = this;
        while (!q->terms.empty() && !q->terms.front().core)
            q = q->terms.front().nested.get();
        return q->terms.empty() ? nullptr : q->terms.front().core.get();
    }
};

struct Assignment {
    ExprPtr column; // a Column
    ExprPtr value;
};

struct Statement {
    enum Kind { Select, Crosstab, Insert, Update, Delete } kind = Select;
    QStringList parameters; // PARAMETERS declarations, in order

    QueryPtr query; // Select, Crosstab (one core), Insert ... SELECT

    // Crosstab
    ExprPtr transform;
    ExprPtr pivot;
    bool pivotIn = false;
    std::vector<ExprPtr> pivotValues;

    // Insert
    QString table;
    QStringList columns;
    std::vector<ExprPtr> values; // INSERT ... VALUES

    // Update: target (a table or a join), assignments, where
    FromPtr target;
    std::vector<Assignment> assignments;

    // Delete: the table named before FROM, from, where
    QString deleteQualifier;
    std::vector<FromPtr> from;
    ExprPtr where;
};

} // namespace kalvor::jetsql
