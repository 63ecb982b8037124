// The printer's expressions: values and conditions, operators by Jet's rules,
// functions by their registered names, columns, aliases and parameters.
#include "platform/jetsql/jeterrors.h"
#include "platform/jetsql/jetprinter_p.h"

#include <algorithm>
#include <functional>

namespace kalvor::jetsql::detail {

namespace {

// A Jet LIKE pattern as an SQLite LIKE pattern, when it has one (no [lists],
// no # digit, letters of the ASCII range only: SQLite folds case for those).
std::optional<QPair<QString, bool>> SimpleLikePattern(const QString& pattern)
{
    QString out;
    bool escaped = false;
    for (QChar c : pattern) {
        // No SQL pattern is made for these: like() then hands the original pattern to jet_like,
        // which reads Jet's own syntax.
        if (c == u'[' || c == u'#' || c.unicode() > 127) return std::nullopt;
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else if (c == u'%' || c == u'_' || c == u'\\') {
            // SQLite's wildcards are ordinary characters to Jet, so they are escaped, and so is
            // the backslash, since it is the escape character itself. The pattern 50%* becomes
            // 50\%% and sets the flag that makes like() add an ESCAPE clause.
            out += u'\\';
            out += c;
            escaped = true;
        } else {
            out += c;
        }
    }
    return QPair<QString, bool>(out, escaped);
}

// ---- dates as ranges ----
//
// Dates are stored as ISO text ("YYYY-MM-DD", a time after a space), so the
// months of a date column are ranges of its text: Year(c) = 2024 holds for
// exactly the values from '2024-01-01' up to, not including, '2025-01-01'.
// A Null date gives Null either way.

// The value a condition takes of a date: its year, or year * 100 + month.
enum class DateValue { None, Year, YearMonth };

// A month as a count: year * 12 + month - 1.
using MonthIndex = long long;
// January of year 100 to December 9999, that is 1200 to 119999. Within these bounds a year has at
// most four digits, so the zero-padded texts of monthStart sort in date order.
constexpr MonthIndex kFirstMonth = 100 * 12, kLastMonth = 9999 * 12 + 11;

// The first day of a month as a quoted SQL literal. 24290 gives 24290 / 12 = 2024 and 24290 % 12 +
// 1 = 3, hence '2024-03-01'. The argument must lie between kFirstMonth and kLastMonth; the callers
// check this before they print.
QString monthStart(MonthIndex m)
{
    return QStringLiteral("'%1-%2-01'")
        .arg(m / 12, 4, 10, QLatin1Char('0'))
        .arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
}

// Division rounded down, where C++ rounds toward zero: -1 by 100 gives -1, not 0, so the remainder
// taken from it stays between 0 and 99.
MonthIndex floorDiv(MonthIndex a, MonthIndex b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The first month whose value is at least k.
MonthIndex firstMonthAtLeast(DateValue form, MonthIndex k)
{
    // A whole year starts at its January: 2024 gives 24288.
    if (form == DateValue::Year) return k * 12;
    // Splits a year * 100 + month number. 202403 gives 2024 and 3, so month 24290. Numbers that
    // name no month move up to the next real one: 202400 gives January 2024, and 202413 gives
    // January 2025.
    const MonthIndex y = floorDiv(k, 100), m = k - y * 100;
    if (m < 1) return y * 12;
    if (m <= 12) return y * 12 + m - 1;
    return (y + 1) * 12;
}

// Accepts a number literal only, and only one that reads as an integer, so 2024.5 is refused. The
// upper limit leaves ample room for the + 1 and * 12 done on the result later.
std::optional<MonthIndex> wholeNumber(const Expr& e)
{
    if (e.kind != ExprKind::Number) return std::nullopt;
    bool ok = false;
    const MonthIndex n = e.text.toLongLong(&ok);
    if (!ok || n < 0 || n > 99999999) return std::nullopt;
    return n;
}

// Compares the registered name, not the spelling in the query, because FindJetFunction has
// resolved the text first. A star argument or another argument count is no match.
bool isCallOf(const Expr& e, const char* jetName, size_t args)
{
    if (e.kind != ExprKind::Call || e.star || e.args.size() != args) return false;
    const JetFunction* f = FindJetFunction(e.text);
    return f && qstrcmp(f->jetName, jetName) == 0;
}

// Compares the written parts, not what they resolve to. D and T.D count as different even if they
// mean one column; the pair is then not merged and each test is printed separately, which costs a
// range but not the meaning.
bool sameColumn(const Expr& a, const Expr& b)
{
    if (a.parts.size() != b.parts.size()) return false;
    for (qsizetype i = 0; i < a.parts.size(); ++i)
        if (!Same(a.parts[i], b.parts[i])) return false;
    return true;
}

// The operator to use once the operands change sides: 2024 <= Year(c) reads as Year(c) >= 2024.
// Equality and inequality come back unchanged.
QString mirrored(const QString& op)
{
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    return op;
}

} // namespace

// Gives back the expression itself when it is a column stored as a date, else null. Without a
// columnKind hook storedKind answers Unknown, so no condition is turned into a date range. The
// pointer refers into the expression tree and owns nothing.
const Expr* Printer::dateColumn(const Expr& e, Scope& s)
{
    return isRealColumn(e, s) && storedKind(e, s) == ValueKind::Date ? &e : nullptr;
}

namespace
{

// What dateTerm recognised. A form other than None means that column is set, so callers need to
// test the form only. The formatted flag alone proves nothing, as it is set for other patterns
// too.
struct DateTerm {
    const Expr* column = nullptr;
    DateValue form = DateValue::None;
    bool formatted = false; // Format(c, "yyyy[mm]"): compared with a text of digits
};

} // namespace

// Year(c), Year(c) * 100 + Month(c), Format(c, "yyyy"), Format(c, "yyyymm").
static DateTerm dateTerm(const Expr& e, const std::function<const Expr*(const Expr&)>& column)
{
    DateTerm t;
    if (isCallOf(e, "Year", 1)) {
        t.column = column(*e.args[0]);
        t.form = DateValue::Year;
    } else if (e.kind == ExprKind::Binary && e.op == QLatin1String("+")) {
        // Both orders of the sum and, below, of the product are tried, so Month(c) + 100 * Year(c)
        // is recognised as well.
        for (int i = 0; i < 2; ++i) {
            const Expr& times = *e.args[size_t(i)];
            const Expr& month = *e.args[size_t(1 - i)];
            if (times.kind != ExprKind::Binary || times.op != QLatin1String("*") ||
                !isCallOf(month, "Month", 1))
                continue;
            for (int j = 0; j < 2; ++j) {
                const Expr& year = *times.args[size_t(j)];
                const auto hundred = wholeNumber(*times.args[size_t(1 - j)]);
                if (!hundred || *hundred != 100 || !isCallOf(year, "Year", 1)) continue;
                const Expr* c = column(*year.args[0]);
                // Year and Month must read the same date column. Year(a) * 100 + Month(b) mixes
                // two dates and has no range.
                if (c && column(*month.args[0]) && sameColumn(*c, *month.args[0])) {
                    t.column = c;
                    t.form = DateValue::YearMonth;
                }
            }
        }
    } else if (isCallOf(e, "Format", 2) && e.args[1]->kind == ExprKind::String) {
        const QString& pattern = e.args[1]->text;
        // Set before the pattern is known to be usable; with another pattern the form stays None
        // and the callers stop there.
        t.formatted = true;
        if (pattern == QLatin1String("yyyy")) t.form = DateValue::Year;
        if (pattern == QLatin1String("yyyymm")) t.form = DateValue::YearMonth;
        if (t.form != DateValue::None) t.column = column(*e.args[0]);
    }
    // Keeps form and column in step: a Year() of something that is not a stored date column is no
    // date term.
    if (!t.column) t.form = DateValue::None;
    return t;
}

// Turns a comparison of a date term with a literal into a range on the bare column, which an index
// on that column can serve. An empty result means that no exact range exists, and cond() then
// prints the ordinary comparison through compare().
std::optional<QString> Printer::dateRange(const Expr& l, const QString& op, const Expr& r, Scope& s)
{
    const auto column = [&](const Expr& e) { return dateColumn(e, s); };
    DateTerm t = dateTerm(l, column);
    const Expr* literal = &r;
    QString o = op;
    // The date term may stand on the right. The operands are then exchanged, and the operator must
    // be mirrored with them or the range would point the wrong way.
    if (t.form == DateValue::None) {
        t = dateTerm(r, column);
        literal = &l;
        o = mirrored(op);
    }
    if (t.form == DateValue::None) return std::nullopt;
    std::optional<MonthIndex> k;
    if (t.formatted) {
        // Texts compare as texts: only equality with the exact digits is a range.
        const int digits = t.form == DateValue::Year ? 4 : 6;
        const QString& text = literal->text;
        if (literal->kind != ExprKind::String || o != QLatin1String("=") || text.size() != digits ||
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        k = text.toLongLong();
    } else {
        k = wholeNumber(*literal);
    }
    if (!k) return std::nullopt;
    // The range [from, to) holds the months whose value is exactly k. Year = 2024 gives 24288 and
    // 24300, that is '2024-01-01' up to '2025-01-01'.
    const MonthIndex from = firstMonthAtLeast(t.form, *k);
    const MonthIndex to = firstMonthAtLeast(t.form, *k + 1);
    const QString c = value(*t.column, s);
    const auto ok = [](MonthIndex m) { return m >= kFirstMonth && m <= kLastMonth; };
    if (o == QLatin1String("=")) {
        // Year * 100 + Month never equals a number whose last two digits are no month.
        if (!ok(from) || !ok(to) || to != from + (t.form == DateValue::Year ? 12 : 1))
            return std::nullopt;
        return Paren(c + QStringLiteral(" >= ") + monthStart(from) + QStringLiteral(" AND ") + c +
                     QStringLiteral(" < ") + monthStart(to));
    }
    // One bound is enough for an inequality. >= starts at from and > starts at to, while < ends
    // before from and <= ends before to. Year(c) > 2023 becomes c >= '2024-01-01', and Year(c) <=
    // 2023 becomes c < '2024-01-01'.
    const bool atLeast = o == QLatin1String(">=") || o == QLatin1String(">");
    const MonthIndex bound = o == QLatin1String(">=") || o == QLatin1String("<") ? from : to;
    // Only <> reaches this exit. It would need two separate ranges and is left to compare().
    if (!atLeast && o != QLatin1String("<") && o != QLatin1String("<=")) return std::nullopt;
    if (!ok(bound)) return std::nullopt;
    return Paren(c + (atLeast ? QStringLiteral(" >= ") : QStringLiteral(" < ")) +
                 monthStart(bound));
}

// Year(c) [Not] Between a And b, the bounds whole numbers in either order.
std::optional<QString> Printer::dateRangeBetween(const Expr& e, Scope& s)
{
    const DateTerm t = dateTerm(*e.args[0], [&](const Expr& x) { return dateColumn(x, s); });
    // Formatted terms compare as texts, so numeric bounds do not describe them.
    if (t.form == DateValue::None || t.formatted) return std::nullopt;
    const auto a = wholeNumber(*e.args[1]), b = wholeNumber(*e.args[2]);
    if (!a || !b) return std::nullopt;
    // Between 2025 And 2023 gives '2023-01-01' up to '2026-01-01': the smaller bound opens the
    // range, and the month after the larger one closes it.
    const MonthIndex from = firstMonthAtLeast(t.form, std::min(*a, *b));
    const MonthIndex to = firstMonthAtLeast(t.form, std::max(*a, *b) + 1);
    if (from < kFirstMonth || to > kLastMonth) return std::nullopt;
    const QString c = value(*t.column, s);
    const QString range =
        Paren(c + QStringLiteral(" >= ") + monthStart(from) + QStringLiteral(" AND ") + c +
              QStringLiteral(" < ") + monthStart(to));
    // The negation wraps the whole range rather than turning its operators round. A Null date
    // makes the range Null, and NOT leaves it Null.
    return e.negated ? QStringLiteral("(NOT ") + range + u')' : range;
}

// A chain of AND: Year(c) = y and Month(c) = m, both in it, are one month.
QString Printer::conjunction(const Expr& e, Scope& s)
{
    // Nested ANDs are laid flat, so a Year test and a Month test find each other even with other
    // conditions between them. The pointers refer to nodes of e, which outlives this call.
    std::vector<const Expr*> terms;
    const std::function<void(const Expr&)> flatten = [&](const Expr& x) {
        if (x.kind == ExprKind::Binary && x.op == QLatin1String("AND")) {
            flatten(*x.args[0]);
            flatten(*x.args[1]);
        } else {
            terms.push_back(&x);
        }
    };
    flatten(e);
    // The column and number of a term "F(c) = n" or "n = F(c)".
    const auto equalsNumber = [&](const Expr& x, const char* fn, const Expr*& column,
                                  MonthIndex& n) {
        // Tries both sides of the equality. The column argument is written during the test, so it
        // means something only when the answer is true.
        if (x.kind != ExprKind::Binary || x.op != QLatin1String("=")) return false;
        for (int i = 0; i < 2; ++i) {
            const Expr& call = *x.args[size_t(i)];
            const auto k = wholeNumber(*x.args[size_t(1 - i)]);
            if (k && isCallOf(call, fn, 1) && (column = dateColumn(*call.args[0], s))) {
                n = *k;
                return true;
            }
        }
        return false;
    };
    // Pair each Year term with a Month term of the same column; the month
    // stands where the first of the two stood.
    std::vector<QString> printed(terms.size());
    // Marks terms that belong to a pair. A used term with an empty printed text is the later half
    // of its pair and produces no output.
    std::vector<bool> used(terms.size(), false);
    for (size_t i = 0; i < terms.size(); ++i) {
        const Expr* yc = nullptr;
        MonthIndex year = 0;
        // Outside 100 to 9999 there is no four-digit month text, so such a term is left to be
        // printed by itself.
        if (!equalsNumber(*terms[i], "Year", yc, year) || year < 100 || year > 9999) continue;
        for (size_t j = 0; j < terms.size(); ++j) {
            const Expr* mc = nullptr;
            MonthIndex month = 0;
            // A Month term can join one pair only; a second Year test on the same column finds it
            // taken and stays a condition of its own.
            if (j == i || used[j] || !equalsNumber(*terms[j], "Month", mc, month) || month < 1 ||
                month > 12 || !sameColumn(*yc, *mc))
                continue;
            const MonthIndex from = year * 12 + month - 1;
            // The range needs the start of the following month, which December 9999 does not have.
            if (from + 1 > kLastMonth) continue;
            const QString c = value(*yc, s);
            // Year(d) = 2024 And x = 1 And Month(d) = 3 prints d >= '2024-03-01' AND d <
            // '2024-04-01' AND x = 1. No parentheses are needed, as the text is joined with AND
            // anyway.
            printed[std::min(i, j)] = c + QStringLiteral(" >= ") + monthStart(from) +
                                      QStringLiteral(" AND ") + c + QStringLiteral(" < ") +
                                      monthStart(from + 1);
            used[i] = used[j] = true;
            break;
        }
    }
    QStringList out;
    for (size_t i = 0; i < terms.size(); ++i) {
        // The flattened terms are no longer ANDs, so cond() does not come back here with the same
        // node. A lone Year test can still become a range there.
        if (!used[i])
            out << cond(*terms[i], s);
        else if (!printed[i].isEmpty())
            out << printed[i];
    }
    return Paren(out.join(QStringLiteral(" AND ")));
}

// ---- expressions -----------------------------------------------------------

QString Printer::parameter(const QString& name)
{
    // Numbers parameters by first appearance, starting at 1, and gives a repeated name its old
    // number. The place in m_params is the number in the SQL, so the list must keep its order
    // until the values are bound.
    int i = 0;
    for (; i < m_params.size(); ++i)
        if (Same(m_params[i], name)) break;
    if (i == m_params.size()) m_params << name;
    return u'?' + QString::number(i + 1);
}

// True only when the column lists prove that no source in this scope or an outer one has the name.
// Any doubt, such as a source without a column list, gives false, because a real column taken for
// a parameter would change the query. With no sources at all the answer is also false.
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

// Finds the select item whose alias a bare name means. Qualified names and explicit parameters
// cannot be aliases. The result belongs to the select list.
const Expr* Printer::aliasTarget(const Expr& e, const Scope& s) const
{
    if (e.kind != ExprKind::Column || e.parts.size() != 1 || e.parameter || !s.items)
        return nullptr;
    for (int i = 0; i < int(s.items->size()); ++i) {
        const SelectItem& item = (*s.items)[size_t(i)];
        // An item cannot refer to itself: in Total + 1 AS Total the inner name must mean something
        // else, such as a column.
        if (i == s.currentItem || item.star || !Same(item.alias, e.parts.front())) continue;
        // Aliases now being expanded are skipped. Were A defined by B and B by A, the expansion
        // would otherwise not end.
        if (m_inlining.contains(item.alias.toUpper())) continue;
        return item.expr.get();
    }
    return nullptr;
}

// A bare name is a parameter if it is marked or declared as one, if it stands in a row of values,
// or if unknownName finds no home for it. m_declared is searched in upper case, so its entries
// must be stored that way.
bool Printer::isParameter(const Expr& e, const Scope& s) const
{
    if (e.kind != ExprKind::Column || e.parts.size() != 1) return false;
    const QString& name = e.parts.front();
    return e.parameter || m_valuesRow || m_declared.contains(name.toUpper()) ||
           unknownName(name, s);
}

// What remains when a column node is neither an alias nor a parameter. It does not prove that a
// source has such a column.
bool Printer::isRealColumn(const Expr& e, const Scope& s) const
{
    return e.kind == ExprKind::Column && !aliasTarget(e, s) && !isParameter(e, s);
}

// The kind the schema gives a column, searched from the innermost scope outward. The columns of a
// sub-query have no stored kind and count as Unknown.
ValueKind Printer::storedKind(const Expr& e, const Scope& s) const
{
    if (!m_hooks.columnKind || !isRealColumn(e, s)) return ValueKind::Unknown;
    const QString& name = e.parts.last();
    for (const Scope* sc = &s; sc; sc = sc->parent) {
        for (const Source& src : sc->sources) {
            if (e.parts.size() > 1) {
                // The part just before the column name is the qualifier; earlier parts are
                // ignored. It may be the source's label or its own name.
                const QString& q = e.parts[e.parts.size() - 2];
                if (Same(src.label(), q) || Same(src.name, q))
                    return src.table ? m_hooks.columnKind(src.name, name) : ValueKind::Unknown;
            } else if (!src.columns) {
                return ValueKind::Unknown; // a source that may hold it, of unknown kind
            } else if (src.columns->contains(name, Qt::CaseInsensitive)) {
                return src.table ? m_hooks.columnKind(src.name, name) : ValueKind::Unknown;
            }
        }
    }
    return ValueKind::Unknown;
}

// Adds the schema's knowledge to what the expression itself shows. Arithmetic and LIKE use this.
// Comparisons, BETWEEN and IN ask kindOf alone, where a plain column is Unknown, so they put no
// CAST around a stored column.
ValueKind Printer::knownKind(const Expr& e, Scope& s)
{
    const ValueKind k = kindOf(e, s);
    return k == ValueKind::Unknown ? storedKind(e, s) : k;
}

// True when SQLite already compares this value without regard to case, or
// case cannot matter: a column of a stored table (declared NOCASE), a number,
// a date. Columns of sub-queries carry no collation.
bool Printer::caseless(const Expr& e, Scope& s)
{
    if (IsKnownScalar(kindOf(e, s))) return true;
    // Neither a number nor a date, nor a column: a parameter or a computed text, which carries no
    // collation of its own.
    if (!isRealColumn(e, s)) return false;
    const QString& name = e.parts.last();
    for (const Scope* sc = &s; sc; sc = sc->parent) {
        if (e.parts.size() > 1) {
            const QString& q = e.parts[e.parts.size() - 2];
            for (const Source& src : sc->sources)
                if (Same(src.label(), q) || Same(src.name, q)) return src.table;
            continue;
        }
        // An unqualified name is decided scope by scope. A stored table that lists it settles the
        // matter at once; a sub-query that lists it, or whose columns are unknown, only counts if
        // no such table is found in the same scope.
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

// The order of the tests sets the precedence of a bare name: parameter, alias, bracketed
// table.column, unknown name, then plain identifier.
QString Printer::column(const Expr& e, Scope& s)
{
    if (e.parts.size() == 1) {
        const QString& name = e.parts.front();
        if (e.parameter || m_valuesRow || m_declared.contains(name.toUpper()))
            return parameter(name);
        if (const Expr* target = aliasTarget(e, s)) {
            // A later item naming an earlier alias: Jet means the aliased expression.
            const QString key = name.toUpper();
            // The alias is blocked while its own expression is printed, which ends circular
            // definitions. The entry must be removed afterwards, or later uses of the alias would
            // not be expanded.
            m_inlining.insert(key);
            // Names inside the aliased expression are looked up as if from that item's own place,
            // so currentItem moves there and is restored afterwards. With a + b AS x, the item x *
            // 2 prints (a + b) * 2; the parentheses keep the sum together.
            const int saved = s.currentItem;
            for (int i = 0; i < int(s.items->size()); ++i)
                if (Same((*s.items)[size_t(i)].alias, name)) s.currentItem = i;
            const QString out = Paren(value(*target, s));
            s.currentItem = saved;
            m_inlining.remove(key);
            return out;
        }
        const int dot = int(name.indexOf(u'.'));
        // Must come before the unknownName test: no column list contains the dotted text, so [T.D]
        // would otherwise be bound as a parameter. If no source matches the first part, the name
        // goes on as a whole.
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

// Works out the kind from the expression alone. Unknown is a valid answer and leads the printer to
// forms that decide at run time, such as jet_add, or to no CAST at all.
ValueKind Printer::kindOf(const Expr& e, Scope& s)
{
    using K = ValueKind;
    if (IsTest(e.kind)) return K::Predicate;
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
        // The same guard as in column(): an alias that leads back to itself ends as Unknown
        // instead of recursing without end.
        m_inlining.insert(key);
        const K k = kindOf(*target, s);
        m_inlining.remove(key);
        return k;
    }
    // Not of a test is a test again, while Not of a number flips its bits and stays a number.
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
        // Two texts are joined, a date with anything gives a date, and a number with a text or an
        // unknown gives a number. Two unknowns, or a text and an unknown, stay open.
        if (op == QLatin1String("+")) {
            if (a == K::Text && b == K::Text) return K::Text;
            if (a == K::Date || b == K::Date) return K::Date;
            if (a == K::Number || b == K::Number) return K::Number;
            return K::Unknown;
        }
        // Date minus date is a number of days; with one date only, the result is a date again.
        if (op == QLatin1String("-")) {
            if (a == K::Date && b == K::Date) return K::Number;
            if (a == K::Date || b == K::Date) return K::Date;
        }
        return K::Number;
    }
    case ExprKind::Call: {
        const JetFunction* f = FindJetFunction(e.text);
        if (!f) return K::Unknown;
        const QString name = QString::fromLatin1(f->jetName);
        if (name == QLatin1String("IIf") && e.args.size() == 3) {
            const K a = kindOf(*e.args[1], s), b = kindOf(*e.args[2], s);
            // Tests used as branches are printed by value() as -1 or 0, so their kind here is
            // Number. Passing Predicate on would send the call from value() to cond() and straight
            // back again. Branches of different kinds give Unknown.
            return a == b ? (a == K::Predicate ? K::Number : a) : K::Unknown;
        }
        if (name == QLatin1String("Nz") && !e.args.empty()) {
            const K a = kindOf(*e.args[0], s);
            return a == K::Predicate ? K::Number : a;
        }
        // A function registered without a kind of its own takes that of its first argument.
        if (f->result == K::Unknown && !e.args.empty()) {
            const K a = kindOf(*e.args[0], s);
            return a == K::Predicate ? K::Number : a;
        }
        // A function registered with the kind Predicate needs its own case in cond(), as IsNull
        // has; without one, value() and cond() would call each other for ever.
        return f->result;
    }
    case ExprKind::Subquery:
        return K::Unknown;
    default:
        break;
    }
    return K::Unknown;
}

// The labels of the stored tables whose columns an expression reads; false
// when that cannot be told (an aggregate, a column of unknown origin).
bool Printer::sourcesOf(const Expr& e, const Scope& s, QStringList& labels) const
{
    switch (e.kind) {
    case ExprKind::Column: {
        // Neither adds a label: a parameter reads no table, and an aliased item is examined when
        // its own turn in the select list comes.
        if (aliasTarget(e, s) || isParameter(e, s)) return true;
        const Source* found = nullptr;
        for (const Source& src : s.sources) {
            const bool match =
                e.parts.size() > 1
                    ? Same(src.label(), e.parts[e.parts.size() - 2]) ||
                          Same(src.name, e.parts[e.parts.size() - 2])
                    : src.columns && src.columns->contains(e.parts.last(), Qt::CaseInsensitive);
            if (match) {
                // Two sources match, so the record the value comes from cannot be named.
                if (found) return false;
                found = &src;
            }
        }
        // Only stored tables have the rowid that the grouping relies on.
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
    // An empty result means that no grouping is to be added. A query with its own GROUP BY already
    // decides its rows.
    if (!c.groupBy.empty()) return {};
    QStringList labels;
    for (const auto& item : c.items) {
        if (item.star) {
            // A bare star reads every source, so there is nothing to reduce.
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
    // With customers joined to orders and only customer columns selected, there is one label for
    // two sources, and the result is the customers' rowid. Two customers of the same name remain
    // two rows, since the record and not the value is grouped.
    if (labels.isEmpty() || labels.size() >= int(s.sources.size())) return {};
    QStringList groups;
    for (const QString& l : labels)
        groups << Ident(l) + QStringLiteral(".rowid");
    return groups.join(QStringLiteral(", "));
}

// Flattens a & b & c, left to right, into the arguments of a single jet_concat call instead of
// nesting one call per operator.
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
    // Looks the node up by its address, not by its text, so only that very expression is replaced
    // by its group column. This must come first, before any part of it is printed.
    if (m_groupColumns)
        if (const auto it = m_groupColumns->constFind(&e); it != m_groupColumns->constEnd())
            return *it;
    switch (e.kind) {
    case ExprKind::Null:
        return QStringLiteral("NULL");
    case ExprKind::Number:
        return e.text;
    case ExprKind::String:
    case ExprKind::Date:
        return JetQuote(e.text);
    case ExprKind::Boolean:
        return QString::number(e.number);
    case ExprKind::Column:
        return column(e, s);
    // The current scope becomes the parent, so that the sub-query can refer to columns of the
    // outer query.
    case ExprKind::Subquery:
        return Paren(query(*e.query, &s, false).sql);
    case ExprKind::Call:
        // SQLite's tests give 1 or 0 and Jet's True is -1, hence the minus sign. A Null result
        // stays Null.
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
        // Stored kinds count here: d + 1 on a date column becomes jet_add(d, 1), because dates are
        // texts and a plain + would read only their leading digits.
        const ValueKind ka = knownKind(l, s), kb = knownKind(r, s);
        const auto fn = [&](const char* name) {
            return QLatin1String(name) + u'(' + a + QStringLiteral(", ") + b + u')';
        };
        if (op == QLatin1String("+")) {
            if (ka == ValueKind::Text && kb == ValueKind::Text)
                return Paren(a + QStringLiteral(" || ") + b);
            // One known number is enough for SQL's own +, provided that neither side is a date. If
            // nothing is certain, jet_add decides by the actual values.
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
        // SQLite divides two integers as integers, so 1 / 2 would give 0; the cast gives 0.5.
        if (op == QLatin1String("/")) // always a real division
            return QStringLiteral("(CAST(") + a + QStringLiteral(" AS REAL) / ") + b + u')';
        if (op == QLatin1String("\\")) return fn("jet_idiv");
        if (op == QLatin1String("MOD")) return fn("jet_mod");
        if (op == QLatin1String("^")) return fn("jet_pow");
        return Paren(a + u' ' + op + u' ' + b);
    }
    default:
        return QStringLiteral("(-") + cond(e, s) + u')'; // a test: -1 or 0
    }
}

// Prints an expression as an SQL truth value, where value() prints the -1 or 0 that Jet would
// store. The two call each other: value() sends tests here, and whatever is no test goes back
// there.
QString Printer::cond(const Expr& e, Scope& s)
{
    switch (e.kind) {
    case ExprKind::Binary: {
        const QString& op = e.op;
        if (op == QLatin1String("AND")) return conjunction(e, s);
        if (op == QLatin1String("OR")) {
            const QString a = cond(*e.args[0], s);
            return Paren(a + u' ' + op + u' ' + cond(*e.args[1], s));
        }
        // This list and AND and OR above must match the operators that kindOf calls Predicate. An
        // operator present there but missing here would be passed between value() and cond()
        // without end.
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            if (auto range = dateRange(*e.args[0], op, *e.args[1], s)) return *range;
            return compare(*e.args[0], op, *e.args[1], s);
        }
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
        if (e.kind == ExprKind::Between)
            if (auto range = dateRangeBetween(e, s)) return *range;
        const Expr& x = *e.args[0];
        const ValueKind kx = kindOf(x, s);
        // One operand that already ignores case is enough to leave the left side alone; otherwise
        // withNoCase makes the comparison do so.
        bool anyNumber = false, anyCaseless = caseless(x, s);
        for (size_t i = 1; i < e.args.size(); ++i) {
            anyNumber = anyNumber || kindOf(*e.args[i], s) == ValueKind::Number;
            anyCaseless = anyCaseless || caseless(*e.args[i], s);
        }
        QString lhs = value(x, s);
        // A text tested against numbers is compared as a number. The reverse case, a number tested
        // against texts, is handled by casting each such text in the loop below.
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
        if (e.kind == ExprKind::Between) {
            // Jet takes the bounds in either order. Two plain BETWEENs keep
            // what SQLite does with one: the column's affinity and collation
            // apply to the bounds, a Null bound gives Null, and the index on
            // x serves both.
            const auto between = [&](const QString& lo, const QString& hi) {
                return lhs + QStringLiteral(" BETWEEN ") + lo + QStringLiteral(" AND ") + hi;
            };
            // Two date literals: the earlier one is the low bound, and one
            // BETWEEN says the same (the other order holds only where both
            // bounds are one date).
            const Expr& lo = *e.args[1];
            const Expr& hi = *e.args[2];
            if (lo.kind == ExprKind::Date && hi.kind == ExprKind::Date) {
                // Date literals are ISO texts, so comparing them as strings finds the earlier one:
                // #2024-06-01# And #2024-05-01# is printed with May first.
                const bool swap = hi.text < lo.text;
                const QString one = Paren(between(rest[swap ? 1 : 0], rest[swap ? 0 : 1]));
                return e.negated ? QStringLiteral("(NOT ") + one + u')' : one;
            }
            // For x Between 5 And 1 the first half is empty and the second finds 1 to 5. A
            // negation must enclose both halves, since NOT BETWEEN in each would hold for almost
            // every value.
            const QString either = Paren(between(rest[0], rest[1]) + QStringLiteral(" OR ") +
                                         between(rest[1], rest[0]));
            return e.negated ? QStringLiteral("(NOT ") + either + u')' : either;
        }
        return Paren(lhs + no + QStringLiteral(" IN (") + rest.join(QStringLiteral(", ")) + u')');
    }
    case ExprKind::Call: {
        const JetFunction* f = FindJetFunction(e.text);
        if (f && QLatin1String(f->jetName) == QLatin1String("IsNull")) {
            // The argument count is checked here because this path does not go through call(),
            // which checks it for the others.
            if (e.args.size() != 1) ThrowWrongArguments(e.source);
            return Paren(value(*e.args[0], s) + QStringLiteral(" IS NULL"));
        }
        return value(e, s);
    }
    default:
        return value(e, s);
    }
}

// Prints an ordinary comparison. A computed text against a number gets a cast on the text side: a
// & b = 5 becomes CAST(jet_concat(a, b) AS NUMERIC) = 5.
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
    // SQLite's LIKE sees a number or a date in its stored form, not as Jet writes it.
    const ValueKind k = knownKind(*e.args[0], s);
    // An unknown kind is treated as text. Known numbers and dates go to jet_like even with a
    // simple pattern.
    const bool text = k == ValueKind::Text || k == ValueKind::Unknown;
    if (p.kind == ExprKind::String) {
        // A lone star matches anything but Null. With Not, the pattern goes on and becomes NOT
        // LIKE '%'.
        if (p.text == QLatin1String("*") && !e.negated)
            return Paren(x + QStringLiteral(" IS NOT NULL"));
        if (const auto simple = text ? SimpleLikePattern(p.text) : std::nullopt) {
            QString out = x +
                          (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                          JetQuote(simple->first);
            // SQLite's LIKE has no escape character unless one is named.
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
    // The star of Count(*) counts as one argument, so it passes the same limits as a written one.
    const int n = int(e.args.size()) + (e.star ? 1 : 0);
    const QString name = QString::fromLatin1(f->jetName);
    if (n < f->minArgs || n > f->maxArgs || (e.star && name != QLatin1String("Count")))
        ThrowWrongArguments(e.source);

    if (name == QLatin1String("IIf")) {
        // Only the chosen branch is evaluated: no error from the other one.
        const Expr& c = *e.args[0];
        // A test can stand in WHEN directly. Any other value goes through jet_true, which decides
        // whether it counts as true.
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
        // Switched off while the argument is printed, so that an aggregate inside it, for instance
        // in a sub-query, is not given the condition as well. It is restored below for the next
        // aggregate of the same value.
        m_pivotWrap = false;
        if (e.star) {
            // A CASE without ELSE gives Null for rows of other pivot values, and aggregates skip
            // Null. Count(*) therefore counts a 1 for each matching row.
            args << (wrap ? QStringLiteral("CASE WHEN ") + Crosstab::kCondition +
                                QStringLiteral(" THEN 1 END")
                          : QStringLiteral("*"));
        } else {
            const QString a = value(*e.args[0], s);
            args << (wrap ? QStringLiteral("CASE WHEN ") + Crosstab::kCondition +
                                QStringLiteral(" THEN ") + a + QStringLiteral(" END")
                          : a);
        }
        m_pivotWrap = wrap;
        // Without an SQL name the registered one serves in capitals: Sum becomes SUM.
        const QString sqlName = f->sqlName ? QString::fromLatin1(f->sqlName) : name.toUpper();
        return sqlName + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    for (const auto& a : e.args)
        args << value(*a, s);
    // There is no fallback name here, so a registered function that is neither an aggregate nor
    // printed specially above must have an sqlName.
    return QString::fromLatin1(f->sqlName) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

} // namespace kalvor::jetsql::detail
