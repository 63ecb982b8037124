// The SQLite printer of a Jet syntax tree: statements, queries, FROM clauses,
// saved queries and crosstabs. Expressions are in jetexpressions.cpp.
#include "platform/jetsql/jetprinter.h"

#include "platform/jetsql/jeterrors.h"
#include "platform/jetsql/jetparser.h"
#include "platform/jetsql/jetprinter_p.h"

namespace kalvor::jetsql {

namespace detail {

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
            // Printed again over its groups, unless a saved crosstab inside read data.
            if (!m_result.readData) t.grouped = groupedSelect(*s.query);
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

namespace {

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
    p.groupTerms = group;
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
            order << (IsKnownScalar(knownKind(g, scope)) ? item : withNoCase(item));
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
    // Numbers and dates sort alike with or without case; left without
    // NOCASE, a column's index can give their order.
    bool scalar = IsKnownScalar(knownKind(e, scope));
    if (e.kind == ExprKind::Number) {
        // ORDER BY a position: the kind of that column decides.
        const int pos = e.text.toInt();
        scalar = pos >= 1 && pos <= int(c.items.size()) && !c.items[size_t(pos - 1)].star &&
                 IsKnownScalar(knownKind(*c.items[size_t(pos - 1)].expr, scope));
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
        cell = QStringLiteral("(CASE WHEN COUNT(CASE WHEN ") + Crosstab::kCondition +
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
    groupedCrosstab(s, scope, parts, x);
    if (x.grouped.isEmpty() && c.from.size() == 1 && c.from.front()->kind == FromItem::Table &&
        c.from.front()->schema.isEmpty() && !parts.from.isEmpty()) {
        const FromItem& f = *c.from.front();
        x.from = parts.from;
        x.sourceTable = f.name;
        x.sourceLabel = f.alias.isEmpty() ? f.name : f.alias;
        x.copy = QStringLiteral("SELECT * FROM ") + parts.from;
        if (!parts.where.isEmpty()) x.copy += QStringLiteral(" WHERE ") + parts.where;
    }
    return std::make_shared<Crosstab>(x);
}

namespace
{

bool hasAggregate(const Expr& e)
{
    if (e.kind == ExprKind::Call)
        if (const JetFunction* f = FindJetFunction(e.text); f && f->aggregate) return true;
    if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists || e.kind == ExprKind::InQuery)
        return true; // may read the group's rows: kept to the general form
    return std::any_of(e.args.begin(), e.args.end(),
                       [](const auto& a) { return hasAggregate(*a); });
}

} // namespace

// A crosstab whose row headings are the groups' own values (or counts of
// their rows) reads its source once: grouped by the row headings and the
// pivot value, each group's aggregate is one cell.
void Printer::groupedCrosstab(const Statement& s, Scope& scope, const CoreParts& parts,
                              Crosstab::Parts& x)
{
    const SelectCore& c = *s.query->terms.front().core;
    if (c.distinct || c.distinctRow || c.having || !c.top.isEmpty() || c.groupBy.empty() ||
        parts.groupTerms.size() != int(c.groupBy.size()) || hasAggregate(*s.pivot))
        return;
    // An ORDER BY of group terms orders the groups' rows read back.
    QStringList order;
    for (const OrderItem& o : s.query->orderBy) {
        if (o.expr->kind == ExprKind::Number) return;
        const int at = int(parts.groupExprs.indexOf(value(*o.expr, scope)));
        if (at < 0) return;
        order << QStringLiteral("g%1 COLLATE NOCASE").arg(at + 1) +
                     (o.desc ? QStringLiteral(" DESC") : QString());
    }
    // The same groups gathered from one scan of the source: each cell and
    // row heading a plain aggregate of a value (its fold and that value), or
    // the group's own value; hashed is false for any other form.
    QStringList scanned, folds, foldValues; // foldValues: each fold's value, repeated or not
    bool hashed = true;
    // A value already scanned (a group's own, or the same aggregate of the
    // same value) is not read again: its fold names the column it repeats.
    const int keyColumns = int(parts.groupTerms.size()) + 1;
    const auto take = [&](const QString& how, const QString& v) {
        int same = how.isEmpty() ? int(parts.groupExprs.indexOf(v)) : -1;
        for (int i = 0; same < 0 && i < folds.size(); ++i)
            if (folds[i] == how && foldValues[i] == v) same = keyColumns + i;
        folds << (same >= 0 ? QStringLiteral("=%1").arg(same) : how);
        foldValues << v;
        if (same < 0) scanned << v;
    };
    const auto fold = [&](const Expr& e) {
        const JetFunction* f = e.kind == ExprKind::Call ? FindJetFunction(e.text) : nullptr;
        if (!f || !f->aggregate || (e.star ? e.args.size() != 0 : e.args.size() != 1) ||
            std::any_of(e.args.begin(), e.args.end(),
                        [](const auto& a) { return hasAggregate(*a); })) {
            hashed = false;
            return;
        }
        const QString name = f->sqlName ? QString::fromLatin1(f->sqlName)
                                        : QString::fromLatin1(f->jetName).toUpper();
        take(e.star ? name + QStringLiteral("(*)") : name,
             e.star ? QStringLiteral("NULL") : value(*e.args.front(), scope));
    };
    fold(*s.transform);

    QStringList rows, sums;
    scope.items = &c.items;
    for (int i = 0; i < int(c.items.size()); ++i) {
        const SelectItem& item = c.items[size_t(i)];
        if (item.star || !item.expr) return;
        const Expr& e = *item.expr;
        QString sum;
        scope.currentItem = i;
        if (hasAggregate(e)) {
            const JetFunction* f = e.kind == ExprKind::Call ? FindJetFunction(e.text) : nullptr;
            // A count or a sum of the row is the sum of its groups' own.
            if (!f ||
                (!Same(QString::fromLatin1(f->jetName), QStringLiteral("Count")) &&
                 !Same(QString::fromLatin1(f->jetName), QStringLiteral("Sum"))) ||
                std::any_of(e.args.begin(), e.args.end(),
                            [](const auto& a) { return hasAggregate(*a); }))
                return;
            sum = QStringLiteral("sum");
            fold(e);
        } else {
            take(QString(), value(e, scope));
        }
        rows << value(e, scope);
        sums << sum;
    }
    scope.items = nullptr;
    scope.currentItem = -1;

    QStringList select;
    for (int i = 0; i < parts.groupTerms.size(); ++i)
        select << parts.groupTerms[i] + QStringLiteral(" AS g%1").arg(i + 1);
    const QString pivot = Paren(x.pivot) + QStringLiteral(" COLLATE NOCASE");
    select << pivot + QStringLiteral(" AS p");
    select << value(*s.transform, scope) + QStringLiteral(" AS c");
    for (int i = 0; i < rows.size(); ++i)
        select << rows[i] + QStringLiteral(" AS r%1").arg(i + 1);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
    if (!parts.from.isEmpty()) sql += QStringLiteral(" FROM ") + parts.from;
    if (!parts.where.isEmpty()) sql += QStringLiteral(" WHERE ") + parts.where;
    sql += QStringLiteral(" GROUP BY ") + parts.groupBy + QStringLiteral(", ") + pivot;
    x.grouped = sql;
    if (hashed) {
        const QStringList keys = select.mid(0, parts.groupTerms.size() + 1);
        x.groupedShape = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                         (parts.from.isEmpty() ? QString() : QStringLiteral(" FROM ") + parts.from) +
                         QStringLiteral(" WHERE 0 GROUP BY ") + parts.groupBy +
                         QStringLiteral(", ") + pivot;
        QString scan = QStringLiteral("SELECT ") + (keys + scanned).join(QStringLiteral(", "));
        if (!parts.from.isEmpty()) scan += QStringLiteral(" FROM ") + parts.from;
        if (!parts.where.isEmpty()) scan += QStringLiteral(" WHERE ") + parts.where;
        x.groupScan = scan;
        x.groupFolds = folds;
        groupedBranches(c, x);
    }
    x.groups = int(parts.groupTerms.size());
    x.rowSums = sums;
    x.groupedOrder = order;
    x.textPivot = !IsKnownScalar(kindOf(*s.pivot, scope));
}

// A crosstab over grouped SELECTs joined by UNION ALL (a total a day of each
// class): each branch's groups, which SQLite would sort, may be gathered in
// one pass as well.
void Printer::groupedBranches(const SelectCore& c, Crosstab::Parts& x)
{
    if (c.from.size() != 1 || c.from.front()->kind != FromItem::Derived || !c.from.front()->query ||
        m_result.readData)
        return;
    const Query& source = *c.from.front()->query;
    if (!source.orderBy.empty()) return;
    std::vector<GroupedSelect> branches;
    for (size_t i = 0; i < source.terms.size(); ++i) {
        const QueryTerm& term = source.terms[i];
        if (!term.core || (i > 0 && !term.unionAll)) return;
        Query one;
        one.terms.push_back({false, term.core, nullptr});
        const auto g = groupedSelect(one);
        if (!g) return;
        branches.push_back(*g);
    }
    // The source as FROM printed it, found once in each statement that reads it.
    const QString body = u'(' + query(source, nullptr, false).sql + u')';
    if (m_result.readData || x.groupScan.count(body) != 1 || x.grouped.count(body) != 1) return;
    x.sourceBody = body;
    x.branches = std::move(branches);
}

// An ordinary GROUP BY whose every column is a plain aggregate of the rows,
// a value of the group's first row, or an expression of those: its groups
// can be gathered from one scan, and the statement printed again over them.
// Nothing for any other form (DISTINCT, HAVING, TOP, a sub-query, a later
// column naming an earlier one's alias ...), which SQLite groups as before.
std::shared_ptr<GroupedSelect> Printer::groupedSelect(const Query& q)
{
    if (q.compound() || !q.terms.front().core) return nullptr;
    const SelectCore& c = *q.terms.front().core;
    if (c.groupBy.empty() || c.distinct || c.distinctRow || c.having || !c.top.isEmpty() ||
        c.hasInto)
        return nullptr;
    Scope scope;
    const CoreParts parts = core(c, scope, &q.orderBy, true);
    if (!parts.columns || parts.groupExprs.size() != int(c.groupBy.size())) return nullptr;
    // A group named by a column's alias means that column only to SQLite's GROUP BY.
    for (const auto& g : c.groupBy)
        if (g->kind == ExprKind::Column && g->parts.size() == 1 &&
            scope.aliases.contains(g->parts.front(), Qt::CaseInsensitive))
            return nullptr;

    auto out = std::make_shared<GroupedSelect>();
    out->keys = int(parts.groupExprs.size());
    QStringList scanned = parts.groupExprs;
    QHash<const Expr*, QString> columns;
    bool ok = true;
    const auto take = [&](const Expr& e, const QString& fold, const QString& scan) {
        // A group's own expression is its key, kept from the group's first row.
        if (fold.isEmpty())
            if (const int key = int(parts.groupExprs.indexOf(scan)); key >= 0) {
                columns.insert(&e, QStringLiteral("kalvor_k%1").arg(key + 1));
                return;
            }
        // The same aggregate written twice (a column and its ORDER BY) is folded once.
        int at = 0;
        while (at < out->folds.size() &&
               !(out->folds[at] == fold && scanned[out->keys + at] == scan))
            ++at;
        if (at == out->folds.size()) {
            out->folds << fold;
            scanned << scan;
        }
        columns.insert(&e, QStringLiteral("kalvor_v%1").arg(at + 1));
    };
    // The parts of an expression that differ from group to group: each
    // aggregate, and each value of the row that no aggregate holds.
    std::function<void(const Expr&)> walk = [&](const Expr& e) {
        if (!ok) return;
        if (!hasAggregate(e)) {
            switch (e.kind) {
            case ExprKind::Null:
            case ExprKind::Number:
            case ExprKind::String:
            case ExprKind::Date:
            case ExprKind::Boolean:
                return;
            default:
                break;
            }
            // A chain of & prints its parts one by one.
            if (e.kind == ExprKind::Binary && e.op == QLatin1String("&")) {
                for (const auto& a : e.args)
                    walk(*a);
                return;
            }
            // A test prints as a condition, not through its value.
            if (kindOf(e, scope) == ValueKind::Predicate) {
                ok = false;
                return;
            }
            take(e, QString(), value(e, scope));
            return;
        }
        if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists ||
            e.kind == ExprKind::InQuery) {
            ok = false;
            return;
        }
        const JetFunction* f = e.kind == ExprKind::Call ? FindJetFunction(e.text) : nullptr;
        if (f && f->aggregate) {
            if ((e.star ? !e.args.empty() : e.args.size() != 1) ||
                (!e.star && hasAggregate(*e.args.front()))) {
                ok = false;
                return;
            }
            const QString name = f->sqlName ? QString::fromLatin1(f->sqlName)
                                            : QString::fromLatin1(f->jetName).toUpper();
            take(e, e.star ? name + QStringLiteral("(*)") : name,
                 e.star ? QStringLiteral("NULL") : value(*e.args.front(), scope));
            return;
        }
        for (const auto& a : e.args)
            walk(*a);
    };
    // A name standing for an earlier column's expression prints as that
    // expression, aggregates and all: kept to SQLite.
    std::function<bool(const Expr&)> namesAlias = [&](const Expr& e) {
        if (aliasTarget(e, scope)) return true;
        return std::any_of(e.args.begin(), e.args.end(),
                           [&](const auto& a) { return namesAlias(*a); });
    };

    scope.items = &c.items;
    for (int i = 0; i < int(c.items.size()) && ok; ++i) {
        const SelectItem& item = c.items[size_t(i)];
        if (item.star || !item.expr) return nullptr;
        scope.currentItem = i;
        if (namesAlias(*item.expr)) return nullptr;
        if (hasAggregate(*item.expr))
            walk(*item.expr);
        else
            take(*item.expr, QString(), value(*item.expr, scope));
    }
    scope.items = nullptr;
    scope.currentItem = -1;
    for (const OrderItem& o : q.orderBy) {
        const Expr& e = *o.expr;
        // A position, or a column's alias, names the statement's column.
        if (e.kind == ExprKind::Number ||
            (e.kind == ExprKind::Column && e.parts.size() == 1 && !e.parameter &&
             scope.aliases.contains(e.parts.front(), Qt::CaseInsensitive)))
            continue;
        if (hasAggregate(e))
            walk(e);
        else
            take(e, QString(), value(e, scope));
    }
    if (!ok) return nullptr;

    QString scan = QStringLiteral("SELECT ") + scanned.join(QStringLiteral(", "));
    if (!parts.from.isEmpty()) scan += QStringLiteral(" FROM ") + parts.from;
    if (!parts.where.isEmpty()) scan += QStringLiteral(" WHERE ") + parts.where;
    out->scan = scan;

    // The statement again, over the groups.
    m_groupColumns = &columns;
    struct Restore {
        const QHash<const Expr*, QString>*& slot;
        ~Restore() { slot = nullptr; }
    } restore{m_groupColumns};
    QStringList items;
    scope.items = &c.items;
    for (int i = 0; i < int(c.items.size()); ++i) {
        scope.currentItem = i;
        items << value(*c.items[size_t(i)].expr, scope) + QStringLiteral(" AS ") +
                     Ident((*parts.columns)[i]);
    }
    scope.items = nullptr;
    scope.currentItem = -1;
    QStringList order;
    for (const OrderItem& o : q.orderBy)
        order << orderItem(o, scope, c);
    if (q.orderBy.empty()) {
        // Jet hands grouped rows back sorted on the groups.
        for (int i = 0; i < out->keys; ++i)
            order << QStringLiteral("kalvor_k%1").arg(i + 1) +
                         (IsKnownScalar(kindOf(*c.groupBy[size_t(i)], scope))
                              ? QString()
                              : QStringLiteral(" COLLATE NOCASE"));
    }
    out->head = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ");
    out->tail = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return out;
}

} // namespace detail

PrintResult PrintStatement(const Statement& statement, const TranslatorHooks& hooks,
                           const QStringList& boundNames)
{
    detail::Printer p(hooks, boundNames);
    return p.run(statement);
}

} // namespace kalvor::jetsql
