// Reading T-SQL: the tokens, and the rewriting of a statement for SQLite.
#include "platform/db/tsqltext.h"

#include <QHash>
#include <QSet>

namespace kalvor::db::tsql
{

// Turns a T-SQL statement into SQLite's by passes over a token list. Names are shortened or
// replaced first, then functions renamed and TOP counts moved, then the tokens nested by
// parentheses and written out, with "+" as a function call. The word pass must come before the
// nesting and writing, because the Raw tokens it makes decide where an expression is cut.
// ResolveLinkedNames is a lighter path: it uses the tokens only for their positions and copies the
// rest of the text unchanged. Input these passes cannot read ends in a ServerError.
void RaiseSyntax(const QString& near)
{
    throw ServerError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(near));
}

bool Token::isWord(const char* upper) const
{
    return kind == Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

namespace
{

// Numbers are written in ASCII digits: other digits are name characters to
// SQLite, so a number of them would reach a statement as a name.
bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The characters that may continue a word or a variable. Tokenize is stricter about the first one:
// a digit or "$" can follow a letter but cannot begin a word.
bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@';
}

// The text between quote marks, a doubled mark standing for one; -1 when unclosed.
int readQuoted(const QString& s, int from, QChar close, QString& out)
{
    out.clear();
    for (int i = from; i < s.size(); ++i) {
        if (s[i] != close) {
            out += s[i];
            continue;
        }
        // The result is the index just past the closing mark. For 'it''s' read from 1, the pair at
        // 3 adds one quote and the mark at 6 closes, so out is it's and the result is 7.
        if (i + 1 < s.size() && s[i + 1] == close) {
            out += close;
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

[[noreturn]] void raiseUnclosed(const QString& rest)
{
    throw ServerError(
        105, QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(rest));
}

} // namespace

std::vector<Token> Tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    bool space = false;
    int i = 0;
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            space = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) throw ServerError(113, QStringLiteral("Missing end comment mark '*/'."));
            i = end + 2;
            space = true;
            continue;
        }
        Token t;
        // Taken before a prefix N is skipped, so that begin and end span the whole literal in the
        // source.
        t.begin = i;
        t.space = space;
        space = false;
        // The N goes only when a quote follows directly; otherwise it begins an ordinary word.
        // From here c is the quote and i its index, as the quoted branch expects.
        if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') c = s[++i];
        if (c == u'\'' || c == u'[' || c == u'"') {
            t.kind = c == u'\'' ? Token::String : Token::Name;
            // A bracketed name closes with "]" and doubles that mark: [a]]b] is read as a]b.
            const int end = readQuoted(s, i + 1, c == u'[' ? QChar(u']') : c, t.text);
            if (end < 0) raiseUnclosed(s.mid(i + 1));
            i = end;
        } else if (digit(c) || (c == u'.' && i + 1 < n && digit(s[i + 1]))) {
            // A sign is not read as part of the number; it becomes an Op, and renderRun tells a
            // sign from an operator by what stands before it.
            t.kind = Token::Number;
            int j = i;
            while (j < n && digit(s[j]))
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && digit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                // The exponent counts only when a digit follows the "e" and its optional sign:
                // 1e-5 is one number, while 1e gives the number 1 and then the word e.
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && digit(s[k])) {
                    j = k;
                    while (j < n && digit(s[j]))
                        ++j;
                }
            }
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'@') {
            t.kind = Token::Variable;
            int j = i + 1;
            while (j < n && wordChar(s[j]))
                ++j;
            // The text is kept without its first "@", which ToSqlite writes back; in @@x the
            // second one is a word character and stays in the text.
            t.text = s.mid(i + 1, j - i - 1);
            if (t.text.isEmpty()) RaiseSyntax(QStringLiteral("@"));
            i = j;
        } else if (c.isLetter() || c == u'_' || c == u'#') {
            t.kind = Token::Word;
            int j = i + 1;
            while (j < n && wordChar(s[j]))
                ++j;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            t.kind = Token::Op;
            static const char* const pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>"};
            t.text = c;
            // The text starts as the single character and grows when a pair matches; i then moves
            // by its length, two for "<=" and one for "<".
            for (const char* p : pairs)
                if (i + 1 < n && c == QLatin1Char(p[0]) && s[i + 1] == QLatin1Char(p[1]))
                    t.text = QString::fromLatin1(p);
            i += int(t.text.size());
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

// Quoting follows SQLite whatever marks the source used: [a"b] becomes "a""b". Words, numbers,
// operators and Raw tokens go out unchanged, so a Raw text must already be SQLite's.
QString ToSqlite(const Token& t)
{
    switch (t.kind) {
    case Token::Name:
        return u'"' + QString(t.text).replace(u'"', QLatin1String("\"\"")) + u'"';
    case Token::String:
        return u'\'' + QString(t.text).replace(u'\'', QLatin1String("''")) + u'\'';
    case Token::Variable:
        return u'@' + t.text;
    default:
        return t.text;
    }
}

// The number of leading parts to remove: x.dbo.t and x..t lose two and leave t, dbo.t loses one,
// and a.t stays whole, since a may be a table or an alias.
int DroppedNameParts(const QStringList& parts)
{
    auto dbo = [](const QString& p) { return p.compare(u"dbo", Qt::CaseInsensitive) == 0; };
    if (parts.size() == 3 && (parts[1].isEmpty() || dbo(parts[1]))) return 2;
    if (parts.size() == 2 && dbo(parts[0])) return 1;
    return 0;
}

namespace
{

Token raw(const QString& text, bool space)
{
    Token t;
    t.kind = Token::Raw;
    t.text = text;
    t.space = space;
    return t;
}

// Dotted names: four parts name a linked server's table, "dbo" and an empty
// or "dbo" schema of this server fall away.
std::vector<Token> resolveNames(const std::vector<Token>& in, const LinkedTableResolver& linked)
{
    std::vector<Token> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Token& t = in[i];
        if (!t.isName() || (i > 0 && in[i - 1].isOp("."))) {
            out.push_back(t);
            continue;
        }
        std::vector<Token> parts{t};
        size_t j = i + 1;
        while (j < n && in[j].isOp(".")) {
            if (j + 1 < n && in[j + 1].isName()) {
                parts.push_back(in[j + 1]);
                j += 2;
            } else if (j + 1 < n && in[j + 1].isOp(".")) {
                parts.push_back(raw({}, false)); // an empty part
                // Moves by one, not two, so that the second dot is read next as the separator
                // after the empty part: s...t gives s, two empty parts and t.
                j += 1;
            } else {
                // A dot before something else, such as the star of t.*, ends the name here; the
                // dot and the star are then copied as ordinary tokens.
                break;
            }
        }
        i = j - 1;
        // Only the placeholders made above count as empty, told by their Raw kind.
        auto empty = [](const Token& p) { return p.kind == Token::Raw && p.text.isEmpty(); };
        if (parts.size() == 4) {
            if (empty(parts[0]) || empty(parts[3])) RaiseSyntax(QStringLiteral("."));
            // The resolver gets just the server and the table; the two middle parts are not passed
            // on, whether empty or not.
            out.push_back(raw(linked(parts[0].text, parts[3].text), t.space));
            continue;
        }
        if (parts.size() > 4) RaiseSyntax(parts.back().text);
        QStringList texts;
        for (const Token& p : parts)
            texts << p.text;
        parts.erase(parts.begin(), parts.begin() + DroppedNameParts(texts));
        for (size_t k = 0; k < parts.size(); ++k) {
            if (empty(parts[k])) RaiseSyntax(QStringLiteral("."));
            if (k > 0) out.push_back(raw(QStringLiteral("."), false));
            Token p = parts[k];
            // The first part left takes over the blank that stood before the whole name; with a
            // prefix dropped, its own token followed a dot and usually has none.
            if (k == 0) p.space = t.space;
            out.push_back(p);
        }
    }
    return out;
}

// Function names SQLite spells otherwise, and TOP n as LIMIT n.
std::vector<Token> rewriteWords(const std::vector<Token>& in)
{
    static const QHash<QString, QString> functions = {
        {QStringLiteral("ISNULL"), QStringLiteral("ifnull")},
        {QStringLiteral("LEFT"), QStringLiteral("tsql_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("tsql_right")},
        {QStringLiteral("LEN"), QStringLiteral("tsql_len")},
    };
    struct Limit {
        int depth;
        QString count;
    };
    // Counts waiting for the end of their SELECT, innermost last, each with the parenthesis depth
    // it was found at. T-SQL puts the count at the front, SQLite at the very end, after any ORDER
    // BY.
    std::vector<Limit> limits;
    std::vector<Token> out;
    int depth = 0;
    auto flush = [&](int atDepth) {
        while (!limits.empty() && limits.back().depth >= atDepth) {
            out.push_back(raw(QStringLiteral("LIMIT ") + limits.back().count, true));
            limits.pop_back();
        }
    };
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Token& t = in[i];
        if (t.isOp("(")) {
            ++depth;
        } else if (t.isOp(")")) {
            // Runs before the bracket is copied and the depth falls, so the count lands inside:
            // (SELECT TOP 5 b FROM t) becomes (SELECT b FROM t LIMIT 5), and an outer count keeps
            // waiting.
            flush(depth);
            --depth;
        } else if (t.isOp(";")) {
            flush(0);
        } else if (t.kind == Token::Word && i + 1 < n && in[i + 1].isOp("(")) {
            const auto it = functions.constFind(t.text.toUpper());
            if (it != functions.constEnd()) {
                // Only the name is replaced; the "(" is read on the next turn and still counted in
                // depth. As a Raw token, a LEFT or RIGHT call is also no longer taken for the
                // boundary word of a join.
                out.push_back(raw(*it, t.space));
                continue;
            }
        } else if (t.isWord("SELECT")) {
            out.push_back(t);
            size_t j = i + 1;
            while (j < n && (in[j].isWord("DISTINCT") || in[j].isWord("ALL")))
                out.push_back(in[j++]);
            if (j < n && in[j].isWord("TOP")) {
                size_t k = j + 1;
                // The brackets of TOP (5) are consumed here and do not reach the depth count.
                const bool paren = k < n && in[k].isOp("(");
                if (paren) ++k;
                if (k >= n || in[k].kind != Token::Number)
                    RaiseSyntax(k < n ? in[k].text : QStringLiteral("TOP"));
                const QString count = in[k].text;
                if (paren && (++k >= n || !in[k].isOp(")")))
                    RaiseSyntax(k < n ? in[k].text : count);
                // LIMIT counts rows, so a percentage has no equivalent and is refused. Here k is
                // at the number or at its closing bracket.
                if (k + 1 < n && in[k + 1].isWord("PERCENT")) RaiseSyntax(in[k + 1].text);
                limits.push_back({depth, count});
                j = k + 1;
            }
            i = j - 1;
            continue;
        }
        out.push_back(t);
    }
    // The outermost SELECT has no closing bracket, so without a ";" its count is written here.
    flush(0);
    return out;
}

// The statement as a tree of parenthesised groups, for the "+" rewriting.
struct Item {
    Token token;             // the token, or "(" of a group
    std::vector<Item> items; // a group's inside
    bool group = false;
    Token close;
};

// Parentheses nest at most this deep: the rewriting recurses into each.
constexpr int kMaxNesting = 128;

// All levels share i, so after a group the caller goes on behind the ")" that the inner call
// consumed. The statement itself is depth 0: 128 nested brackets pass, the 129th raises the error.
std::vector<Item> buildItems(const std::vector<Token>& tokens, size_t& i, int depth)
{
    const bool nested = depth > 0;
    if (depth > kMaxNesting)
        throw ServerError(191, QStringLiteral("Some part of your SQL statement is nested too "
                                              "deeply. Rewrite the query or break it up into "
                                              "smaller queries."));
    std::vector<Item> out;
    while (i < tokens.size()) {
        const Token& t = tokens[i++];
        if (t.isOp(")")) {
            if (!nested) RaiseSyntax(QStringLiteral(")"));
            Item close;
            close.token = t;
            out.push_back(close); // marks the end for the caller
            return out;
        }
        Item item;
        item.token = t;
        if (t.isOp("(")) {
            item.group = true;
            item.items = buildItems(tokens, i, depth + 1);
            if (item.items.empty() || !item.items.back().token.isOp(")"))
                RaiseSyntax(QStringLiteral("("));
            // The inner call left the ")" as its last item; it moves to close, so that items holds
            // only what is between the brackets.
            item.close = item.items.back().token;
            item.items.pop_back();
        }
        out.push_back(std::move(item));
    }
    if (nested) RaiseSyntax(QStringLiteral("("));
    return out;
}

// The words that cut an expression. A word not listed, such as NULL or a column name, counts as an
// operand, so a new entry changes both where render cuts and whether a following "+" adds or is a
// sign. Entries must be upper case, as the lookups use toUpper().
const QSet<QString>& boundaryWords()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),   QStringLiteral("WHERE"),
        QStringLiteral("AND"),       QStringLiteral("OR"),     QStringLiteral("NOT"),
        QStringLiteral("AS"),        QStringLiteral("ON"),     QStringLiteral("JOIN"),
        QStringLiteral("INNER"),     QStringLiteral("OUTER"),  QStringLiteral("CROSS"),
        QStringLiteral("FULL"),      QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
        QStringLiteral("GROUP"),     QStringLiteral("BY"),     QStringLiteral("ORDER"),
        QStringLiteral("HAVING"),    QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("ALL"),    QStringLiteral("DISTINCT"),
        QStringLiteral("CASE"),      QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"),      QStringLiteral("END"),    QStringLiteral("BETWEEN"),
        QStringLiteral("LIKE"),      QStringLiteral("IN"),     QStringLiteral("IS"),
        QStringLiteral("EXISTS"),    QStringLiteral("ASC"),    QStringLiteral("DESC"),
        QStringLiteral("LIMIT"),     QStringLiteral("INTO"),   QStringLiteral("VALUES"),
        QStringLiteral("SET"),       QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("INSERT"),    QStringLiteral("ESCAPE"), QStringLiteral("WITH"),
    };
    return words;
}

bool isBoundary(const Item& item)
{
    if (item.group) return false;
    const Token& t = item.token;
    // Only unquoted words are looked up, so a column written [Order] does not cut an expression.
    if (t.kind == Token::Word) return boundaryWords().contains(t.text.toUpper());
    // Matches the text rewriteWords builds, blank included; the two must change together.
    if (t.kind == Token::Raw) return t.text.startsWith(u"LIMIT ");
    if (t.kind != Token::Op) return false;
    // Arithmetic operators are left out and stay inside the run, while comparisons cut it: a + b =
    // c becomes tsql_add(a, b) = c.
    static const QSet<QString> ops = {
        QStringLiteral(","),  QStringLiteral(";"),  QStringLiteral("="),  QStringLiteral("<"),
        QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
        QStringLiteral("!="), QStringLiteral("!<"), QStringLiteral("!>"),
    };
    return ops.contains(t.text);
}

// True when the item ends an operand, so that a "+" after it adds.
bool endsOperand(const Item& item)
{
    if (item.group) return true;
    switch (item.token.kind) {
    case Token::Number:
    case Token::String:
    case Token::Name:
    case Token::Variable:
        return true;
    case Token::Word:
        return !boundaryWords().contains(item.token.text.toUpper());
    case Token::Raw:
        // A Raw text that begins with a double quote is taken as a quoted name; renamed functions
        // and the dots between name parts are not operands.
        return !item.token.text.isEmpty() && item.token.text[0] == u'"';
    default:
        return false;
    }
}

QString render(const std::vector<Item>& items);

void append(QString& out, const QString& piece, bool space)
{
    if (space && !out.isEmpty()) out += u' ';
    out += piece;
}

QString renderItem(const Item& item)
{
    if (!item.group) return ToSqlite(item.token);
    return u'(' + render(item.items) + u')';
}

// A run between boundaries: its top-level "+" become tsql_add, left to right.
QString renderRun(const std::vector<const Item*>& run)
{
    std::vector<size_t> ops;
    bool plus = false;
    // Starts at 1 because a "+" or "-" at the head of a run has nothing to its left and can only
    // be a sign.
    for (size_t k = 1; k < run.size(); ++k) {
        const Token& t = run[k]->token;
        // A "+" inside a group is not looked at here; renderItem hands the group's inside to
        // render, which treats it as a statement of its own.
        if (run[k]->group || (!t.isOp("+") && !t.isOp("-"))) continue;
        if (!endsOperand(*run[k - 1])) continue; // a sign
        ops.push_back(k);
        plus = plus || t.isOp("+");
    }
    auto plain = [&](size_t from, size_t to) {
        QString s;
        for (size_t k = from; k < to; ++k)
            append(s, renderItem(*run[k]), k > from && run[k]->token.space);
        return s;
    };
    // Without a "+" the run keeps its form. With one, each "-" splits it too, to keep the left to
    // right order: a - b + c becomes tsql_add(a - b, c), and a + b - c becomes tsql_add(a, b) - c.
    if (!plus) return plain(0, run.size());
    QString acc = plain(0, ops[0]);
    for (size_t m = 0; m < ops.size(); ++m) {
        const size_t end = m + 1 < ops.size() ? ops[m + 1] : run.size();
        const QString term = plain(ops[m] + 1, end);
        // Both texts go in by one arg call, since chained calls would also replace a "%2" inside a
        // literal of acc. The blanks around the minus keep a signed term apart: "--" would begin a
        // comment in SQLite.
        if (run[ops[m]]->token.isOp("+"))
            acc = QStringLiteral("tsql_add(%1, %2)").arg(acc, term);
        else
            acc = acc + QStringLiteral(" - ") + term;
    }
    return acc;
}

QString render(const std::vector<Item>& items)
{
    QString out;
    std::vector<const Item*> run;
    bool runSpace = false;
    auto flushRun = [&] {
        if (run.empty()) return;
        append(out, renderRun(run), runSpace);
        run.clear();
    };
    for (const Item& item : items) {
        if (isBoundary(item)) {
            flushRun();
            append(out, renderItem(item), item.token.space);
            continue;
        }
        // The blank before the run's first token is kept here, because renderRun leaves it out and
        // may put tsql_add( in front of that token.
        if (run.empty()) runSpace = item.token.space;
        run.push_back(&item);
    }
    // The last run has no boundary after it to write it out.
    flushRun();
    return out;
}

} // namespace

QString ResolveLinkedNames(const QString& sql, const LinkedTableResolver& linkedTable)
{
    const std::vector<Token> t = Tokenize(sql);
    QString out;
    // The source position up to which out is complete; everything between two replaced names,
    // comments and spacing included, is copied from there as it stands.
    int copied = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].isName() || (i > 0 && t[i - 1].isOp("."))) continue;
        // server . part? . part? . table, the middle parts possibly empty
        size_t j = i + 1;
        int dots = 0;
        // Takes exactly three dots, stepping over a middle part when one is there. For s..dbo.t
        // the second dot is followed by dbo and a dot, so j skips dbo and ends at t.
        while (j < t.size() && t[j].isOp(".") && dots < 3) {
            ++dots;
            ++j;
            if (dots < 3 && j < t.size() && t[j].isName() && j + 1 < t.size() &&
                t[j + 1].isOp("."))
                ++j;
        }
        // Fewer dots, no table name or a fifth part leave the text alone. The later names of such
        // a chain are then passed over by the test for a preceding dot.
        if (dots != 3 || j >= t.size() || !t[j].isName() ||
            (j + 1 < t.size() && t[j + 1].isOp(".")))
            continue;
        out += QStringView(sql).mid(copied, t[i].begin - copied);
        out += linkedTable(t[i].text, t[j].text);
        copied = t[j].end;
        i = j;
    }
    out += QStringView(sql).mid(copied);
    return out;
}

QString Translate(const QString& text, const LinkedTableResolver& linkedTable)
{
    const std::vector<Token> tokens = rewriteWords(resolveNames(Tokenize(text), linkedTable));
    size_t i = 0;
    // At depth 0 buildItems either reads all tokens or throws, as a stray ")" is an error there,
    // so i needs no check afterwards.
    return render(buildItems(tokens, i, 0));
}

} // namespace kalvor::db::tsql
