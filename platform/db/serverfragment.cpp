// The readers of column expressions and criteria handed to procedures.
#include "platform/db/serverfragment.h"

#include "platform/db/tsqltext.h"

#include <QHash>

namespace kalvor::db
{

using tsql::ServerError;
using tsql::Token;

namespace
{

// Reads a fragment of T-SQL by recursive descent and rebuilds it as SQLite text. The constructor
// splits the text into tokens; the grammar methods then consume them through one shared position,
// each returning the text for its part. Expressions descend from expression through product and
// unary to primary, criteria from condition through conjunction and negation to comparison, so the
// depth of a method in the chain sets how tightly its operators bind. The functions at the end of
// the file each pick a starting method and must then call expectEnd, or tokens left over would be
// dropped without an error.
class Reader
{
public:
    // The kind only chooses the wording of a refusal. The grammar is chosen by the method called.
    enum Kind { Expression, Criteria, Columns };

    // The column list is kept by reference and must outlive the reader.
    Reader(const QString& text, const QStringList& columns, Kind kind)
        : m_text(text), m_columns(columns), m_kind(kind)
    {
        try {
            m_tokens = tsql::Tokenize(text);
        } catch (const ServerError&) {
            // An error from the tokenizer is replaced by the refusal for this kind, so the caller
            // sees 50000 with the whole fragment. The members that refuse reads are already set by
            // the initialiser list.
            refuse();
        }
    }

    bool atEnd() const { return m_i >= m_tokens.size(); }
    void expectEnd()
    {
        if (!atEnd()) refuse();
    }

    // expression: terms joined by + and -, "+" as tsql_add (texts join).
    QString expression()
    {
        QString acc = product();
        // Works from left to right, each step wrapping all that came before: a + b - c becomes
        // tsql_add(a, b) - c, and a - b + c becomes tsql_add(a - b, c).
        while (peekOp("+") || peekOp("-")) {
            const bool plus = next().isOp("+");
            const QString rhs = product();
            acc = plus ? QStringLiteral("tsql_add(%1, %2)").arg(acc, rhs)
                       : acc + QStringLiteral(" - ") + rhs;
        }
        return acc;
    }

    // expression [AS name], separated by commas.
    QString selectList()
    {
        QStringList items;
        do {
            // The loop condition only looks at the comma; it is consumed here. After a trailing
            // comma expression finds no token and refuses.
            if (!items.isEmpty()) next(); // the comma
            QString item = expression();
            if (peekWord("AS")) {
                next();
                Token alias = next();
                if (!alias.isName()) refuse();
                // Marked as a name so that it is written out as one, even when it was a bare word
                // in the text. An alias without AS is not read here and fails later in expectEnd.
                alias.kind = Token::Name;
                item += QStringLiteral(" AS ") + tsql::ToSqlite(alias);
            }
            items << item;
        } while (peekOp(","));
        return items.join(QStringLiteral(", "));
    }

    // OR binds loosest. The text is joined without extra parentheses, which works because SQLite
    // ranks NOT, AND and OR in the same order as this chain of methods.
    QString condition()
    {
        QString acc = conjunction();
        while (peekWord("OR")) {
            next();
            acc += QStringLiteral(" OR ") + conjunction();
        }
        return acc;
    }

private:
    // Being noreturn lets literal and comparison end in a refusal without a return value.
    [[noreturn]] void refuse() const
    {
        if (m_kind == Columns)
            throw ServerError(50000, QStringLiteral("The column list '%1' may hold only column "
                                                    "expressions, each with an optional alias.")
                                         .arg(m_text));
        if (m_kind == Expression)
            throw ServerError(50000, QStringLiteral("The column expression '%1' may use only "
                                                    "columns, numbers, texts and arithmetic.")
                                         .arg(m_text));
        throw ServerError(50000, QStringLiteral("The criteria '%1' must compare columns with "
                                                "values, joined by AND or OR.")
                                     .arg(m_text));
    }

    // The reference stays valid while reading goes on, as the token list does not change after
    // construction. Running out of tokens is refused like any other misfit.
    const Token& next()
    {
        if (atEnd()) refuse();
        return m_tokens[m_i++];
    }
    // Parentheses, signs and NOT nest at most this deep: each level recurses.
    struct Nesting {
        Reader& r;
        explicit Nesting(Reader& reader) : r(reader)
        {
            // Level 128 is still accepted, 129 is refused. When this throws, the destructor does
            // not run and the count stays raised, which is harmless because the exception also
            // ends the reader.
            if (++r.m_depth > 128) r.refuse();
        }
        ~Nesting() { --r.m_depth; }
    };

    bool peekOp(const char* op) const { return !atEnd() && m_tokens[m_i].isOp(op); }
    bool peekWord(const char* word) const { return !atEnd() && m_tokens[m_i].isWord(word); }
    void expectOp(const char* op)
    {
        if (!next().isOp(op)) refuse();
    }

    // Matches without regard to case but keeps the caller's spelling. A token that cannot be a
    // name gives the general refusal, while a name missing from the list gives 207.
    QString column(const Token& t)
    {
        if (!t.isName()) refuse();
        for (const QString& c : m_columns)
            if (c.compare(t.text, Qt::CaseInsensitive) == 0) {
                Token name = t;
                name.kind = Token::Name;
                return tsql::ToSqlite(name);
            }
        throw ServerError(207, QStringLiteral("Invalid column name '%1'.").arg(t.text));
    }

    QString product()
    {
        QString acc = unary();
        while (peekOp("*") || peekOp("/") || peekOp("%")) {
            const QString op = next().text;
            acc += u' ' + op + u' ' + unary();
        }
        return acc;
    }

    QString unary()
    {
        if (peekOp("-") || peekOp("+")) {
            const QString sign = next().text;
            const Nesting nesting(*this);
            return sign + unary();
        }
        return primary();
    }

    QString primary()
    {
        const Token& t = next();
        if (t.kind == Token::Number || t.kind == Token::String) return tsql::ToSqlite(t);
        if (t.isWord("NULL")) return QStringLiteral("NULL");
        if (t.isOp("(")) {
            const Nesting nesting(*this);
            const QString inner = expression();
            expectOp(")");
            // The parentheses are written back so that grouping survives: (a + b) * c becomes
            // (tsql_add(a, b)) * c.
            return u'(' + inner + u')';
        }
        // Only a bare word directly followed by a parenthesis is a function. This must be tested
        // before column, which would report the function name as an unknown column.
        if (t.kind == Token::Word && peekOp("(")) return call(t);
        return column(t);
    }

    QString call(const Token& name)
    {
        // Only functions listed here pass. The tsql_ names and year, month and day are not built
        // into SQLite, so the connection that runs the text must have them registered.
        static const QHash<QString, QString> functions = {
            {"ROUND", "round"},       {"ABS", "abs"},          {"ISNULL", "ifnull"},
            {"COALESCE", "coalesce"}, {"LEFT", "tsql_left"},   {"RIGHT", "tsql_right"},
            {"LEN", "tsql_len"},      {"SUBSTRING", "substr"}, {"UPPER", "upper"},
            {"LOWER", "lower"},       {"LTRIM", "ltrim"},      {"RTRIM", "rtrim"},
            {"YEAR", "year"},         {"MONTH", "month"},      {"DAY", "day"},
            {"MAX", "max"},           {"MIN", "min"},          {"SUM", "sum"},
            {"AVG", "avg"},           {"COUNT", "count"},
        };
        const auto it = functions.constFind(name.text.toUpper());
        if (it == functions.constEnd()) refuse();
        // A call counts as a nesting level as well, since its arguments go back through
        // expression.
        const Nesting nesting(*this);
        expectOp("(");
        QStringList args;
        // The star is accepted for COUNT alone. Otherwise at least one argument is needed, but
        // their number is not checked against the function.
        if (*it == u"count" && peekOp("*")) {
            next();
            args << QStringLiteral("*");
        } else {
            args << expression();
            while (peekOp(",")) {
                next();
                args << expression();
            }
        }
        expectOp(")");
        return *it + u'(' + args.join(QStringLiteral(", ")) + u')';
    }

    // Columns are not values here, so a criteria such as a = b is refused.
    QString literal()
    {
        const Token& t = next();
        if (t.isOp("-") || t.isOp("+")) {
            const Token& n = next();
            if (n.kind != Token::Number) refuse();
            return t.text + n.text;
        }
        if (t.kind == Token::Number || t.kind == Token::String) return tsql::ToSqlite(t);
        if (t.isWord("NULL")) return QStringLiteral("NULL");
        refuse();
    }

    QString conjunction()
    {
        QString acc = negation();
        while (peekWord("AND")) {
            next();
            acc += QStringLiteral(" AND ") + negation();
        }
        return acc;
    }

    QString negation()
    {
        if (peekWord("NOT")) {
            next();
            const Nesting nesting(*this);
            return QStringLiteral("NOT ") + negation();
        }
        // In criteria a parenthesis at this place opens a condition, never arithmetic: (a + b) = 3
        // is refused at the plus sign.
        if (peekOp("(")) {
            next();
            const Nesting nesting(*this);
            const QString inner = condition();
            expectOp(")");
            return u'(' + inner + u')';
        }
        return comparison();
    }

    QString comparison()
    {
        // The column has to stand on the left; 5 = a is refused.
        const QString col = column(next());
        static const char* const ops[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
        for (const char* op : ops)
            if (peekOp(op)) {
                next();
                return col + u' ' + QLatin1String(op) + u' ' + literal();
            }
        if (peekWord("IS")) {
            next();
            const bool negated = peekWord("NOT");
            if (negated) next();
            if (!next().isWord("NULL")) refuse();
            return col + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // After NOT only LIKE, BETWEEN and IN are left to match, so a NOT = 3 ends in the refusal
        // below.
        QString out = col;
        if (peekWord("NOT")) {
            next();
            out += QStringLiteral(" NOT");
        }
        const Token& op = next();
        if (op.isWord("LIKE")) {
            const Token& pattern = next();
            if (pattern.kind != Token::String) refuse();
            return out + QStringLiteral(" LIKE ") + tsql::ToSqlite(pattern);
        }
        if (op.isWord("BETWEEN")) {
            const QString low = literal();
            // The AND of the range is consumed here, before conjunction can take it for a joiner.
            // In a BETWEEN 1 AND 5 AND b = 2 only the second AND joins two conditions.
            if (!next().isWord("AND")) refuse();
            return out + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + literal();
        }
        if (op.isWord("IN")) {
            expectOp("(");
            // The first value is required, so IN () is refused.
            QStringList values{literal()};
            while (peekOp(",")) {
                next();
                values << literal();
            }
            expectOp(")");
            return out + QStringLiteral(" IN (") + values.join(QStringLiteral(", ")) + u')';
        }
        refuse();
    }

    QString m_text;
    const QStringList& m_columns;
    Kind m_kind;
    std::vector<Token> m_tokens;
    size_t m_i = 0;
    int m_depth = 0;
};

} // namespace

QString ExpressionFragment(const QString& text, const QStringList& columns)
{
    Reader r(text, columns, Reader::Expression);
    const QString out = r.expression();
    r.expectEnd();
    return out;
}

// A blank list is refused, since expression needs at least one token.
QString ColumnsFragment(const QString& text, const QStringList& columns)
{
    Reader r(text, columns, Reader::Columns);
    const QString out = r.selectList();
    r.expectEnd();
    return out;
}

QString WhereFragment(const QString& text, const QStringList& columns)
{
    // Blank criteria are no error: the result is empty and adds no filter to the statement.
    if (text.trimmed().isEmpty()) return {};
    Reader r(text, columns, Reader::Criteria);
    const QString out = r.condition();
    r.expectEnd();
    return QStringLiteral("WHERE ") + out;
}

} // namespace kalvor::db
