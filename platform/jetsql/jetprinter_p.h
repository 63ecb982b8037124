// The printer's inner parts, shared by its two files: jetprinter.cpp (statements,
// queries, crosstabs) and jetexpressions.cpp (expressions).
//
// Expressions print in one of two contexts: as a value (a comparison becomes
// -1/0, as Jet's True is -1) or as a condition (WHERE, ON, HAVING, CASE WHEN).
// A little knowledge of kinds (text, number, date) decides the operators whose
// meaning depends on them: + on two texts, a text compared with a number, and
// the text comparisons that no column's NOCASE collation covers.
#pragma once

#include "platform/jetsql/jetast.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetprinter.h"
#include "platform/jetsql/jetsqltext.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace kalvor::jetsql::detail {

inline bool IsKnownScalar(ValueKind k)
{
    return k == ValueKind::Number || k == ValueKind::Date || k == ValueKind::Predicate;
}

struct Source {
    QString name;
    QString alias;
    std::optional<QStringList> columns;
    bool table = false; // a stored table: its text columns compare without regard to case
    QString label() const { return alias.isEmpty() ? name : alias; }
};

struct Scope {
    const Scope* parent = nullptr;
    std::vector<Source> sources;
    // The select list while it prints: a later item may use an earlier alias.
    const std::vector<SelectItem>* items = nullptr;
    int currentItem = -1;
    QStringList aliases;
};

struct PrintedQuery {
    QString sql;
    std::optional<QStringList> columns;
};

struct CoreParts {
    QString distinct;
    QStringList items;
    std::optional<QStringList> columns;
    QString from, where, groupBy, having, orderBy, limit;
    QStringList groupExprs;
    QStringList groupTerms; // as GROUP BY has them (case folded where Jet folds it)
    bool top = false;

    QString assemble(bool withOrderAndLimit = true) const
    {
        QString s = QStringLiteral("SELECT ") + distinct + items.join(QStringLiteral(", "));
        if (!from.isEmpty()) s += QStringLiteral(" FROM ") + from;
        if (!where.isEmpty()) s += QStringLiteral(" WHERE ") + where;
        if (!groupBy.isEmpty()) s += QStringLiteral(" GROUP BY ") + groupBy;
        if (!having.isEmpty()) s += QStringLiteral(" HAVING ") + having;
        if (withOrderAndLimit) {
            if (!orderBy.isEmpty()) s += QStringLiteral(" ORDER BY ") + orderBy;
            if (!limit.isEmpty()) s += QStringLiteral(" LIMIT ") + limit;
        }
        return s;
    }
};

struct InsertMatch {
    QStringList targetColumns;
    QStringList matched;  // filled: the target columns in select order
    bool unknown = false; // a star whose columns no source tells
};

class Printer {
public:
    Printer(const TranslatorHooks& hooks, const QStringList& bound) : m_hooks(hooks)
    {
        for (const QString& b : bound)
            m_declared.insert(b.toUpper());
    }

    PrintResult run(const Statement& s);

private:
    // Queries
    PrintedQuery query(const Query& q, const Scope* parent, bool topLevel);
    QString term(const QueryTerm& t, const Scope* parent);
    CoreParts core(const SelectCore& c, Scope& scope, const std::vector<OrderItem>* orderBy,
                   bool implicitOrder, InsertMatch* insert = nullptr);
    QString orderItem(const OrderItem& o, Scope& scope, const SelectCore& c);
    QString fromItem(const FromItem& f, Scope& scope);
    PrintedQuery savedQuery(const QString& name, const QString& sql);
    std::shared_ptr<Crosstab> crosstab(const Statement& s, std::optional<QStringList>* columns);
    void groupedCrosstab(const Statement& s, Scope& scope, const CoreParts& parts,
                         Crosstab::Parts& x);
    void groupedBranches(const SelectCore& c, Crosstab::Parts& x);
    std::shared_ptr<GroupedSelect> groupedSelect(const Query& q);

    // Statements
    void update(const Statement& s, Translation& t);
    void remove(const Statement& s, Translation& t);
    void insert(const Statement& s, Translation& t);

    // Expressions
    QString value(const Expr& e, Scope& s);
    QString cond(const Expr& e, Scope& s);
    QString compare(const Expr& l, const QString& op, const Expr& r, Scope& s);
    QString conjunction(const Expr& e, Scope& s);
    // Conditions on a date column written as functions of it, as ranges of
    // the column itself (which an index or a link's scan can use).
    const Expr* dateColumn(const Expr& e, Scope& s);
    std::optional<QString> dateRange(const Expr& l, const QString& op, const Expr& r, Scope& s);
    std::optional<QString> dateRangeBetween(const Expr& e, Scope& s);
    QString like(const Expr& e, Scope& s);
    QString call(const Expr& e, Scope& s);
    QString column(const Expr& e, Scope& s);
    ValueKind kindOf(const Expr& e, Scope& s);
    const Expr* aliasTarget(const Expr& e, const Scope& s) const;
    bool isParameter(const Expr& e, const Scope& s) const;
    bool isRealColumn(const Expr& e, const Scope& s) const;
    // The declared kind of a stored table's column; Unknown for anything else.
    ValueKind storedKind(const Expr& e, const Scope& s) const;
    // The kind of a value, a stored column's declared kind when nothing else tells.
    ValueKind knownKind(const Expr& e, Scope& s);
    bool caseless(const Expr& e, Scope& s);
    bool unknownName(const QString& name, const Scope& s) const;
    QString parameter(const QString& name);
    QString withNoCase(const QString& sql) const { return sql + QStringLiteral(" COLLATE NOCASE"); }
    void concatParts(const Expr& e, Scope& s, QStringList& out);
    bool sourcesOf(const Expr& e, const Scope& s, QStringList& labels) const;
    QString distinctRowGroups(const SelectCore& c, const Scope& s) const;

    const TranslatorHooks& m_hooks;
    QSet<QString> m_declared;
    QStringList m_params;
    QStringList m_expanding;
    QSet<QString> m_inlining;
    bool m_pivotWrap = false;
    // While a grouped statement prints over its groups' table: the columns
    // that stand for these expressions.
    const QHash<const Expr*, QString>* m_groupColumns = nullptr;
    bool m_valuesRow = false; // INSERT ... VALUES: no table is in scope, every name is a parameter
    PrintResult m_result;
};

} // namespace kalvor::jetsql::detail
