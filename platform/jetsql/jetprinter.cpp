// The SQLite printer of a Jet syntax tree.
//
// Expressions print in one of two contexts: as a value (a comparison becomes
// -1/0, as Jet's True is -1) or as a condition (WHERE, ON, HAVING, CASE WHEN).
// A little knowledge of kinds (text, number, date) decides the operators whose
// meaning depends on them: + on two texts, a text compared with a number, and
// the text comparisons that no column's NOCASE collation covers.
#include "platform/jetsql/jetprinter.h"

#include "platform/jetsql/jeterrors.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetparser.h"

#include <QRegularExpression>
#include <QSet>

namespace kalvor::jetsql
{

namespace
{

const QSet<QString>& SqliteKeywords()
{
    static const QSet<QString> words = [] {
        const char* const list[] = {"ABORT",
                                    "ACTION",
                                    "ADD",
                                    "AFTER",
                                    "ALL",
                                    "ALTER",
                                    "ALWAYS",
                                    "ANALYZE",
                                    "AND",
                                    "AS",
                                    "ASC",
                                    "ATTACH",
                                    "AUTOINCREMENT",
                                    "BEFORE",
                                    "BEGIN",
                                    "BETWEEN",
                                    "BY",
                                    "CASCADE",
                                    "CASE",
                                    "CAST",
                                    "CHECK",
                                    "COLLATE",
                                    "COLUMN",
                                    "COMMIT",
                                    "CONFLICT",
                                    "CONSTRAINT",
                                    "CREATE",
                                    "CROSS",
                                    "CURRENT",
                                    "CURRENT_DATE",
                                    "CURRENT_TIME",
                                    "CURRENT_TIMESTAMP",
                                    "DATABASE",
                                    "DEFAULT",
                                    "DEFERRABLE",
                                    "DEFERRED",
                                    "DELETE",
                                    "DESC",
                                    "DETACH",
                                    "DISTINCT",
                                    "DO",
                                    "DROP",
                                    "EACH",
                                    "ELSE",
                                    "END",
                                    "ESCAPE",
                                    "EXCEPT",
                                    "EXCLUDE",
                                    "EXCLUSIVE",
                                    "EXISTS",
                                    "EXPLAIN",
                                    "FAIL",
                                    "FILTER",
                                    "FIRST",
                                    "FOLLOWING",
                                    "FOR",
                                    "FOREIGN",
                                    "FROM",
                                    "FULL",
                                    "GENERATED",
                                    "GLOB",
                                    "GROUP",
                                    "GROUPS",
                                    "HAVING",
                                    "IF",
                                    "IGNORE",
                                    "IMMEDIATE",
                                    "IN",
                                    "INDEX",
                                    "INDEXED",
                                    "INITIALLY",
                                    "INNER",
                                    "INSERT",
                                    "INSTEAD",
                                    "INTERSECT",
                                    "INTO",
                                    "IS",
                                    "ISNULL",
                                    "JOIN",
                                    "KEY",
                                    "LAST",
                                    "LEFT",
                                    "LIKE",
                                    "LIMIT",
                                    "MATCH",
                                    "MATERIALIZED",
                                    "NATURAL",
                                    "NO",
                                    "NOT",
                                    "NOTHING",
                                    "NOTNULL",
                                    "NULL",
                                    "NULLS",
                                    "OF",
                                    "OFFSET",
                                    "ON",
                                    "OR",
                                    "ORDER",
                                    "OTHERS",
                                    "OUTER",
                                    "OVER",
                                    "PARTITION",
                                    "PLAN",
                                    "PRAGMA",
                                    "PRECEDING",
                                    "PRIMARY",
                                    "QUERY",
                                    "RAISE",
                                    "RANGE",
                                    "RECURSIVE",
                                    "REFERENCES",
                                    "REGEXP",
                                    "REINDEX",
                                    "RELEASE",
                                    "RENAME",
                                    "REPLACE",
                                    "RESTRICT",
                                    "RETURNING",
                                    "RIGHT",
                                    "ROLLBACK",
                                    "ROW",
                                    "ROWS",
                                    "SAVEPOINT",
                                    "SELECT",
                                    "SET",
                                    "TABLE",
                                    "TEMP",
                                    "TEMPORARY",
                                    "THEN",
                                    "TIES",
                                    "TO",
                                    "TRANSACTION",
                                    "TRIGGER",
                                    "UNBOUNDED",
                                    "UNION",
                                    "UNIQUE",
                                    "UPDATE",
                                    "USING",
                                    "VACUUM",
                                    "VALUES",
                                    "VIEW",
                                    "VIRTUAL",
                                    "WHEN",
                                    "WHERE",
                                    "WINDOW",
                                    "WITH",
                                    "WITHOUT",
                                    "TRUE",
                                    "FALSE",
                                    "ROWID",
                                    "OID",
                                    "_ROWID_"};
        QSet<QString> s;
        for (const char* w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool PlainName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit()) return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) return false;
    return true;
}

QString Ident(const QString& name)
{
    if (PlainName(name) && !SqliteKeywords().contains(name.toUpper())) return name;
    if (!name.contains(u']')) return u'[' + name + u']';
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString Quote(const QString& text)
{
    return JetQuote(text);
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Paren(const QString& s)
{
    return u'(' + s + u')';
}

bool IsKnownScalar(ValueKind k)
{
    return k == ValueKind::Number || k == ValueKind::Date || k == ValueKind::Predicate;
}

QString NumberText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return QString::number(v.toLongLong());
    default: {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d > -9e15 && d < 9e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    }
}

bool IsNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A Jet LIKE pattern as an SQLite LIKE pattern, when it has one (no [lists],
// no # digit, letters of the ASCII range only: SQLite folds case for those).
std::optional<QPair<QString, bool>> SimpleLikePattern(const QString& pattern)
{
    QString out;
    bool escaped = false;
    for (QChar c : pattern) {
        if (c == u'[' || c == u'#' || c.unicode() > 127) return std::nullopt;
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else if (c == u'%' || c == u'_' || c == u'\\') {
            out += u'\\';
            out += c;
            escaped = true;
        } else {
            out += c;
        }
    }
    return QPair<QString, bool>(out, escaped);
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

const QString& kPivotMark = Crosstab::kCondition;

class Printer
{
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

    // Statements
    void update(const Statement& s, Translation& t);
    void remove(const Statement& s, Translation& t);
    void insert(const Statement& s, Translation& t);

    // Expressions
    QString value(const Expr& e, Scope& s);
    QString cond(const Expr& e, Scope& s);
    QString compare(const Expr& l, const QString& op, const Expr& r, Scope& s);
    QString like(const Expr& e, Scope& s);
    QString call(const Expr& e, Scope& s);
    QString column(const Expr& e, Scope& s);
    ValueKind kindOf(const Expr& e, Scope& s);
    const Expr* aliasTarget(const Expr& e, const Scope& s) const;
    bool isParameter(const Expr& e, const Scope& s) const;
    bool isRealColumn(const Expr& e, const Scope& s) const;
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
    bool m_valuesRow = false; // INSERT ... VALUES: no table is in scope, every name is a parameter
    PrintResult m_result;
};

// ---- statements ------------------------------------------------------------

PrintResult Printer::run(const Statement& s)
{
    for (const QString& p : s.parameters)
        m_declared.insert(p.toUpper());
    for (const QString& p : s.parameters)
        parameter(p); // declared parameters keep their order
    Translation& t = m_result.translation;
    switch (s.kind) {
    case Statement::Select: {
        const SelectCore* first = s.query->firstCore();
        if (first && first->hasInto) {
            t.kind = StatementKind::SelectInto;
            t.intoTable = first->into.table;
            t.intoDatabase = first->into.database;
            t.intoConnect = first->into.connect;
            t.selectSql = query(*s.query, nullptr, true).sql;
            if (t.intoDatabase.isEmpty() && t.intoConnect.isEmpty())
                t.sql = QStringLiteral("CREATE TABLE ") + Ident(t.intoTable) +
                        QStringLiteral(" AS ") + t.selectSql;
        } else {
            t.kind = StatementKind::Select;
            t.sql = query(*s.query, nullptr, true).sql;
        }
        break;
    }
    case Statement::Crosstab:
        t.kind = StatementKind::Crosstab;
        t.crosstab = crosstab(s, nullptr);
        break;
    case Statement::Insert:
        insert(s, t);
        break;
    case Statement::Update:
        update(s, t);
        break;
    case Statement::Delete:
        remove(s, t);
        break;
    }
    t.parameters = m_params;
    return m_result;
}

void Printer::insert(const Statement& s, Translation& t)
{
    t.kind = StatementKind::Insert;
    QString sql = QStringLiteral("INSERT INTO ") + Ident(s.table);
    QStringList columns = s.columns;
    QString body;
    if (!s.values.empty()) {
        Scope scope;
        QStringList vals;
        m_valuesRow = true;
        for (const auto& v : s.values)
            vals << value(*v, scope);
        m_valuesRow = false;
        body = QStringLiteral("VALUES (") + vals.join(QStringLiteral(", ")) + u')';
    } else {
        const Query& q = *s.query;
        const bool single = !q.compound() && q.terms.front().core;
        bool hasStar = false;
        if (single)
            for (const auto& item : q.terms.front().core->items)
                hasStar = hasStar || item.star;
        std::optional<QStringList> target;
        if (single && hasStar && columns.isEmpty() && m_hooks.tableColumns)
            target = m_hooks.tableColumns(s.table);
        if (target) {
            // Jet appends the columns of x.* by name.
            InsertMatch match{*target, {}};
            Scope scope;
            CoreParts parts = core(*q.terms.front().core, scope, &q.orderBy, true, &match);
            if (match.unknown) {
                body = query(q, nullptr, true).sql; // by position, as written
            } else {
                columns = match.matched;
                body = parts.assemble();
            }
        } else {
            body = query(q, nullptr, true).sql;
        }
    }
    if (!columns.isEmpty()) {
        QStringList cols;
        for (const QString& c : columns)
            cols << Ident(c);
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    }
    t.sql = sql + u' ' + body;
}

namespace
{

// The table items of a join tree, left to right.
void Tables(const FromItem& f, std::vector<const FromItem*>& out)
{
    if (f.kind == FromItem::Join) {
        Tables(*f.left, out);
        Tables(*f.right, out);
    } else {
        out.push_back(&f);
    }
}

QString Label(const FromItem& f)
{
    return f.alias.isEmpty() ? f.name : f.alias;
}

} // namespace

void Printer::update(const Statement& s, Translation& t)
{
    t.kind = StatementKind::Update;
    const FromItem& target = *s.target;
    if (target.kind == FromItem::Table) {
        Scope scope;
        QString sql = QStringLiteral("UPDATE ") + fromItem(target, scope) + QStringLiteral(" SET ");
        QStringList sets;
        for (const auto& a : s.assignments)
            sets << Ident(a.column->parts.last()) + QStringLiteral(" = ") + value(*a.value, scope);
        sql += sets.join(QStringLiteral(", "));
        if (s.where) sql += QStringLiteral(" WHERE ") + cond(*s.where, scope);
        t.sql = sql;
        return;
    }
    if (target.kind != FromItem::Join) ThrowJet(jeterr::UpdateSyntax);
    // UPDATE a INNER JOIN b ON ... SET ...: the rows and new values come from a
    // SELECT over the join, matched to the updated table by rowid.
    std::vector<const FromItem*> tables;
    Tables(target, tables);
    const FromItem* updated = nullptr;
    const QStringList& firstColumn = s.assignments.front().column->parts;
    if (firstColumn.size() > 1) {
        for (const FromItem* f : tables)
            if (Same(Label(*f), firstColumn.front()) || Same(f->name, firstColumn.front()))
                updated = f;
    }
    if (!updated) updated = tables.front();
    if (updated->kind != FromItem::Table) ThrowJet(jeterr::UpdateSyntax);

    Scope scope;
    const QString from = fromItem(target, scope);
    QStringList values;
    QStringList sets;
    int k = 0;
    for (const auto& a : s.assignments) {
        const QString v = QStringLiteral("v%1").arg(++k);
        values << value(*a.value, scope) + QStringLiteral(" AS ") + v;
        sets << Ident(a.column->parts.last()) + QStringLiteral(" = jet_u.") + v;
    }
    QString inner = QStringLiteral("SELECT ") + Ident(Label(*updated)) +
                    QStringLiteral(".rowid AS jet_rid, ") + values.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM ") + from;
    if (s.where) inner += QStringLiteral(" WHERE ") + cond(*s.where, scope);
    const QString table = Ident(updated->name);
    t.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + inner +
            QStringLiteral(") AS jet_u WHERE ") + table + QStringLiteral(".rowid = jet_u.jet_rid");
}

void Printer::remove(const Statement& s, Translation& t)
{
    t.kind = StatementKind::Delete;
    if (s.from.size() == 1 && s.from.front()->kind == FromItem::Table) {
        Scope scope;
        QString sql = QStringLiteral("DELETE FROM ") + fromItem(*s.from.front(), scope);
        if (s.where) sql += QStringLiteral(" WHERE ") + cond(*s.where, scope);
        t.sql = sql;
        return;
    }
    // DELETE t.* FROM t INNER JOIN u ...: the rows of t that the join keeps.
    std::vector<const FromItem*> tables;
    for (const auto& f : s.from)
        Tables(*f, tables);
    const FromItem* target = nullptr;
    if (!s.deleteQualifier.isEmpty())
        for (const FromItem* f : tables)
            if (f->kind == FromItem::Table &&
                (Same(Label(*f), s.deleteQualifier) || Same(f->name, s.deleteQualifier)))
                target = f;
    if (!target) ThrowJet(jeterr::DeleteWhichTable);
    Scope scope;
    QStringList from;
    for (const auto& f : s.from)
        from << fromItem(*f, scope);
    QString inner = QStringLiteral("SELECT ") + Ident(Label(*target)) +
                    QStringLiteral(".rowid FROM ") + from.join(QStringLiteral(", "));
    if (s.where) inner += QStringLiteral(" WHERE ") + cond(*s.where, scope);
    t.sql = QStringLiteral("DELETE FROM ") + Ident(target->name) +
            QStringLiteral(" WHERE rowid IN (") + inner + u')';
}

// ---- queries ---------------------------------------------------------------

PrintedQuery Printer::query(const Query& q, const Scope* parent, bool topLevel)
{
    if (!q.compound()) {
        const QueryTerm& only = q.terms.front();
        if (only.core) {
            Scope scope;
            scope.parent = parent;
            CoreParts parts = core(*only.core, scope, &q.orderBy, topLevel);
            return {parts.assemble(), parts.columns};
        }
        PrintedQuery inner = query(*only.nested, parent, topLevel && q.orderBy.empty());
        if (q.orderBy.empty()) return inner;
        Scope scope;
        QStringList order;
        for (const auto& o : q.orderBy)
            order << orderItem(o, scope, *q.firstCore());
        return {QStringLiteral("SELECT * FROM (") + inner.sql + QStringLiteral(") ORDER BY ") +
                    order.join(QStringLiteral(", ")),
                inner.columns};
    }

    QString sql;
    std::optional<QStringList> columns;
    bool distinctUnion = false;
    for (size_t i = 0; i < q.terms.size(); ++i) {
        const QueryTerm& t = q.terms[i];
        if (i > 0) {
            sql += t.unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            distinctUnion = distinctUnion || !t.unionAll;
        }
        sql += term(t, parent);
    }
    const SelectCore* first = q.firstCore();
    if (first) {
        QStringList names;
        bool known = true;
        int k = 0;
        for (const auto& item : first->items) {
            if (item.star)
                known = false;
            else if (!item.alias.isEmpty())
                names << item.alias;
            else if (item.expr->kind == ExprKind::Column)
                names << item.expr->parts.last();
            else
                names << QStringLiteral("Expr%1").arg(1000 + k++);
        }
        if (known) columns = names;
    }
    // The members' result names are what a compound's ORDER BY can name.
    QStringList order;
    for (const auto& o : q.orderBy) {
        QString item;
        const Expr& e = *o.expr;
        if (e.kind == ExprKind::Number)
            item = e.text;
        else if (e.kind == ExprKind::Column)
            item = Ident(e.parts.last());
        else {
            Scope scope;
            item = value(e, scope);
        }
        order << withNoCase(item) + (o.desc ? QStringLiteral(" DESC") : QString());
    }
    if (order.isEmpty() && topLevel && distinctUnion && columns) {
        // UNION removes duplicates by sorting: Jet's rows come out in that order.
        for (int i = 1; i <= columns->size(); ++i)
            order << withNoCase(QString::number(i));
    }
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return {sql, columns};
}

QString Printer::term(const QueryTerm& t, const Scope* parent)
{
    if (t.core) {
        Scope scope;
        scope.parent = parent;
        CoreParts parts = core(*t.core, scope, nullptr, false);
        const QString sql = parts.assemble();
        return parts.top ? QStringLiteral("SELECT * FROM (") + sql + u')' : sql;
    }
    const Query& n = *t.nested;
    const PrintedQuery inner = query(n, parent, false);
    const bool plain = !n.compound() && n.terms.front().core && n.orderBy.empty() &&
                       n.terms.front().core->top.isEmpty();
    return plain ? inner.sql : QStringLiteral("SELECT * FROM (") + inner.sql + u')';
}

CoreParts Printer::core(const SelectCore& c, Scope& scope, const std::vector<OrderItem>* orderBy,
                        bool implicitOrder, InsertMatch* insert)
{
    CoreParts p;
    if (c.distinct) p.distinct = QStringLiteral("DISTINCT ");
    QStringList from;
    for (const auto& f : c.from)
        from << fromItem(*f, scope);
    p.from = from.join(QStringLiteral(", "));
    for (const auto& item : c.items)
        if (!item.alias.isEmpty()) scope.aliases << item.alias;

    // The select list; an alias may stand for its expression further on.
    QStringList names;
    bool namesKnown = true;
    QStringList outputs; // what each printed item yields, for INSERT matching
    int generated = 0;
    scope.items = &c.items;
    for (int i = 0; i < int(c.items.size()); ++i) {
        const SelectItem& item = c.items[size_t(i)];
        if (item.star) {
            // The columns behind the star, where the sources tell them.
            std::vector<const Source*> sources;
            for (const Source& src : scope.sources)
                if (item.starQualifier.isEmpty() || Same(src.label(), item.starQualifier) ||
                    Same(src.name, item.starQualifier))
                    sources.push_back(&src);
            bool known = !sources.empty();
            for (const Source* src : sources)
                known = known && src->columns && !src->label().isEmpty();
            if (known) {
                for (const Source* src : sources)
                    for (const QString& col : *src->columns) {
                        names << col;
                        if (insert) {
                            p.items << Ident(src->label()) + u'.' + Ident(col);
                            outputs << col;
                        }
                    }
            } else {
                namesKnown = false;
            }
            if (insert && !known) insert->unknown = true;
            if (!insert || !known) {
                p.items << (item.starQualifier.isEmpty()
                                ? QStringLiteral("*")
                                : Ident(item.starQualifier) + QStringLiteral(".*"));
            }
            continue;
        }
        scope.currentItem = i;
        const Expr& e = *item.expr;
        QString text = value(e, scope);
        QString name = item.alias;
        bool needAlias = !name.isEmpty();
        if (name.isEmpty()) {
            // Jet's names for unnamed columns: the column's, SumOfX, Expr1000 ...
            const JetFunction* f = e.kind == ExprKind::Call ? FindJetFunction(e.text) : nullptr;
            if (e.kind == ExprKind::Column) {
                name = e.parts.last();
                needAlias = !isRealColumn(e, scope);
            } else if (f && f->aggregate && !e.star && e.args.size() == 1 &&
                       e.args.front()->kind == ExprKind::Column) {
                name = QString::fromLatin1(f->jetName) + QStringLiteral("Of") +
                       e.args.front()->parts.last();
                needAlias = true;
            } else {
                name = QStringLiteral("Expr%1").arg(1000 + generated++);
                needAlias = true;
            }
        }
        if (c.distinct && !caseless(e, scope)) {
            text = withNoCase(text); // DISTINCT folds case as Jet does
            needAlias = true;
        }
        if (needAlias) text += QStringLiteral(" AS ") + Ident(name);
        names << name;
        outputs << name;
        p.items << text;
    }
    scope.items = nullptr;
    scope.currentItem = -1;
    if (namesKnown) p.columns = names;
    if (insert && !insert->unknown) {
        for (const QString& out : outputs) {
            QString match;
            for (const QString& t : insert->targetColumns)
                if (Same(t, out)) match = t;
            if (match.isEmpty())
                ThrowJet(jeterr::InsertUnknownField,
                         QStringLiteral("The INSERT INTO statement contains the following unknown "
                                        "field name: '%1'. Make sure you have typed the name "
                                        "correctly, and try the operation again.")
                             .arg(out));
            insert->matched << match;
        }
    }

    if (c.where) p.where = cond(*c.where, scope);
    if (c.distinctRow) p.groupBy = distinctRowGroups(c, scope);
    QStringList group;
    for (const auto& g : c.groupBy) {
        const QString v = value(*g, scope);
        p.groupExprs << v;
        group << (caseless(*g, scope) ? v : withNoCase(v)); // groups fold case as Jet's do
    }
    if (!group.isEmpty()) p.groupBy = group.join(QStringLiteral(", "));
    if (c.having) p.having = cond(*c.having, scope);

    QStringList order;
    if (orderBy && !orderBy->empty()) {
        for (const auto& o : *orderBy)
            order << orderItem(o, scope, c);
    } else if (implicitOrder && !c.groupBy.empty()) {
        // Jet hands grouped rows back sorted on the groups.
        for (size_t i = 0; i < c.groupBy.size(); ++i) {
            const Expr& g = *c.groupBy[i];
            QString item = p.groupExprs[int(i)];
            if (g.kind == ExprKind::Column && g.parts.size() == 1 &&
                scope.aliases.contains(g.parts.front(), Qt::CaseInsensitive))
                item = u'+' + item; // the column, not the select alias of that name
            order << (IsKnownScalar(kindOf(g, scope)) ? item : withNoCase(item));
        }
    } else if (implicitOrder && c.distinct && p.columns) {
        // And DISTINCT rows sorted on every column.
        for (int i = 1; i <= int(c.items.size()); ++i)
            order << withNoCase(QString::number(i));
    }
    p.orderBy = order.join(QStringLiteral(", "));

    if (!c.top.isEmpty()) {
        p.top = true;
        if (c.topPercent) {
            // Jet rounds a percentage of rows up.
            const QString x = QStringLiteral("(COUNT(*) * ") + c.top + QStringLiteral(" / 100.0)");
            p.limit = QStringLiteral("(SELECT CAST(x AS INTEGER) + (x > CAST(x AS INTEGER)) FROM "
                                     "(SELECT ") +
                      x + QStringLiteral(" AS x FROM (") + p.assemble(false) +
                      QStringLiteral(")))");
        } else {
            p.limit = c.top;
        }
    }
    return p;
}

QString Printer::orderItem(const OrderItem& o, Scope& scope, const SelectCore& c)
{
    const Expr& e = *o.expr;
    QString item = value(e, scope);
    bool scalar = IsKnownScalar(kindOf(e, scope));
    if (e.kind == ExprKind::Number) {
        // ORDER BY a position: the kind of that column decides.
        const int pos = e.text.toInt();
        scalar = pos >= 1 && pos <= int(c.items.size()) && !c.items[size_t(pos - 1)].star &&
                 IsKnownScalar(kindOf(*c.items[size_t(pos - 1)].expr, scope));
    }
    if (!scalar) item = withNoCase(item);
    return item + (o.desc ? QStringLiteral(" DESC") : QString());
}

QString Printer::fromItem(const FromItem& f, Scope& scope)
{
    switch (f.kind) {
    case FromItem::Table: {
        if (f.schema.isEmpty() && m_hooks.savedQuery) {
            if (const auto saved = m_hooks.savedQuery(f.name)) {
                PrintedQuery q = savedQuery(f.name, *saved);
                scope.sources.push_back(
                    {f.name, f.alias.isEmpty() ? f.name : f.alias, q.columns, false});
                return u'(' + q.sql + QStringLiteral(") AS ") +
                       Ident(f.alias.isEmpty() ? f.name : f.alias);
            }
        }
        std::optional<QStringList> columns;
        if (f.schema.isEmpty() && m_hooks.tableColumns) columns = m_hooks.tableColumns(f.name);
        scope.sources.push_back({f.name, f.alias, columns, true});
        QString s = f.schema.isEmpty() ? Ident(f.name) : Ident(f.schema) + u'.' + Ident(f.name);
        if (!f.alias.isEmpty()) s += QStringLiteral(" AS ") + Ident(f.alias);
        return s;
    }
    case FromItem::Derived: {
        PrintedQuery q = query(*f.query, nullptr, false);
        scope.sources.push_back({f.alias, f.alias, q.columns, false});
        QString s = u'(' + q.sql + u')';
        if (!f.alias.isEmpty()) s += QStringLiteral(" AS ") + Ident(f.alias);
        return s;
    }
    case FromItem::Join: {
        const QString left = fromItem(*f.left, scope);
        QString right = fromItem(*f.right, scope);
        if (f.right->kind == FromItem::Join) right = Paren(right);
        const char* kind = f.join == JoinType::Inner  ? " INNER JOIN "
                           : f.join == JoinType::Left ? " LEFT JOIN "
                                                      : " RIGHT JOIN ";
        return left + QLatin1String(kind) + right + QStringLiteral(" ON ") + cond(*f.on, scope);
    }
    }
    return {};
}

PrintedQuery Printer::savedQuery(const QString& name, const QString& sql)
{
    if (m_expanding.contains(name, Qt::CaseInsensitive))
        ThrowJet(jeterr::CircularReference,
                 QStringLiteral("Circular reference caused by '%1'.").arg(name));
    m_expanding << name;
    m_result.savedQueries << qMakePair(name, sql);
    const Statement st = ParseStatement(sql);
    for (const QString& p : st.parameters)
        m_declared.insert(p.toUpper());
    PrintedQuery out;
    if (st.kind == Statement::Select &&
        !(st.query->firstCore() && st.query->firstCore()->hasInto)) {
        out = query(*st.query, nullptr, true);
    } else if (st.kind == Statement::Crosstab) {
        if (!m_hooks.pivotValues) ThrowJet(jeterr::InvalidArgument);
        std::optional<QStringList> rows;
        const auto x = crosstab(st, &rows);
        const QVariantList values =
            x->hasFixedValues() ? x->fixedValues() : m_hooks.pivotValues(x->valuesSql(), m_params);
        m_result.readData = m_result.readData || !x->hasFixedValues();
        out.sql = x->finalSql(values);
        if (rows) out.columns = *rows + x->columnNames(values);
    } else {
        ThrowJet(jeterr::InvalidArgument);
    }
    m_expanding.removeLast();
    return out;
}

std::shared_ptr<Crosstab> Printer::crosstab(const Statement& s, std::optional<QStringList>* columns)
{
    const SelectCore& c = *s.query->terms.front().core;
    Scope scope;
    CoreParts parts = core(c, scope, &s.query->orderBy, true);

    Crosstab::Parts x;
    x.pivot = value(*s.pivot, scope);
    m_pivotWrap = true;
    QString cell = value(*s.transform, scope);
    m_pivotWrap = false;
    // A cell with no rows is Null in Jet, whatever the aggregate (Count too).
    const Expr& t = *s.transform;
    const JetFunction* f = t.kind == ExprKind::Call ? FindJetFunction(t.text) : nullptr;
    const bool nullWhenEmpty =
        f && f->aggregate && !Same(QString::fromLatin1(f->jetName), QStringLiteral("Count"));
    if (!nullWhenEmpty)
        cell = QStringLiteral("(CASE WHEN COUNT(CASE WHEN ") + kPivotMark +
               QStringLiteral(" THEN 1 END) > 0 THEN ") + cell + QStringLiteral(" END)");
    x.cell = cell;

    x.head = QStringLiteral("SELECT ") + parts.distinct + parts.items.join(QStringLiteral(", "));
    QString tail;
    if (!parts.from.isEmpty()) tail += QStringLiteral(" FROM ") + parts.from;
    if (!parts.where.isEmpty()) tail += QStringLiteral(" WHERE ") + parts.where;
    const QString source = tail;
    if (!parts.groupBy.isEmpty()) tail += QStringLiteral(" GROUP BY ") + parts.groupBy;
    if (!parts.having.isEmpty()) tail += QStringLiteral(" HAVING ") + parts.having;
    if (!parts.orderBy.isEmpty()) tail += QStringLiteral(" ORDER BY ") + parts.orderBy;
    if (!parts.limit.isEmpty()) tail += QStringLiteral(" LIMIT ") + parts.limit;
    x.tail = tail;
    x.valuesSql = QStringLiteral("SELECT DISTINCT (") + x.pivot +
                  QStringLiteral(") COLLATE NOCASE AS PivotValue") + source +
                  QStringLiteral(" ORDER BY 1");
    x.fixed = s.pivotIn;
    for (const auto& v : s.pivotValues) {
        const Expr* e = v.get();
        bool negative = false;
        if (e->kind == ExprKind::Unary && e->op == QLatin1String("-")) {
            negative = true;
            e = e->args.front().get();
        }
        switch (e->kind) {
        case ExprKind::Number: {
            bool isInt = false;
            const qlonglong n = e->text.toLongLong(&isInt);
            if (isInt)
                x.fixedValues << QVariant(negative ? -n : n);
            else
                x.fixedValues << QVariant(negative ? -e->text.toDouble() : e->text.toDouble());
            break;
        }
        case ExprKind::String:
        case ExprKind::Date:
            x.fixedValues << QVariant(e->text);
            break;
        case ExprKind::Null:
            x.fixedValues << QVariant();
            break;
        default:
            ThrowJet(jeterr::TransformSyntax);
        }
    }
    if (parts.columns) x.rowColumns = *parts.columns;
    if (columns && parts.columns) *columns = *parts.columns;
    return std::make_shared<Crosstab>(x);
}

// ---- expressions -----------------------------------------------------------

QString Printer::parameter(const QString& name)
{
    int i = 0;
    for (; i < m_params.size(); ++i)
        if (Same(m_params[i], name)) break;
    if (i == m_params.size()) m_params << name;
    return u'?' + QString::number(i + 1);
}

bool Printer::unknownName(const QString& name, const Scope& s) const
{
    if (!m_hooks.tableColumns) return false;
    bool any = false;
    for (const Scope* sc = &s; sc; sc = sc->parent) {
        if (sc->aliases.contains(name, Qt::CaseInsensitive)) return false;
        for (const Source& src : sc->sources) {
            if (!src.columns) return false;
            any = true;
            if (src.columns->contains(name, Qt::CaseInsensitive)) return false;
        }
    }
    return any;
}

const Expr* Printer::aliasTarget(const Expr& e, const Scope& s) const
{
    if (e.kind != ExprKind::Column || e.parts.size() != 1 || !s.items) return nullptr;
    for (int i = 0; i < int(s.items->size()); ++i) {
        const SelectItem& item = (*s.items)[size_t(i)];
        if (i == s.currentItem || item.star || !Same(item.alias, e.parts.front())) continue;
        if (m_inlining.contains(item.alias.toUpper())) continue;
        return item.expr.get();
    }
    return nullptr;
}

bool Printer::isParameter(const Expr& e, const Scope& s) const
{
    if (e.kind != ExprKind::Column || e.parts.size() != 1) return false;
    const QString& name = e.parts.front();
    return m_valuesRow || m_declared.contains(name.toUpper()) || unknownName(name, s);
}

bool Printer::isRealColumn(const Expr& e, const Scope& s) const
{
    return e.kind == ExprKind::Column && !aliasTarget(e, s) && !isParameter(e, s);
}

// True when SQLite already compares this value without regard to case, or
// case cannot matter: a column of a stored table (declared NOCASE), a number,
// a date. Columns of sub-queries carry no collation.
bool Printer::caseless(const Expr& e, Scope& s)
{
    if (IsKnownScalar(kindOf(e, s))) return true;
    if (!isRealColumn(e, s)) return false;
    const QString& name = e.parts.last();
    for (const Scope* sc = &s; sc; sc = sc->parent) {
        if (e.parts.size() > 1) {
            const QString& q = e.parts[e.parts.size() - 2];
            for (const Source& src : sc->sources)
                if (Same(src.label(), q) || Same(src.name, q)) return src.table;
            continue;
        }
        bool derivedMayHave = false;
        for (const Source& src : sc->sources) {
            if (src.table) {
                if (src.columns && src.columns->contains(name, Qt::CaseInsensitive)) return true;
            } else if (!src.columns || src.columns->contains(name, Qt::CaseInsensitive)) {
                derivedMayHave = true;
            }
        }
        if (derivedMayHave) return false;
        if (!sc->sources.empty()) return true;
    }
    return true;
}

QString Printer::column(const Expr& e, Scope& s)
{
    if (e.parts.size() == 1) {
        const QString& name = e.parts.front();
        if (m_valuesRow || m_declared.contains(name.toUpper())) return parameter(name);
        if (const Expr* target = aliasTarget(e, s)) {
            // A later item naming an earlier alias: Jet means the aliased expression.
            const QString key = name.toUpper();
            m_inlining.insert(key);
            const int saved = s.currentItem;
            for (int i = 0; i < int(s.items->size()); ++i)
                if (Same((*s.items)[size_t(i)].alias, name)) s.currentItem = i;
            const QString out = Paren(value(*target, s));
            s.currentItem = saved;
            m_inlining.remove(key);
            return out;
        }
        const int dot = int(name.indexOf(u'.'));
        if (e.bracketed && dot > 0) {
            // [table.column]: a qualified name when the part before the dot names a source.
            const QString q = name.left(dot);
            for (const Scope* sc = &s; sc; sc = sc->parent)
                for (const Source& src : sc->sources)
                    if (Same(src.label(), q) || Same(src.name, q))
                        return Ident(q) + u'.' + Ident(name.mid(dot + 1));
        }
        if (unknownName(name, s)) return parameter(name);
        return Ident(name);
    }
    QStringList parts;
    for (const QString& p : e.parts)
        parts << Ident(p);
    return parts.join(u'.');
}

ValueKind Printer::kindOf(const Expr& e, Scope& s)
{
    using K = ValueKind;
    switch (e.kind) {
    case ExprKind::Null:
        return K::Unknown;
    case ExprKind::Number:
    case ExprKind::Boolean:
        return K::Number;
    case ExprKind::String:
        return K::Text;
    case ExprKind::Date:
        return K::Date;
    case ExprKind::Column: {
        const Expr* target = aliasTarget(e, s);
        if (!target) return K::Unknown;
        const QString key = e.parts.front().toUpper();
        m_inlining.insert(key);
        const K k = kindOf(*target, s);
        m_inlining.remove(key);
        return k;
    }
    case ExprKind::Unary:
        if (e.op == QLatin1String("NOT"))
            return kindOf(*e.args[0], s) == K::Predicate ? K::Predicate : K::Number;
        return K::Number;
    case ExprKind::Binary: {
        const QString& op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR") || op == QLatin1String("=") ||
            op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">") ||
            op == QLatin1String("<=") || op == QLatin1String(">="))
            return K::Predicate;
        if (op == QLatin1String("&")) return K::Text;
        const K a = kindOf(*e.args[0], s), b = kindOf(*e.args[1], s);
        if (op == QLatin1String("+")) {
            if (a == K::Text && b == K::Text) return K::Text;
            if (a == K::Date || b == K::Date) return K::Date;
            if (a == K::Number || b == K::Number) return K::Number;
            return K::Unknown;
        }
        if (op == QLatin1String("-")) {
            if (a == K::Date && b == K::Date) return K::Number;
            if (a == K::Date || b == K::Date) return K::Date;
        }
        return K::Number;
    }
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists:
    case ExprKind::IsNull:
        return K::Predicate;
    case ExprKind::Call: {
        const JetFunction* f = FindJetFunction(e.text);
        if (!f) return K::Unknown;
        const QString name = QString::fromLatin1(f->jetName);
        if (name == QLatin1String("IIf") && e.args.size() == 3) {
            const K a = kindOf(*e.args[1], s), b = kindOf(*e.args[2], s);
            return a == b ? (a == K::Predicate ? K::Number : a) : K::Unknown;
        }
        if (name == QLatin1String("Nz") && !e.args.empty()) {
            const K a = kindOf(*e.args[0], s);
            return a == K::Predicate ? K::Number : a;
        }
        if (f->result == K::Unknown && !e.args.empty()) {
            const K a = kindOf(*e.args[0], s);
            return a == K::Predicate ? K::Number : a;
        }
        return f->result;
    }
    case ExprKind::Subquery:
        return K::Unknown;
    }
    return K::Unknown;
}

// The labels of the stored tables whose columns an expression reads; false
// when that cannot be told (an aggregate, a column of unknown origin).
bool Printer::sourcesOf(const Expr& e, const Scope& s, QStringList& labels) const
{
    switch (e.kind) {
    case ExprKind::Column: {
        if (aliasTarget(e, s) || isParameter(e, s)) return true;
        const Source* found = nullptr;
        for (const Source& src : s.sources) {
            const bool match =
                e.parts.size() > 1
                    ? Same(src.label(), e.parts[e.parts.size() - 2]) ||
                          Same(src.name, e.parts[e.parts.size() - 2])
                    : src.columns && src.columns->contains(e.parts.last(), Qt::CaseInsensitive);
            if (match) {
                if (found) return false;
                found = &src;
            }
        }
        if (!found || !found->table) return false;
        if (!labels.contains(found->label(), Qt::CaseInsensitive)) labels << found->label();
        return true;
    }
    case ExprKind::Call:
        if (const JetFunction* f = FindJetFunction(e.text); f && f->aggregate) return false;
        break;
    case ExprKind::Subquery:
    case ExprKind::Exists:
    case ExprKind::InQuery:
        return false;
    default:
        break;
    }
    for (const auto& a : e.args)
        if (!sourcesOf(*a, s, labels)) return false;
    return true;
}

// DISTINCTROW: one row per record of the tables the select list reads, when it
// reads some of the joined tables but not all (otherwise it changes nothing).
QString Printer::distinctRowGroups(const SelectCore& c, const Scope& s) const
{
    if (!c.groupBy.empty()) return {};
    QStringList labels;
    for (const auto& item : c.items) {
        if (item.star) {
            if (item.starQualifier.isEmpty()) return {};
            bool found = false;
            for (const Source& src : s.sources)
                if (src.table &&
                    (Same(src.label(), item.starQualifier) || Same(src.name, item.starQualifier))) {
                    found = true;
                    if (!labels.contains(src.label(), Qt::CaseInsensitive)) labels << src.label();
                }
            if (!found) return {};
        } else if (!sourcesOf(*item.expr, s, labels)) {
            return {};
        }
    }
    if (labels.isEmpty() || labels.size() >= int(s.sources.size())) return {};
    QStringList groups;
    for (const QString& l : labels)
        groups << Ident(l) + QStringLiteral(".rowid");
    return groups.join(QStringLiteral(", "));
}

void Printer::concatParts(const Expr& e, Scope& s, QStringList& out)
{
    if (e.kind == ExprKind::Binary && e.op == QLatin1String("&")) {
        concatParts(*e.args[0], s, out);
        concatParts(*e.args[1], s, out);
    } else {
        out << value(e, s);
    }
}

QString Printer::value(const Expr& e, Scope& s)
{
    switch (e.kind) {
    case ExprKind::Null:
        return QStringLiteral("NULL");
    case ExprKind::Number:
        return e.text;
    case ExprKind::String:
    case ExprKind::Date:
        return Quote(e.text);
    case ExprKind::Boolean:
        return QString::number(e.number);
    case ExprKind::Column:
        return column(e, s);
    case ExprKind::Subquery:
        return Paren(query(*e.query, &s, false).sql);
    case ExprKind::Call:
        if (kindOf(e, s) == ValueKind::Predicate) return QStringLiteral("(-") + cond(e, s) + u')';
        return call(e, s);
    case ExprKind::Unary:
        if (e.op == QLatin1String("NOT")) {
            if (kindOf(*e.args[0], s) == ValueKind::Predicate)
                return QStringLiteral("(-") + cond(e, s) + u')';
            return QStringLiteral("(~") + value(*e.args[0], s) + u')'; // Jet's Not is bitwise
        }
        if (e.op == QLatin1String("-")) return QStringLiteral("(-") + value(*e.args[0], s) + u')';
        return value(*e.args[0], s);
    case ExprKind::Binary: {
        const QString& op = e.op;
        if (kindOf(e, s) == ValueKind::Predicate) return QStringLiteral("(-") + cond(e, s) + u')';
        if (op == QLatin1String("&")) {
            QStringList parts;
            concatParts(e, s, parts);
            return QStringLiteral("jet_concat(") + parts.join(QStringLiteral(", ")) + u')';
        }
        const Expr& l = *e.args[0];
        const Expr& r = *e.args[1];
        const QString a = value(l, s), b = value(r, s);
        const ValueKind ka = kindOf(l, s), kb = kindOf(r, s);
        const auto fn = [&](const char* name) {
            return QLatin1String(name) + u'(' + a + QStringLiteral(", ") + b + u')';
        };
        if (op == QLatin1String("+")) {
            if (ka == ValueKind::Text && kb == ValueKind::Text)
                return Paren(a + QStringLiteral(" || ") + b);
            const bool numeric = (ka == ValueKind::Number || ka == ValueKind::Predicate ||
                                  kb == ValueKind::Number || kb == ValueKind::Predicate) &&
                                 ka != ValueKind::Date && kb != ValueKind::Date;
            return numeric ? Paren(a + QStringLiteral(" + ") + b) : fn("jet_add");
        }
        if (op == QLatin1String("-")) {
            if (ka == ValueKind::Date || kb == ValueKind::Date) return fn("jet_sub");
            return Paren(a + QStringLiteral(" - ") + b);
        }
        if (op == QLatin1String("*")) return Paren(a + QStringLiteral(" * ") + b);
        if (op == QLatin1String("/")) // always a real division
            return QStringLiteral("(CAST(") + a + QStringLiteral(" AS REAL) / ") + b + u')';
        if (op == QLatin1String("\\")) return fn("jet_idiv");
        if (op == QLatin1String("MOD")) return fn("jet_mod");
        if (op == QLatin1String("^")) return fn("jet_pow");
        return Paren(a + u' ' + op + u' ' + b);
    }
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists:
    case ExprKind::IsNull:
        return QStringLiteral("(-") + cond(e, s) + u')';
    }
    return QStringLiteral("NULL");
}

QString Printer::cond(const Expr& e, Scope& s)
{
    switch (e.kind) {
    case ExprKind::Binary: {
        const QString& op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            const QString a = cond(*e.args[0], s);
            return Paren(a + u' ' + op + u' ' + cond(*e.args[1], s));
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">="))
            return compare(*e.args[0], op, *e.args[1], s);
        return value(e, s);
    }
    case ExprKind::Unary:
        if (e.op == QLatin1String("NOT"))
            return QStringLiteral("(NOT ") + cond(*e.args[0], s) + u')';
        return value(e, s);
    case ExprKind::Like:
        return like(e, s);
    case ExprKind::IsNull:
        return Paren(value(*e.args[0], s) +
                     (e.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
    case ExprKind::Exists:
        return Paren((e.negated ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) +
                     query(*e.query, &s, false).sql + u')');
    case ExprKind::InQuery: {
        const QString x = value(*e.args[0], s);
        return Paren(x + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                     query(*e.query, &s, false).sql + u')');
    }
    case ExprKind::Between:
    case ExprKind::InList: {
        const Expr& x = *e.args[0];
        const ValueKind kx = kindOf(x, s);
        bool anyNumber = false, anyCaseless = caseless(x, s);
        for (size_t i = 1; i < e.args.size(); ++i) {
            anyNumber = anyNumber || kindOf(*e.args[i], s) == ValueKind::Number;
            anyCaseless = anyCaseless || caseless(*e.args[i], s);
        }
        QString lhs = value(x, s);
        if (kx == ValueKind::Text && anyNumber)
            lhs = QStringLiteral("CAST(") + lhs + QStringLiteral(" AS NUMERIC)");
        else if (!anyCaseless)
            lhs = withNoCase(lhs);
        QStringList rest;
        for (size_t i = 1; i < e.args.size(); ++i) {
            QString v = value(*e.args[i], s);
            if ((kx == ValueKind::Number || kx == ValueKind::Predicate) &&
                kindOf(*e.args[i], s) == ValueKind::Text)
                v = QStringLiteral("CAST(") + v + QStringLiteral(" AS NUMERIC)");
            rest << v;
        }
        const QString no = e.negated ? QStringLiteral(" NOT") : QString();
        if (e.kind == ExprKind::Between)
            return Paren(lhs + no + QStringLiteral(" BETWEEN ") + rest[0] +
                         QStringLiteral(" AND ") + rest[1]);
        return Paren(lhs + no + QStringLiteral(" IN (") + rest.join(QStringLiteral(", ")) + u')');
    }
    case ExprKind::Call: {
        const JetFunction* f = FindJetFunction(e.text);
        if (f && QLatin1String(f->jetName) == QLatin1String("IsNull")) {
            if (e.args.size() != 1) ThrowWrongArguments(e.source);
            return Paren(value(*e.args[0], s) + QStringLiteral(" IS NULL"));
        }
        return value(e, s);
    }
    default:
        return value(e, s);
    }
}

QString Printer::compare(const Expr& l, const QString& op, const Expr& r, Scope& s)
{
    const ValueKind kl = kindOf(l, s), kr = kindOf(r, s);
    QString a = value(l, s), b = value(r, s);
    const auto numeric = [](ValueKind k) {
        return k == ValueKind::Number || k == ValueKind::Predicate;
    };
    // Jet compares a text with a number as numbers.
    if (kl == ValueKind::Text && numeric(kr))
        a = QStringLiteral("CAST(") + a + QStringLiteral(" AS NUMERIC)");
    else if (kr == ValueKind::Text && numeric(kl))
        b = QStringLiteral("CAST(") + b + QStringLiteral(" AS NUMERIC)");
    else if (!caseless(l, s) && !caseless(r, s))
        a = withNoCase(a); // no column collation applies: compare texts as Jet does, case ignored
    return Paren(a + u' ' + op + u' ' + b);
}

QString Printer::like(const Expr& e, Scope& s)
{
    const QString x = value(*e.args[0], s);
    const Expr& p = *e.args[1];
    if (p.kind == ExprKind::String) {
        if (p.text == QLatin1String("*") && !e.negated)
            return Paren(x + QStringLiteral(" IS NOT NULL"));
        if (const auto simple = SimpleLikePattern(p.text)) {
            QString out = x +
                          (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                          Quote(simple->first);
            if (simple->second) out += QStringLiteral(" ESCAPE '\\'");
            return Paren(out);
        }
    }
    return QStringLiteral("(jet_like(") + x + QStringLiteral(", ") + value(p, s) +
           (e.negated ? QStringLiteral(") = 0)") : QStringLiteral(") <> 0)"));
}

QString Printer::call(const Expr& e, Scope& s)
{
    const JetFunction* f = FindJetFunction(e.text);
    if (!f)
        ThrowJet(jeterr::UndefinedFunction,
                 QStringLiteral("Undefined function '%1' in expression.").arg(e.text));
    const int n = int(e.args.size()) + (e.star ? 1 : 0);
    const QString name = QString::fromLatin1(f->jetName);
    if (n < f->minArgs || n > f->maxArgs || (e.star && name != QLatin1String("Count")))
        ThrowWrongArguments(e.source);

    if (name == QLatin1String("IIf")) {
        // Only the chosen branch is evaluated: no error from the other one.
        const Expr& c = *e.args[0];
        const QString test = kindOf(c, s) == ValueKind::Predicate
                                 ? cond(c, s)
                                 : QStringLiteral("jet_true(") + value(c, s) + u')';
        const QString then = value(*e.args[1], s);
        return QStringLiteral("(CASE WHEN ") + test + QStringLiteral(" THEN ") + then +
               QStringLiteral(" ELSE ") + value(*e.args[2], s) + QStringLiteral(" END)");
    }

    QStringList args;
    if (f->aggregate) {
        // Aggregates inside a crosstab's value count the rows of one pivot value.
        const bool wrap = m_pivotWrap;
        m_pivotWrap = false;
        if (e.star) {
            args << (wrap
                         ? QStringLiteral("CASE WHEN ") + kPivotMark + QStringLiteral(" THEN 1 END")
                         : QStringLiteral("*"));
        } else {
            const QString a = value(*e.args[0], s);
            args << (wrap ? QStringLiteral("CASE WHEN ") + kPivotMark + QStringLiteral(" THEN ") +
                                a + QStringLiteral(" END")
                          : a);
        }
        m_pivotWrap = wrap;
        const QString sqlName = f->sqlName ? QString::fromLatin1(f->sqlName) : name.toUpper();
        return sqlName + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    for (const auto& a : e.args)
        args << value(*a, s);
    return QString::fromLatin1(f->sqlName) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

} // namespace

// ---- crosstab --------------------------------------------------------------

const QString Crosstab::kCondition = QStringLiteral("\x01");

QString Crosstab::ColumnName(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return QStringLiteral("<>");
    if (IsNumberVariant(value)) return NumberText(value);
    return value.toString();
}

QStringList Crosstab::columnNames(const QVariantList& values) const
{
    QStringList names;
    for (const QVariant& v : values)
        names << ColumnName(v);
    return names;
}

QString Crosstab::finalSql(const QVariantList& values) const
{
    QString sql = m.head;
    for (const QVariant& v : values) {
        QString test;
        if (!v.isValid() || v.isNull())
            test = Paren(m.pivot) + QStringLiteral(" IS NULL");
        else if (IsNumberVariant(v))
            test = Paren(m.pivot) + QStringLiteral(" = ") + NumberText(v);
        else
            test = Paren(m.pivot) + QStringLiteral(" = ") + Quote(v.toString()) +
                   QStringLiteral(" COLLATE NOCASE");
        QString cell = m.cell;
        cell.replace(kCondition, test);
        sql += QStringLiteral(", ") + cell + QStringLiteral(" AS ") + Ident(ColumnName(v));
    }
    return sql + m.tail;
}

PrintResult PrintStatement(const Statement& statement, const TranslatorHooks& hooks,
                           const QStringList& boundNames)
{
    Printer p(hooks, boundNames);
    return p.run(statement);
}

} // namespace kalvor::jetsql
