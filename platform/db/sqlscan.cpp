// A small lexical scan of SQL texts: enough to find the first keyword, words
// outside parentheses and the statement boundaries, skipping strings, quoted
// and bracketed names and comments. The dialect itself is the translator's.
#include "platform/db/impl.h"

namespace kalvor::db
{
namespace
{

// A token holds positions, not text, so the helpers below must be given the same string that was
// scanned. Name is a quoted or bracketed name, kept apart from Word so that [From] is not taken
// for a keyword.
struct Token {
    enum Kind { Word, Name, String, Number, Symbol } kind;
    int start;
    int length;
    int depth; // parentheses around it
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Blanks and comments leave no token. A string, name or comment that is never closed runs to the
// end of the text.
std::vector<Token> tokenize(QStringView s)
{
    std::vector<Token> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(u"*/", i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            int j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    // A doubled quote stays inside the token, so 'it''s' is one string; a
                    // bracketed name ends at its first "]".
                    if (close != u']' && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back(
                {c == u'\'' ? Token::String : Token::Name, i, std::min(j + 1, n) - i, depth});
            i = j + 1;
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Token::Word, i, j - i, depth});
            i = j;
        } else if (c.isDigit()) {
            int j = i + 1;
            // Letters and dots are taken along, which keeps 1.5 and 0x1F whole; a sign ends the
            // token.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'.'))
                ++j;
            out.push_back({Token::Number, i, j - i, depth});
            i = j;
        } else {
            // The depth drops before ")" is stored and rises after "(" is stored, so both carry
            // the depth outside them: "(a)" gives 0, 1, 0. A stray ")" cannot take it below 0.
            if (c == u')') depth = std::max(0, depth - 1);
            out.push_back({Token::Symbol, i, 1, depth});
            if (c == u'(') ++depth;
            ++i;
        }
    }
    return out;
}

bool isWord(QStringView s, const Token& t, const char* word)
{
    return t.kind == Token::Word &&
           s.mid(t.start, t.length).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(QStringView s, const Token& t, QChar c)
{
    return t.kind == Token::Symbol && s[t.start] == c;
}

// Index of the first token after a leading "PARAMETERS ...;".
size_t bodyStart(QStringView s, const std::vector<Token>& toks)
{
    if (toks.empty() || !isWord(s, toks[0], "PARAMETERS")) return 0;
    for (size_t i = 0; i < toks.size(); ++i)
        if (isSymbol(s, toks[i], u';') && toks[i].depth == 0) return i + 1;
    // A PARAMETERS clause without its ";" leaves no body, and the callers' loop then finds
    // nothing.
    return toks.size();
}

} // namespace

// Opening parentheses are skipped, so "(SELECT 1)" gives SELECT. The result is empty when
// something other than a word comes first.
QString FirstKeyword(QStringView sql)
{
    const auto toks = tokenize(sql);
    for (size_t i = bodyStart(sql, toks); i < toks.size(); ++i) {
        if (isSymbol(sql, toks[i], u'(')) continue;
        if (toks[i].kind != Token::Word) return {};
        return sql.mid(toks[i].start, toks[i].length).toString().toUpper();
    }
    return {};
}

int QueryTypeOf(QStringView sql)
{
    const QString kw = FirstKeyword(sql);
    if (kw == u"TRANSFORM") return dbQCrosstab;
    if (kw == u"INSERT") return dbQAppend;
    if (kw == u"UPDATE") return dbQUpdate;
    if (kw == u"DELETE") return dbQDelete;
    if (kw == u"CREATE" || kw == u"ALTER" || kw == u"DROP") return dbQDDL;
    // Whatever is not recognised, an empty text included, counts as a plain select.
    if (kw != u"SELECT") return dbQSelect;
    const auto toks = tokenize(sql);
    for (const Token& t : toks) {
        if (t.depth != 0) continue;
        // The INTO of a make-table query stands before FROM, as in "SELECT a INTO t FROM s", so
        // the search can stop here.
        if (isWord(sql, t, "FROM")) break;
        if (isWord(sql, t, "INTO")) return dbQMakeTable;
    }
    return HasTopLevelWord(sql, {"UNION"}) ? dbQSetOperation : dbQSelect;
}

bool HasTopLevelWord(QStringView sql, std::initializer_list<const char*> words)
{
    for (const Token& t : tokenize(sql)) {
        if (t.depth != 0 || t.kind != Token::Word) continue;
        for (const char* w : words)
            if (isWord(sql, t, w)) return true;
    }
    return false;
}

// Gives the offset just after SELECT, or after ALL: 6 for "SELECT a", 10 for "SELECT ALL a". A
// DISTINCT query, or a text that starts with another token, gives -1.
int SelectListStart(QStringView sql)
{
    const auto toks = tokenize(sql);
    if (toks.empty() || !isWord(sql, toks[0], "SELECT")) return -1;
    if (toks.size() > 1) {
        if (isWord(sql, toks[1], "DISTINCT") || isWord(sql, toks[1], "DISTINCTROW")) return -1;
        if (isWord(sql, toks[1], "ALL")) return toks[1].start + toks[1].length;
    }
    return toks[0].start + toks[0].length;
}

// Gives the offset just after the verb, where an OR clause fits: 6 for "INSERT INTO t". A
// statement that already has one gives -1.
int ConflictClauseSlot(QStringView sql)
{
    const auto toks = tokenize(sql);
    if (toks.size() < 2) return -1;
    if (!isWord(sql, toks[0], "INSERT") && !isWord(sql, toks[0], "UPDATE")) return -1;
    if (isWord(sql, toks[1], "OR")) return -1;
    return toks[0].start + toks[0].length;
}

// The tokens only tell where to cut; the pieces come from the original text, with their comments
// and without the ";". A ";" inside a string or comment is no token and cuts nothing.
std::vector<QString> Connection::splitStatements(const QString& sql)
{
    std::vector<QString> out;
    const auto toks = tokenize(sql);
    size_t first = 0; // first token of the current statement
    int from = 0;
    bool trigger = false;
    int blocks = 0; // BEGIN ... END inside a trigger
    auto flush = [&](int to) {
        const QString piece = sql.mid(from, to - from).trimmed();
        if (!piece.isEmpty()) out.push_back(piece);
    };
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (i == first) trigger = false;
        // The word may follow CREATE directly or after TEMP, so only the first few tokens are
        // looked at; a later "trigger" in the statement does not count.
        if (i <= first + 3 && isWord(sql, t, "TRIGGER") && isWord(sql, toks[first], "CREATE"))
            trigger = true;
        if (trigger && isWord(sql, t, "BEGIN")) ++blocks;
        if (trigger && isWord(sql, t, "END")) --blocks;
        if (isSymbol(sql, t, u';') && t.depth == 0 && !(trigger && blocks > 0)) {
            flush(t.start);
            from = t.start + 1;
            first = i + 1;
        }
    }
    // The last statement needs no ";"; when one was there, the empty rest is not stored.
    flush(int(sql.size()));
    return out;
}

} // namespace kalvor::db
