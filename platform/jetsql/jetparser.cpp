// A recursive-descent parser for the Jet SQL dialect. Operator precedence is
// the Basic one Jet uses: ^, unary -, * /, \, Mod, + -, &, comparisons, Not,
// And, Or. An expression that does not parse raises 3075 quoting the clause's
// expression as written; a clause that does not parse raises that clause's
// own error.
#include "platform/jetsql/jetparser.h"

#include "platform/jetsql/jeterrors.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetlexer.h"

#include <QSet>

#include <utility>

namespace kalvor::jetsql {

namespace {

// Words that end an expression or a name and never stand for a column or alias.
const QSet<QString>& Reserved()
{
    // IsReserved() looks up plain words only, so the same word in brackets is still a name. LEFT,
    // RIGHT and ASC are here and in the function table too, so a reserved word may yet open a
    // function call.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),   QStringLiteral("FROM"),        QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),    QStringLiteral("BY"),          QStringLiteral("HAVING"),
        QStringLiteral("ORDER"),    QStringLiteral("UNION"),       QStringLiteral("ALL"),
        QStringLiteral("PIVOT"),    QStringLiteral("TRANSFORM"),   QStringLiteral("INTO"),
        QStringLiteral("IN"),       QStringLiteral("ON"),          QStringLiteral("INNER"),
        QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),       QStringLiteral("OUTER"),
        QStringLiteral("JOIN"),     QStringLiteral("AS"),          QStringLiteral("AND"),
        QStringLiteral("OR"),       QStringLiteral("NOT"),         QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"),  QStringLiteral("IS"),          QStringLiteral("SET"),
        QStringLiteral("VALUES"),   QStringLiteral("ASC"),         QStringLiteral("DESC"),
        QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"),
        QStringLiteral("EXISTS"),   QStringLiteral("MOD"),         QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),   QStringLiteral("INSERT"),      QStringLiteral("PARAMETERS"),
        QStringLiteral("PERCENT"),  QStringLiteral("NULL"),        QStringLiteral("XOR"),
        QStringLiteral("EQV"),      QStringLiteral("IMP"),
    };
    return words;
}

bool IsReserved(const Token& t)
{
    return t.type == Token::Word && Reserved().contains(t.text.toUpper());
}

// Thrown inside an expression; the clause that asked for it turns it into 3075.
struct ExprFail {
    // Chooses the error in clauseExpr(): true leads to ThrowMissingOperator(), as for an unclosed
    // parenthesis, false to ThrowExpressionSyntax(), as for an operator where an operand should
    // stand.
    bool missingOperator;
};

// How deep parentheses, sub-queries and unary operators may nest, and how
// deep an expression may grow (a chain of 2 + 2 + ... nests its operands):
// the parser and the printer recurse that deep, so past it a statement is
// "too complex" instead of exhausting the stack. Statements that people
// write stay far below.
constexpr int kMaxNesting = 128;
// 512 operands joined by + make a tree 512 levels deep and pass; one more raises the error.
// Parentheses add no level here, they count against kMaxNesting.
constexpr int kMaxExpressionDepth = 512;

[[noreturn]] void ThrowTooComplex()
{
    ThrowJet(3360, QStringLiteral("Query is too complex."));
}

// Throws when the tree under e is deeper than kMaxExpressionDepth; walks it
// with a stack of its own.
void CheckDepth(const Expr& e)
{
    // Recursion could exhaust the stack on the very trees this test refuses. Sub-queries hang on
    // the query member and are not followed; their expressions were tested when their own clauses
    // were parsed.
    std::vector<std::pair<const Expr*, int>> todo{{&e, 1}};
    while (!todo.empty()) {
        const auto [x, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxExpressionDepth) ThrowTooComplex();
        for (const ExprPtr& a : x->args)
            if (a) todo.emplace_back(a.get(), depth + 1);
    }
}

// Walks the token list by one index that never steps back; choices are made by looking ahead. A
// clause method stops at the first token it does not own and leaves it to its caller. The
// expression methods form a ladder from orExpr() down to primary(), where each level takes its
// operands from the next tighter one.
class Parser {
public:
    // The whole text is split first, so an unterminated text or a bad date raises its error before
    // any clause is looked at.
    explicit Parser(const QString& sql) : m_sql(sql), m_toks(Tokenize(sql)) {}

    Statement statement();
    QueryPtr wholeQuery(); // a derived table's text: one query and nothing after it

private:
    const Token& cur() const { return m_toks[m_pos]; }
    // Beyond the end it answers the End token, so callers can look two tokens ahead without
    // testing the length.
    const Token& peek(int k = 1) const
    {
        const size_t i = std::min(m_pos + size_t(k), m_toks.size() - 1);
        return m_toks[i];
    }
    // Stays on the End token, which Tokenize() puts last, so cur() is valid however often this is
    // called.
    void next()
    {
        if (m_pos + 1 < m_toks.size()) ++m_pos;
    }
    bool acceptWord(const char* w)
    {
        if (!cur().isWord(w)) return false;
        next();
        return true;
    }
    bool acceptOp(const char* o)
    {
        if (!cur().isOp(o)) return false;
        next();
        return true;
    }
    bool atEnd() const { return cur().type == Token::End; }

    bool isName(const Token& t) const
    {
        return t.type == Token::Bracket || (t.type == Token::Word && !IsReserved(t));
    }
    // LEFT and RIGHT are function names as well and announce a join only before JOIN or OUTER. A
    // bare JOIN counts too, so that join() gets to raise its own error.
    bool joinAhead() const
    {
        if (cur().isWord("JOIN")) return true;
        if (cur().isWord("INNER") || cur().isWord("LEFT") || cur().isWord("RIGHT"))
            return peek().isWord("JOIN") || peek().isWord("OUTER");
        return false;
    }

    // Statements and clauses.
    QStringList parameters();
    QueryPtr query(int errorNumber);
    QueryTerm term(int errorNumber);
    CorePtr core(int errorNumber);
    void selectItems(SelectCore& c, int errorNumber);
    void intoTarget(SelectCore& c, int errorNumber);
    std::vector<FromPtr> fromList(int errorNumber);
    FromPtr join(int errorNumber);
    FromPtr fromPrimary(int errorNumber);
    QString optionalAlias();
    std::vector<OrderItem> orderBy();
    void crosstab(Statement& s);
    void insert(Statement& s);
    void update(Statement& s);
    void remove(Statement& s);

    // Expressions.
    ExprPtr clauseExpr(bool listItem);
    QString clauseText(size_t start, bool listItem) const;
    bool atClauseBoundary(bool listItem) const;
    // Clauses, arguments, IN lists and parentheses all enter here. Nesting guards the recursion on
    // the way down; CheckDepth() must wait for the finished tree, because a long chain grows in a
    // loop and not by recursion.
    ExprPtr expr()
    {
        const Nesting nesting(*this);
        ExprPtr e = orExpr();
        CheckDepth(*e);
        return e;
    }
    // One level deeper while it lives.
    struct Nesting {
        Parser& p;
        explicit Nesting(Parser& parser) : p(parser)
        {
            // The count is taken back before the throw, since a constructor that throws gets no
            // destructor call. A top-level WHERE expression uses one level and each parenthesis
            // one more, so 127 nested parentheses pass and 128 do not.
            if (++p.m_nesting > kMaxNesting) {
                --p.m_nesting;
                ThrowTooComplex();
            }
        }
        ~Nesting() { --p.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr comparison();
    ExprPtr concat();
    ExprPtr additive();
    ExprPtr modulo();
    ExprPtr intDiv();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr power();
    ExprPtr primary();
    ExprPtr columnPath();
    QueryPtr parenthesizedQuery();

    // Call it after the node's last token has been consumed: the end offset comes from the token
    // before the current one. For x IS NULL that is NULL.
    ExprPtr make(ExprKind kind, size_t startTok) const
    {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->begin = m_toks[startTok].begin;
        e->end = m_toks[m_pos > 0 ? m_pos - 1 : 0].end;
        return e;
    }
    ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b) const
    {
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::Binary;
        e->op = op;
        // Both offsets are read before the operands are moved away, which leaves a and b null.
        e->begin = a->begin;
        e->end = b->end;
        e->args = {std::move(a), std::move(b)};
        return e;
    }

    QString m_sql;
    std::vector<Token> m_toks;
    size_t m_pos = 0;
    bool m_pivotTop = false; // PIVOT x IN (...): the IN is the pivot's, not a test
    int m_nesting = 0;
};

// ---- statements ------------------------------------------------------------

Statement Parser::statement()
{
    Statement s;
    if (cur().isWord("PARAMETERS")) s.parameters = parameters();

    // Kept for the leftover test at the bottom, so that trailing text is reported as a syntax
    // error of the statement's own kind.
    int errorNumber = jeterr::SelectSyntax;
    if (cur().isWord("SELECT") || cur().isOp("(")) {
        s.kind = Statement::Select;
        s.query = query(jeterr::SelectSyntax);
    } else if (cur().isWord("TRANSFORM")) {
        errorNumber = jeterr::TransformSyntax;
        crosstab(s);
    } else if (cur().isWord("INSERT")) {
        errorNumber = jeterr::InsertSyntax;
        insert(s);
    } else if (cur().isWord("UPDATE")) {
        errorNumber = jeterr::UpdateSyntax;
        update(s);
    } else if (cur().isWord("DELETE")) {
        errorNumber = jeterr::DeleteSyntax;
        remove(s);
    } else {
        ThrowJet(jeterr::InvalidStatement);
    }
    // One closing semicolon is allowed. SELECT a FROM t; SELECT b raises AfterEnd, while SELECT a
    // FROM t) raises the error of the SELECT.
    if (acceptOp(";")) {
        if (!atEnd()) ThrowJet(jeterr::AfterEnd);
    } else if (!atEnd()) {
        ThrowJet(errorNumber);
    }
    return s;
}

// Everything but an optional semicolon must be used up. Leftover text raises the FROM error,
// because the whole text stands in an outer FROM clause.
QueryPtr Parser::wholeQuery()
{
    QueryPtr q = query(jeterr::SelectSyntax);
    acceptOp(";");
    if (!atEnd()) ThrowJet(jeterr::FromSyntax);
    return q;
}

// Only the names are returned; the types are checked for form and dropped. The closing semicolon
// is required, as it divides the list from the statement behind it.
QStringList Parser::parameters()
{
    next(); // PARAMETERS
    QStringList names;
    while (true) {
        if (!isName(cur())) ThrowJet(jeterr::ParameterSyntax);
        names << cur().text;
        next();
        // The type: one or two words (Text, Long, IEEEDouble, DateTime ...), an
        // optional size in parentheses.
        if (cur().type != Token::Word) ThrowJet(jeterr::ParameterSyntax);
        next();
        if (acceptOp("(")) {
            if (cur().type != Token::Number) ThrowJet(jeterr::ParameterSyntax);
            next();
            if (!acceptOp(")")) ThrowJet(jeterr::ParameterSyntax);
        }
        if (acceptOp(",")) continue;
        if (acceptOp(";")) break;
        ThrowJet(jeterr::ParameterSyntax);
    }
    return names;
}

// An ORDER BY after the last term sorts the whole union, for core() stops in front of ORDER. The
// errorNumber is handed down so that a failure names the kind of the enclosing statement.
QueryPtr Parser::query(int errorNumber)
{
    auto q = std::make_shared<Query>();
    q->terms.push_back(term(errorNumber));
    while (acceptWord("UNION")) {
        QueryTerm t;
        const bool all = acceptWord("ALL");
        t = term(errorNumber);
        // The flag sits on the right-hand term and tells how it joins those before it: in A UNION
        // B UNION ALL C it is set for C, not for B.
        t.unionAll = all;
        q->terms.push_back(std::move(t));
    }
    if (cur().isWord("ORDER")) q->orderBy = orderBy();
    return q;
}

// Fills either core or nested, never both. Parentheses allow an inner query with a UNION and ORDER
// BY of its own.
QueryTerm Parser::term(int errorNumber)
{
    QueryTerm t;
    if (cur().isWord("SELECT")) {
        t.core = core(errorNumber);
    } else if (cur().isOp("(")) {
        next();
        t.nested = query(errorNumber);
        if (!acceptOp(")")) ThrowJet(errorNumber);
    } else {
        ThrowJet(errorNumber);
    }
    return t;
}

// Clauses are tried in one fixed order, and each may be absent, FROM included. A clause out of
// place is not consumed, so WHERE after GROUP BY is left over and becomes a syntax error in the
// caller.
CorePtr Parser::core(int errorNumber)
{
    auto c = std::make_shared<SelectCore>();
    next(); // SELECT
    if (acceptWord("DISTINCTROW")) {
        c->distinctRow = true;
    } else if (acceptWord("DISTINCT")) {
        c->distinct = true;
    } else {
        // ALL is the default, so it is read and not recorded.
        acceptWord("ALL");
    }
    if (acceptWord("TOP")) {
        if (cur().type != Token::Number) ThrowJet(errorNumber);
        c->top = cur().text;
        next();
        c->topPercent = acceptWord("PERCENT");
    }
    selectItems(*c, errorNumber);
    if (cur().isWord("INTO")) intoTarget(*c, errorNumber);
    if (acceptWord("FROM")) c->from = fromList(jeterr::FromSyntax);
    if (acceptWord("WHERE")) c->where = clauseExpr(false);
    if (acceptWord("GROUP")) {
        if (!acceptWord("BY")) ThrowJet(jeterr::GroupBySyntax);
        do {
            // Tested before the expression is read: GROUP BY with nothing behind it then raises
            // the clause's own error and not one about an expression. The other clauses that make
            // this test do so for the same reason.
            if (atClauseBoundary(true)) ThrowJet(jeterr::GroupBySyntax);
            c->groupBy.push_back(clauseExpr(true));
        } while (acceptOp(","));
    }
    if (acceptWord("HAVING")) {
        if (atClauseBoundary(false)) ThrowJet(jeterr::HavingSyntax);
        c->having = clauseExpr(false);
    }
    return c;
}

void Parser::selectItems(SelectCore& c, int errorNumber)
{
    // t.* needs two tokens of look-ahead because t.a begins the same way. An alias must have its
    // AS: in SELECT a b the b is not taken as a name, and clauseExpr() reports a missing operator.
    do {
        SelectItem item;
        if (cur().isOp("*")) {
            item.star = true;
            next();
        } else if (isName(cur()) && peek().isOp(".") && peek(2).isOp("*")) {
            item.star = true;
            item.starQualifier = cur().text;
            next();
            next();
            next();
        } else {
            if (atClauseBoundary(true)) ThrowJet(errorNumber);
            item.expr = clauseExpr(true);
            if (acceptWord("AS")) {
                if (!isName(cur())) ThrowJet(errorNumber);
                item.alias = cur().text;
                next();
            }
        }
        c.items.push_back(std::move(item));
    } while (acceptOp(","));
}

void Parser::intoTarget(SelectCore& c, int errorNumber)
{
    next(); // INTO
    if (!isName(cur())) ThrowJet(errorNumber);
    c.hasInto = true;
    // Provisional: when a dot and a second name follow, this first part was the connection and the
    // second is the table.
    c.into.table = cur().text;
    next();
    if (cur().isOp(".") && isName(peek())) {
        // [dBase IV;DATABASE=C:\].[name.dbf]
        next();
        c.into.connect = c.into.table;
        c.into.table = cur().text;
        next();
    }
    // Two forms are read: a text for the database, with or without a connection behind it, or a
    // bracketed connection alone.
    if (acceptWord("IN")) {
        if (cur().type == Token::String) {
            c.into.database = cur().text;
            next();
            if (cur().type == Token::String || cur().type == Token::Bracket) {
                c.into.connect = cur().text;
                next();
            }
        } else if (cur().type == Token::Bracket) {
            c.into.connect = cur().text;
            next();
        } else {
            ThrowJet(errorNumber);
        }
    }
}

// Commas separate independent entries, each of which may be a whole chain of joins.
std::vector<FromPtr> Parser::fromList(int errorNumber)
{
    std::vector<FromPtr> items;
    do {
        items.push_back(join(errorNumber));
    } while (acceptOp(","));
    return items;
}

// The tree leans left, each result becoming the left side of the next join: a INNER JOIN b ON p
// LEFT JOIN c ON q joins c to the pair of a and b. Any other grouping has to be written with
// parentheses.
FromPtr Parser::join(int errorNumber)
{
    FromPtr left = fromPrimary(errorNumber);
    while (joinAhead()) {
        auto j = std::make_shared<FromItem>();
        j->kind = FromItem::Join;
        if (acceptWord("INNER")) {
            j->join = JoinType::Inner;
        } else if (acceptWord("LEFT")) {
            j->join = JoinType::Left;
            acceptWord("OUTER");
        } else if (acceptWord("RIGHT")) {
            j->join = JoinType::Right;
            acceptWord("OUTER");
        } else {
            ThrowJet(jeterr::JoinSyntax); // a bare JOIN
        }
        if (!acceptWord("JOIN")) ThrowJet(jeterr::JoinSyntax);
        j->left = left;
        j->right = fromPrimary(errorNumber);
        if (!acceptWord("ON")) ThrowJet(jeterr::JoinSyntax);
        // Stops at the next join, at WHERE or at the SET of an UPDATE, since atClauseBoundary()
        // knows those words.
        j->on = clauseExpr(false);
        left = j;
    }
    return left;
}

FromPtr Parser::fromPrimary(int errorNumber)
{
    auto f = std::make_shared<FromItem>();
    if (cur().isOp("(")) {
        if (peek().isWord("SELECT") || (peek().isOp("(") && peek(2).isWord("SELECT"))) {
            next();
            const Nesting nesting(*this);
            f->kind = FromItem::Derived;
            f->query = query(errorNumber);
            if (!acceptOp(")")) ThrowJet(errorNumber);
            f->alias = optionalAlias();
            return f;
        }
        next();
        const Nesting nesting(*this);
        // Parenthesised joins get no node of their own; the grouping survives as the shape of the
        // returned tree.
        FromPtr inner = join(errorNumber);
        if (!acceptOp(")")) ThrowJet(errorNumber);
        return inner;
    }
    if (cur().type == Token::DerivedTable) {
        // The lexer delivered the inner statement as one token, so it gets a parser and a token
        // list of its own. Offsets in the resulting tree count from the start of the inner text.
        Parser inner(cur().text);
        f->kind = FromItem::Derived;
        f->query = inner.wholeQuery();
        next();
        f->alias = optionalAlias();
        return f;
    }
    if (!isName(cur())) ThrowJet(errorNumber);
    f->kind = FromItem::Table;
    f->name = cur().text;
    next();
    if (cur().isOp(".") && isName(peek())) {
        next();
        f->schema = f->name;
        f->name = cur().text;
        next();
    }
    f->alias = optionalAlias();
    return f;
}

// After AS a name is obligatory, otherwise it is taken if it is there. Reserved words are not
// names, so in FROM t WHERE the alias is empty and WHERE stays unread.
QString Parser::optionalAlias()
{
    if (acceptWord("AS")) {
        if (!isName(cur())) ThrowJet(jeterr::FromSyntax);
        const QString a = cur().text;
        next();
        return a;
    }
    if (isName(cur())) {
        const QString a = cur().text;
        next();
        return a;
    }
    return {};
}

std::vector<OrderItem> Parser::orderBy()
{
    next(); // ORDER
    if (!acceptWord("BY")) ThrowJet(jeterr::OrderBySyntax);
    std::vector<OrderItem> items;
    do {
        if (atClauseBoundary(true)) ThrowJet(jeterr::OrderBySyntax);
        OrderItem o;
        o.expr = clauseExpr(true);
        // clauseExpr() has stopped in front of DESC or ASC. With neither, the flag is left
        // untouched, just as for ASC.
        if (acceptWord("DESC"))
            o.desc = true;
        else
            acceptWord("ASC");
        items.push_back(std::move(o));
    } while (acceptOp(","));
    return items;
}

// Order of the parts: TRANSFORM value, SELECT query, PIVOT heading and an optional list of
// headings. The value ends at AS or SELECT and the query at PIVOT, because atClauseBoundary()
// lists these words.
void Parser::crosstab(Statement& s)
{
    next(); // TRANSFORM
    s.kind = Statement::Crosstab;
    if (atClauseBoundary(false)) ThrowJet(jeterr::TransformSyntax);
    s.transform = clauseExpr(false);
    if (acceptWord("AS")) {
        if (!isName(cur())) ThrowJet(jeterr::TransformSyntax);
        next(); // the alias names nothing in the result
    }
    if (!cur().isWord("SELECT")) ThrowJet(jeterr::TransformSyntax);
    s.query = query(jeterr::TransformSyntax);
    // A parenthesised query has a null core and is refused along with compound ones, so a crosstab
    // that parses has a core in its first term.
    if (s.query->compound() || !s.query->terms.front().core) ThrowJet(jeterr::TransformSyntax);
    if (!acceptWord("PIVOT")) ThrowJet(jeterr::TransformSyntax);
    if (atClauseBoundary(false)) ThrowJet(jeterr::TransformSyntax);
    // While this is set, comparison() stops in front of IN. In PIVOT Region IN ('N', 'S') the
    // expression is then Region alone and the list is read below as headings; otherwise the whole
    // would become one IN test.
    m_pivotTop = true;
    s.pivot = clauseExpr(false);
    m_pivotTop = false;
    if (acceptWord("IN")) {
        s.pivotIn = true;
        if (!acceptOp("(")) ThrowJet(jeterr::TransformSyntax);
        do {
            const Token& t = cur();
            // A heading has to begin like a constant, so a column name is refused here.
            if (t.type == Token::Number || t.type == Token::String || t.type == Token::Date ||
                t.isOp("-") || t.isWord("NULL"))
                s.pivotValues.push_back(clauseExpr(true));
            else
                ThrowJet(jeterr::TransformSyntax);
        } while (acceptOp(","));
        if (!acceptOp(")")) ThrowJet(jeterr::TransformSyntax);
    }
}

void Parser::insert(Statement& s)
{
    next(); // INSERT
    s.kind = Statement::Insert;
    if (!acceptWord("INTO") || !isName(cur())) ThrowJet(jeterr::InsertSyntax);
    s.table = cur().text;
    next();
    // A parenthesis after the table opens the column list, unless SELECT follows and makes it the
    // source query.
    if (cur().isOp("(") && !peek().isWord("SELECT")) {
        next();
        do {
            if (!isName(cur())) ThrowJet(jeterr::InsertSyntax);
            s.columns << cur().text;
            next();
        } while (acceptOp(","));
        if (!acceptOp(")")) ThrowJet(jeterr::InsertSyntax);
    }
    // The source is one list of values or a query, so either values or query is filled.
    if (acceptWord("VALUES")) {
        if (!acceptOp("(")) ThrowJet(jeterr::InsertSyntax);
        do {
            if (atClauseBoundary(true)) ThrowJet(jeterr::InsertSyntax);
            s.values.push_back(clauseExpr(true));
        } while (acceptOp(","));
        if (!acceptOp(")")) ThrowJet(jeterr::InsertSyntax);
    } else if (cur().isWord("SELECT") || cur().isOp("(")) {
        s.query = query(jeterr::InsertSyntax);
    } else {
        ThrowJet(jeterr::InsertSyntax);
    }
}

void Parser::update(Statement& s)
{
    next(); // UPDATE
    s.kind = Statement::Update;
    // Read by join() and not as a single name, so an update can run over joined tables.
    s.target = join(jeterr::UpdateSyntax);
    if (!acceptWord("SET")) ThrowJet(jeterr::UpdateSyntax);
    do {
        if (!isName(cur())) ThrowJet(jeterr::UpdateSyntax);
        Assignment a;
        // The target bypasses the expression levels, where comparison() would swallow the = as a
        // test. The value behind it is a full expression: SET a = b = 3 assigns to a the outcome
        // of b = 3.
        a.column = columnPath();
        if (!acceptOp("=")) ThrowJet(jeterr::UpdateSyntax);
        if (atClauseBoundary(true)) ThrowJet(jeterr::UpdateSyntax);
        a.value = clauseExpr(true);
        s.assignments.push_back(std::move(a));
    } while (acceptOp(","));
    if (acceptWord("WHERE")) s.where = clauseExpr(false);
}

void Parser::remove(Statement& s)
{
    next(); // DELETE
    s.kind = Statement::Delete;
    // DELETE, DELETE * and DELETE t.* are accepted, and the last one keeps t in deleteQualifier. A
    // list of columns fails at the FROM test below.
    if (acceptOp("*")) {
    } else if (isName(cur()) && peek().isOp(".") && peek(2).isOp("*")) {
        s.deleteQualifier = cur().text;
        next();
        next();
        next();
    }
    if (!acceptWord("FROM")) ThrowJet(jeterr::DeleteSyntax);
    s.from = fromList(jeterr::DeleteSyntax);
    if (acceptWord("WHERE")) s.where = clauseExpr(false);
}

// ---- expressions -----------------------------------------------------------

bool Parser::atClauseBoundary(bool listItem) const
{
    const Token& t = cur();
    // The closing parenthesis ends the last clause of a sub-query; whoever read the opening one
    // consumes it.
    if (t.type == Token::End || t.isOp(";") || t.isOp(")")) return true;
    if (listItem && t.isOp(",")) return true;
    if (t.type != Token::Word) return false;
    // ORDER BY Asc(name) begins an expression although ASC is among the words below, so a known
    // function in front of a parenthesis is let through first.
    if (peek().isOp("(") && FindJetFunction(t.text)) return false;
    // SELECT ends a TRANSFORM value, SET the joins of an UPDATE, AS a select item and IN a pivot
    // heading.
    static const char* const words[] = {"FROM",  "WHERE", "GROUP",  "HAVING", "ORDER",
                                        "UNION", "PIVOT", "INTO",   "SET",    "AS",
                                        "ASC",   "DESC",  "SELECT", "IN"};
    for (const char* w : words)
        if (t.isWord(w)) return true;
    return joinAhead();
}

// Cuts the clause out of the original text for an error message, so spacing and letter case stay
// as typed. It scans again from start because the parser may have given up halfway. For SELECT a b
// FROM t it returns a b.
QString Parser::clauseText(size_t start, bool listItem) const
{
    int depth = 0;
    size_t i = start;
    for (; i < m_toks.size(); ++i) {
        const Token& t = m_toks[i];
        if (t.type == Token::End) break;
        if (t.isOp("(")) {
            ++depth;
            continue;
        }
        if (t.isOp(")")) {
            if (depth == 0) break;
            --depth;
            continue;
        }
        // Words and commas inside parentheses belong to a call or a sub-query, so x IN (SELECT y
        // FROM u) is quoted whole.
        if (depth > 0) continue;
        if (t.isOp(";") || (listItem && t.isOp(","))) break;
        static const char* const stops[] = {"FROM",  "WHERE", "GROUP", "HAVING",
                                            "ORDER", "UNION", "PIVOT", "INTO"};
        bool stop = false;
        for (const char* w : stops)
            stop = stop || t.isWord(w);
        if ((t.isWord("INNER") || t.isWord("LEFT") || t.isWord("RIGHT")) && i + 1 < m_toks.size() &&
            (m_toks[i + 1].isWord("JOIN") || m_toks[i + 1].isWord("OUTER")))
            stop = true;
        // A stop word in first place does not end the scan, or the quoted text would be empty.
        if (stop && i > start) break;
    }
    const int from = m_toks[start].begin;
    const int to = i < m_toks.size() ? m_toks[i].begin : int(m_sql.size());
    return m_sql.mid(from, to - from).trimmed();
}

// Turns an ExprFail from any depth below into an error that quotes the clause. Clauses of a
// sub-query pass through here as well, so the innermost clause around the failure is the one
// quoted. Other errors go through untouched.
ExprPtr Parser::clauseExpr(bool listItem)
{
    // Remembered because m_pos has moved on by the time a failure is reported.
    const size_t start = m_pos;
    ExprPtr e;
    try {
        e = expr();
    } catch (const ExprFail& f) {
        if (f.missingOperator) ThrowMissingOperator(clauseText(start, listItem));
        ThrowExpressionSyntax(clauseText(start, listItem));
    }
    // What follows must end the expression: anything else is two operands
    // with no operator between them.
    if (!atClauseBoundary(listItem) && !cur().isOp(","))
        ThrowMissingOperator(clauseText(start, listItem));
    return e;
}

// The loosest level: a OR b AND c is a OR (b AND c). The loop makes a chain lean left, as it does
// in the binary levels below.
ExprPtr Parser::orExpr()
{
    ExprPtr left = andExpr();
    while (acceptWord("OR"))
        left = binary(QStringLiteral("OR"), left, andExpr());
    return left;
}

ExprPtr Parser::andExpr()
{
    ExprPtr left = notExpr();
    while (acceptWord("AND"))
        left = binary(QStringLiteral("AND"), left, notExpr());
    return left;
}

ExprPtr Parser::notExpr()
{
    const size_t start = m_pos;
    // NOT EXISTS is left to primary(), which makes one negated node of it. NOT stands above the
    // comparisons, so NOT a = b denies the whole test.
    if (cur().isWord("NOT") && !peek().isWord("EXISTS")) {
        next();
        const Nesting nesting(*this);
        ExprPtr operand = notExpr();
        ExprPtr e = make(ExprKind::Unary, start);
        e->op = QStringLiteral("NOT");
        e->args = {operand};
        return e;
    }
    return comparison();
}

ExprPtr Parser::comparison()
{
    const size_t start = m_pos;
    ExprPtr left = concat();
    // Each test becomes the left operand of the next one: a = b IS NULL asks whether the result of
    // a = b is Null.
    while (true) {
        const Token& t = cur();
        if (t.isOp("=") || t.isOp("<>") || t.isOp("<") || t.isOp(">") || t.isOp("<=") ||
            t.isOp(">=")) {
            const QString op = t.text;
            next();
            left = binary(op, left, concat());
            continue;
        }
        if (t.isWord("IS")) {
            next();
            const bool negated = acceptWord("NOT");
            if (!acceptWord("NULL")) throw ExprFail{true};
            ExprPtr e = make(ExprKind::IsNull, start);
            e->negated = negated;
            e->args = {left};
            left = e;
            continue;
        }
        if (m_pivotTop && t.isWord("IN")) return left;
        bool negated = false;
        // NOT is consumed only when the next word makes it part of a test, as in x NOT LIKE 'a*'.
        if (t.isWord("NOT") &&
            (peek().isWord("LIKE") || peek().isWord("BETWEEN") || peek().isWord("IN"))) {
            negated = true;
            next();
        }
        if (acceptWord("LIKE")) {
            ExprPtr pattern = concat();
            ExprPtr e = make(ExprKind::Like, start);
            e->negated = negated;
            e->args = {left, pattern};
            left = e;
        } else if (acceptWord("BETWEEN")) {
            // The bounds come from concat(), which stops at AND. In x BETWEEN 1 AND 5 AND y the
            // first AND therefore parts the bounds, and the second is left to andExpr().
            ExprPtr low = concat();
            if (!acceptWord("AND")) throw ExprFail{true};
            ExprPtr high = concat();
            ExprPtr e = make(ExprKind::Between, start);
            e->negated = negated;
            e->args = {left, low, high};
            left = e;
        } else if (acceptWord("IN")) {
            if (!acceptOp("(")) throw ExprFail{false};
            if (cur().isWord("SELECT")) {
                QueryPtr q = query(jeterr::SelectSyntax);
                if (!acceptOp(")")) throw ExprFail{true};
                ExprPtr e = make(ExprKind::InQuery, start);
                e->negated = negated;
                e->args = {left};
                e->query = q;
                left = e;
            } else {
                ExprPtr e = std::make_shared<Expr>();
                e->kind = ExprKind::InList;
                e->negated = negated;
                // The tested value comes first and the list behind it: x IN (1, 2) holds x, 1 and
                // 2. An empty list fails in expr().
                e->args = {left};
                do {
                    e->args.push_back(expr());
                } while (acceptOp(","));
                if (!acceptOp(")")) throw ExprFail{true};
                e->begin = m_toks[start].begin;
                e->end = m_toks[m_pos - 1].end;
                left = e;
            }
        } else {
            if (negated) throw ExprFail{true};
            return left;
        }
    }
}

// Looser than +, so "n" & 1 + 2 joins "n" with the sum 3.
ExprPtr Parser::concat()
{
    ExprPtr left = additive();
    while (acceptOp("&"))
        left = binary(QStringLiteral("&"), left, additive());
    return left;
}

// Leaning left matters for the minus: 10 - 4 - 3 is 6 - 3 = 3.
ExprPtr Parser::additive()
{
    ExprPtr left = modulo();
    while (cur().isOp("+") || cur().isOp("-")) {
        const QString op = cur().text;
        next();
        left = binary(op, left, modulo());
    }
    return left;
}

ExprPtr Parser::modulo()
{
    ExprPtr left = intDiv();
    while (acceptWord("MOD"))
        left = binary(QStringLiteral("MOD"), left, intDiv());
    return left;
}

ExprPtr Parser::intDiv()
{
    ExprPtr left = multiplicative();
    while (acceptOp("\\"))
        left = binary(QStringLiteral("\\"), left, multiplicative());
    return left;
}

// Both operators share one level and run from left to right: 12 / 3 * 2 is 8.
ExprPtr Parser::multiplicative()
{
    ExprPtr left = unary();
    while (cur().isOp("*") || cur().isOp("/")) {
        const QString op = cur().text;
        next();
        left = binary(op, left, unary());
    }
    return left;
}

// The operand is read through power(), so the sign applies last: -2 ^ 2 is -4. Repeated signs
// recurse, which is why each takes a level of Nesting.
ExprPtr Parser::unary()
{
    const size_t start = m_pos;
    if (cur().isOp("-") || cur().isOp("+")) {
        const QString op = cur().text;
        next();
        const Nesting nesting(*this);
        ExprPtr operand = unary();
        ExprPtr e = make(ExprKind::Unary, start);
        e->op = op;
        e->args = {operand};
        return e;
    }
    return power();
}

// Chains lean left here too: 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
ExprPtr Parser::power()
{
    ExprPtr left = primary();
    while (acceptOp("^")) {
        const size_t start = m_pos;
        ExprPtr right;
        // primary() refuses a sign, so the exponent's own is read here. It covers one operand
        // only: 2 ^ -1 ^ 2 is 0.5 ^ 2 = 0.25.
        if (cur().isOp("-") || cur().isOp("+")) {
            const QString op = cur().text;
            next();
            ExprPtr operand = primary();
            right = make(ExprKind::Unary, start);
            right->op = op;
            right->args = {operand};
        } else {
            right = primary();
        }
        left = binary(QStringLiteral("^"), left, right);
    }
    return left;
}

QueryPtr Parser::parenthesizedQuery()
{
    // At "(" followed by SELECT.
    next();
    QueryPtr q = query(jeterr::SelectSyntax);
    if (!acceptOp(")")) throw ExprFail{true};
    return q;
}

ExprPtr Parser::primary()
{
    const size_t start = m_pos;
    // Refers to the token in m_toks and not to the position, so t still means the operand's first
    // token after next().
    const Token& t = cur();
    switch (t.type) {
    case Token::Number: {
        next();
        ExprPtr e = make(ExprKind::Number, start);
        e->text = t.text;
        return e;
    }
    case Token::String: {
        next();
        ExprPtr e = make(ExprKind::String, start);
        e->text = m_toks[start].text;
        return e;
    }
    case Token::Date: {
        next();
        ExprPtr e = make(ExprKind::Date, start);
        e->text = m_toks[start].text;
        return e;
    }
    case Token::Bracket:
        return columnPath();
    case Token::Parameter: {
        next();
        ExprPtr e = make(ExprKind::Column, start);
        e->parts << t.text;
        // A parameter travels as a column of one part; this flag tells the two apart.
        e->parameter = true;
        return e;
    }
    case Token::Op:
        if (t.isOp("(")) {
            if (peek().isWord("SELECT")) {
                QueryPtr q = parenthesizedQuery();
                ExprPtr e = make(ExprKind::Subquery, start);
                e->query = q;
                return e;
            }
            next();
            // Inside parentheses IN is an ordinary test again, even within a pivot heading. The
            // flag is put back for what follows the closing parenthesis.
            const bool pivotTop = std::exchange(m_pivotTop, false);
            ExprPtr inner = expr();
            m_pivotTop = pivotTop;
            if (!acceptOp(")")) throw ExprFail{true};
            return inner;
        }
        throw ExprFail{false};
    case Token::Word:
        break;
    default:
        throw ExprFail{false};
    }

    if (t.isWord("NULL")) {
        next();
        return make(ExprKind::Null, start);
    }
    // Must come before the reserved-word test, since ON is reserved. A column with one of these
    // names needs brackets or a qualifier in front.
    for (const char* w : {"TRUE", "YES", "ON", "FALSE", "NO", "OFF"}) {
        if (t.isWord(w)) {
            const bool truth = t.isWord("TRUE") || t.isWord("YES") || t.isWord("ON");
            next();
            ExprPtr e = make(ExprKind::Boolean, start);
            e->number = truth ? -1 : 0;
            return e;
        }
    }
    // notExpr() leaves NOT unread in front of EXISTS, so both words are consumed here.
    if (t.isWord("EXISTS") || (t.isWord("NOT") && peek().isWord("EXISTS"))) {
        const bool negated = t.isWord("NOT");
        if (negated) next();
        next();
        if (!cur().isOp("(") || !peek().isWord("SELECT")) throw ExprFail{false};
        QueryPtr q = parenthesizedQuery();
        ExprPtr e = make(ExprKind::Exists, start);
        e->negated = negated;
        e->query = q;
        return e;
    }
    // An unreserved word is accepted whether or not the function table knows it, and argument
    // counts are not compared here. A reserved word gets in through the table alone, so this has
    // to precede the refusal below.
    if (peek().isOp("(") && (!IsReserved(t) || FindJetFunction(t.text))) {
        // A function call; Left, Right and Asc are functions here, not keywords.
        const QString name = t.text;
        next();
        next(); // (
        ExprPtr e = std::make_shared<Expr>();
        e->kind = ExprKind::Call;
        e->text = name;
        const bool pivotTop = std::exchange(m_pivotTop, false);
        // Count(*) sets star and leaves args empty; Now() leaves args empty without setting star.
        if (acceptOp("*")) {
            e->star = true;
        } else if (!cur().isOp(")")) {
            do {
                e->args.push_back(expr());
            } while (acceptOp(","));
        }
        m_pivotTop = pivotTop;
        if (!acceptOp(")")) throw ExprFail{true};
        e->begin = m_toks[start].begin;
        e->end = m_toks[m_pos - 1].end;
        // The call exactly as typed, from its name to the closing parenthesis; it needs both
        // offsets set first.
        e->source = m_sql.mid(e->begin, e->end - e->begin);
        return e;
    }
    if (IsReserved(t)) throw ExprFail{false};
    return columnPath();
}

ExprPtr Parser::columnPath()
{
    // Follows a path of names: t.[Order No] gives the parts t and Order No. After a separator even
    // a reserved word is a name, so t.Order works. In t.* the dot stays unread, because no name
    // follows it.
    const size_t start = m_pos;
    ExprPtr e = std::make_shared<Expr>();
    e->kind = ExprKind::Column;
    e->bracketed = cur().type == Token::Bracket;
    e->parts << cur().text;
    next();
    while ((cur().isOp(".") || cur().isOp("!")) &&
           (peek().type == Token::Bracket || peek().type == Token::Word)) {
        next();
        e->parts << cur().text;
        // Overwritten at each step, so the last part decides.
        e->bracketed = cur().type == Token::Bracket;
        next();
    }
    e->begin = m_toks[start].begin;
    e->end = m_toks[m_pos - 1].end;
    return e;
}

} // namespace

// Each call has a parser of its own, so no position or flag carries over from one statement to the
// next.
Statement ParseStatement(const QString& sql)
{
    Parser p(sql);
    return p.statement();
}

} // namespace kalvor::jetsql
