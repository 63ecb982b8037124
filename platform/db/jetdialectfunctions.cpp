// The jet_* SQL functions on the Basic runtime: each argument is read as the
// layer stores values (sqlvalue.h: ISO text is a date, Yes/No is -1/0), the
// runtime computes, and the result is stored back the same way. A runtime
// error fails the statement with the runtime's text.
//
// Text comparisons inside functions (InStr, Replace, StrComp) ignore letter
// case unless the call asks for a binary compare, as every comparison of a
// Jet database does.
#include "platform/db/jetdialect.h"

#include "platform/db/sqlvalue.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/sys/codepage.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace kalvor::db
{
namespace
{

// The size of callScalar's local array, not a limit on arguments. The highest fixed index read
// below is a[5], in replace, which just fits.
constexpr int kMaxArgs = 6;
using Args = const Variant*;

int intArg(const Variant& v)
{
    return CLng(v);
}

// The optional compare argument sits at index at. Only a given 0 means binary; a missing argument
// or another number compares as text. InStr(1, s, t, 0) has n = 4 and at = 3, so it is binary.
// Testing n first keeps the read inside the array.
CompareMethod compareArg(Args a, int n, int at)
{
    return n > at && CLng(a[at]) == 0 ? CompareMethod::Binary : CompareMethod::Text;
}

// Tests the argument count only, not Null. That is enough for its callers, since their table rows
// answer Null before the function runs; jet_format takes Nulls and so does its own tests.
int optionalInt(Args a, int n, int at, int fallback)
{
    return n > at ? intArg(a[at]) : fallback;
}

// ---- operators ----------------------------------------------------------------

Variant concat(Args a, int n)
{
    // Joins from left to right and needs at least one argument. The table row lets Nulls through,
    // so VarCat decides what a Null part does to the result.
    Variant r = a[0];
    for (int i = 1; i < n; ++i)
        r = VarCat(r, a[i]);
    return r;
}

// \ and Mod by a divisor that rounds to 0 give Null, not a failed statement.
template <Variant (*Op)(const Variant&, const Variant&)> Variant wholeDivision(Args a, int)
{
    try {
        return Op(a[0], a[1]);
    } catch (const VbError& e) {
        // Only the zero divisor becomes Null; other errors travel on to callScalar, which fails
        // the statement with their text.
        if (e.number() == vberr::DivisionByZero) return Variant::Null();
        throw;
    }
}

Variant pow(Args a, int)
{
    // The result goes back as a Double whatever type VarPow picks; a Null is passed on before the
    // conversion.
    const Variant r = VarPow(a[0], a[1]);
    return r.isNull() ? r : Variant(CDbl(r));
}

// Jet's LIKE: * any run, ? one character, # one digit, [list] [a-z] [!list].
// Letter case is ignored in every alphabet.
struct LikePattern {
    // AnyRun is the one kind that can take zero or several characters. The others take exactly
    // one, which is what lets matchOne judge them singly.
    enum Kind { Literal, AnyRun, AnyOne, Digit, Set };
    struct Item {
        Kind kind = Literal;
        char32_t ch = 0; // Literal, folded
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges; // Set, folded
    };
    std::vector<Item> items;
};

// Folds one code point to one code point, so a pattern character always stands against a single
// text character and the positions in matchLike stay in step.
char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

LikePattern compileLike(const QString& pattern)
{
    LikePattern p;
    // Whole code points rather than UTF-16 units: a character outside the basic plane counts as
    // one for ? and for sets. The text is converted the same way in like.
    const QList<uint> cs = pattern.toUcs4();
    for (qsizetype i = 0; i < cs.size(); ++i) {
        const char32_t c = cs[i];
        LikePattern::Item item;
        item.kind = LikePattern::Literal;
        if (c == U'*') {
            item.kind = LikePattern::AnyRun;
        } else if (c == U'?') {
            item.kind = LikePattern::AnyOne;
        } else if (c == U'#') {
            item.kind = LikePattern::Digit;
        } else if (c == U'[') {
            qsizetype j = i + 1;
            item.kind = LikePattern::Set;
            if (j < cs.size() && cs[j] == U'!') {
                item.negated = true;
                ++j;
            }
            const qsizetype start = j;
            // A ] directly after [ or [! is a member of the set, not its end, so "[]]" finds "]".
            // It also means that "[]" alone has no closing bracket and raises the error below.
            while (j < cs.size() && (cs[j] != U']' || j == start))
                ++j;
            if (j >= cs.size()) RaiseVbError(vberr::InvalidProcedureCall); // no closing ]
            for (qsizetype k = start; k < j; ++k) {
                // A hyphen makes a range only with a character on both sides inside the brackets.
                // In "[a-]" the test k + 2 < j fails, so a and - are taken as two single members.
                if (k + 2 < j && cs[k + 1] == U'-') {
                    item.ranges.push_back({fold(cs[k]), fold(cs[k + 2])});
                    // The range is kept as written beside its folded form, because folding can
                    // turn it round. "[Z-a]" folds to z..a, which holds nothing, while the raw
                    // Z..a still finds "_".
                    item.ranges.push_back({cs[k], cs[k + 2]});
                    k += 2;
                } else {
                    item.ranges.push_back({fold(cs[k]), fold(cs[k])});
                }
            }
            // Leaves i on the closing bracket; the loop's own step then moves past it.
            i = j;
        } else {
            item.ch = fold(c);
        }
        p.items.push_back(std::move(item));
    }
    return p;
}

bool matchOne(const LikePattern::Item& item, char32_t c)
{
    switch (item.kind) {
    case LikePattern::AnyOne:
        return true;
    case LikePattern::Digit:
        return c >= U'0' && c <= U'9';
    case LikePattern::Literal:
        return fold(c) == item.ch;
    case LikePattern::Set: {
        const char32_t f = fold(c);
        bool in = false;
        // The character is tried both folded and as it came, against folded and raw ranges alike.
        // For "[A-Z]" a "q" is found through the folded range a..z. Negation is applied once,
        // after all ranges have been tried.
        for (const auto& [lo, hi] : item.ranges)
            in = in || (f >= lo && f <= hi) || (c >= lo && c <= hi);
        return in != item.negated;
    }
    // matchLike takes a run before it calls here, so this case merely completes the switch and
    // answers no match.
    case LikePattern::AnyRun:
        break;
    }
    return false;
}

// Greedy match with backtracking to the last * only: linear in practice.
bool matchLike(const LikePattern& p, const QList<uint>& s)
{
    size_t pi = 0, si = 0;
    // starP is the last * seen and starS the text position where its run currently ends; SIZE_MAX
    // means no * yet, so a mismatch is final.
    size_t starP = SIZE_MAX, starS = 0;
    const size_t np = p.items.size(), ns = size_t(s.size());
    while (si < ns) {
        // The * test must come before matchOne. A run first takes nothing and grows only when what
        // follows fails to match.
        if (pi < np && p.items[pi].kind == LikePattern::AnyRun) {
            starP = pi++;
            starS = si;
        } else if (pi < np && matchOne(p.items[pi], s[qsizetype(si)])) {
            ++pi;
            ++si;
        } else if (starP != SIZE_MAX) {
            // Lets the last * swallow one more character and retries what follows it. For "*ab" on
            // "aab", b fails at the second a, the run grows to "a", and "ab" then matches. Earlier
            // runs need no second try: they took as little as possible, which leaves the later
            // parts the most text.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up; what remains of the pattern may only be runs, which match nothing. So
    // "a*" finds "a", but "a?" does not.
    while (pi < np && p.items[pi].kind == LikePattern::AnyRun)
        ++pi;
    return pi == np;
}

// ---- dates -----------------------------------------------------------------------

Variant dateSerial(Args a, int)
{
    return Variant(DateSerial(intArg(a[0]), intArg(a[1]), intArg(a[2])));
}

Variant timeSerial(Args a, int)
{
    return Variant(TimeSerial(intArg(a[0]), intArg(a[1]), intArg(a[2])));
}

Variant dateValue(Args a, int)
{
    // Cuts toward zero, not down: in a date serial the fraction counts time forward from the day
    // even when the day is negative. -1.25 is day -1 at 06:00, and trunc gives -1 where floor
    // would give the day before.
    return Variant(VbDate{std::trunc(CDate(a[0]).serial)});
}

Variant timeNow(Args, int)
{
    // The clock is read once and its whole days taken off: a serial of 45000.75 leaves 0.75, which
    // is 18:00.
    const double serial = Now().serial;
    return Variant(VbDate{serial - std::floor(serial)});
}

// ---- numbers ---------------------------------------------------------------------

Variant absolute(Args a, int)
{
    // Only text is turned into a Double first. A number that is not negative goes back as it is,
    // with its own type.
    const Variant v = a[0].type() == VarType::String ? Variant(CDbl(a[0])) : a[0];
    return CDbl(v) < 0 ? VarNeg(v) : v;
}

Variant sign(Args a, int)
{
    const double x = CDbl(a[0]);
    return Variant(std::int16_t(x > 0 ? 1 : x < 0 ? -1 : 0));
}

Variant squareRoot(Args a, int)
{
    const double x = CDbl(a[0]);
    // std::sqrt would quietly give NaN for a negative number; the error fails the statement
    // instead.
    if (x < 0) RaiseVbError(vberr::InvalidProcedureCall);
    return Variant(std::sqrt(x));
}

// Turns a value into a condition that is True or False, never Null; its table row lets Nulls
// through for that reason. Text counts as true when it is "True" or "Yes" in any letter case, or a
// number other than 0: " yes " and "2" are true, "0" and "abc" are false. A value that cannot be
// converted is false rather than an error.
Variant truth(Args a, int)
{
    const Variant& v = a[0];
    if (v.isNull()) return Variant(false);
    if (v.type() == VarType::String) {
        const QString t = v.stringValue().trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0 ||
            t.compare(u"Yes", Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (!IsNumeric(v)) return Variant(false);
    }
    try {
        return Variant(CDbl(v) != 0);
    } catch (const VbError&) {
        return Variant(false);
    }
}

// ---- texts -----------------------------------------------------------------------

Variant instr(Args a, int n)
{
    // With two arguments there is no start position. From three on the start comes first and
    // shifts both texts by one, and the compare argument can only be the fourth.
    if (n == 2) return InStr(a[0], a[1], CompareMethod::Text);
    return InStr(intArg(a[0]), a[1], a[2], compareArg(a, n, 3));
}

Variant replace(Args a, int n)
{
    // Without the optional arguments the search starts at character 1, and a count of -1 sets no
    // limit on the replacements.
    return Variant(Replace(a[0], CStr(a[1]), CStr(a[2]), optionalInt(a, n, 3, 1),
                           optionalInt(a, n, 4, -1), compareArg(a, n, 5)));
}

Variant chr(Args a, int)
{
    const int code = intArg(a[0]);
    // The code is one byte of the ANSI code page, not a Unicode value, hence the limit of 255.
    if (code < 0 || code > 255) RaiseVbError(vberr::InvalidProcedureCall);
    return Variant(
        QString(QChar(sys::DecodeByte(static_cast<unsigned char>(code), sys::AnsiCodePage))));
}

Variant asc(Args a, int)
{
    const QString s = CStr(a[0]);
    if (s.isEmpty()) RaiseVbError(vberr::InvalidProcedureCall);
    // Looks at the first UTF-16 unit only. A character the code page lacks comes back negative and
    // is answered as 63, the code of "?".
    const int code = sys::EncodeChar(s[0].unicode(), sys::AnsiCodePage);
    return Variant(std::int16_t(code < 0 ? '?' : code));
}

// ---- without a Variant --------------------------------------------------------------
//
// Queries call these per row. Where the arguments are of the common kinds (a
// stored date, whole numbers) they answer straight from SQLite's values, with
// what the Basic runtime would answer; anything else takes the general path.

// A stored date's year, month and day: the texts the general path reads as a
// date (sqlvalue.cpp), years of four digits.
bool storedDate(sqlite3_value* v, int& y, int& m, int& d)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const int n = sqlite3_value_bytes(v);
    // 10 bytes are a plain day such as 2024-03-05, 19 a day with its time to the second. Another
    // length is left to the general path.
    if (n != 10 && n != 19) return false;
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // A plain day needs no serial; a time is checked as the general path reads it.
    if (n == 19 && !IsoToDate(p, n)) return false;
    return IsoDay(p, n, y, m, d) && y >= 1000;
}

// Part picks from year, month and day as 0, 1 and 2. A Null or any other value that is no stored
// date returns false before a result is set, so callScalar can still answer.
template <int Part> bool fastDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    int ymd[3];
    if (!storedDate(argv[0], ymd[0], ymd[1], ymd[2])) return false;
    sqlite3_result_int(ctx, ymd[Part]);
    return true;
}

// A QChar as UTF-8 into out; the bytes written.
int putChar(char* out, QChar c)
{
    // Used for the regional separators, which need not be ASCII: a no-break space, U+00A0, becomes
    // the two bytes C2 A0. A caller must leave room for three bytes.
    const char16_t u = c.unicode();
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

// |d| to 15 significant digits as the runtime writes them (ToDecimal: the
// exact value rounded, halves up) and the place of the point.
bool fifteenDigits(double d, char* digits, int& point)
{
    // The shortest digits that read back as d, when there are at most 15 of
    // them, are the 15-digit rounding (15 digits are coarser than a Double).
    char e[64];
    const auto shortest = std::to_chars(e, e + sizeof e, d, std::chars_format::scientific);
    if (shortest.ec == std::errc()) {
        *shortest.ptr = '\0';
        const char* x = std::strchr(e, 'e');
        int n = 0;
        for (const char* c = e; c < x; ++c)
            if (*c != '.') digits[n++] = *c;
        if (x && n <= 15) {
            std::memset(digits + n, '0', size_t(15 - n));
            // The text has one digit before its point, the digits here are read as 0.digits, hence
            // the + 1. 1234.5 is written 1.2345e+03, giving digits 12345 padded with zeros to 15,
            // and point 4.
            point = std::atoi(x + 1) + 1;
            return true;
        }
    }
    // 18 digits rounded decide, unless they end in "500": then the exact value does.
    std::snprintf(e, sizeof e, "%.17e", d);
    // e[0] is the first digit, e[1] the point, e[2] to e[15] the digits 2 to 15, and e[16] the
    // first one dropped. A tail of "500" may itself be 4999... rounded up, so 41 digits are
    // written to see which side of the half the value lies on.
    if (e[16] == '5' && e[17] == '0' && e[18] == '0') std::snprintf(e, sizeof e, "%.40e", d);
    const char* x = std::strchr(e, 'e');
    // snprintf follows the C locale. With a decimal sign other than "." the answer is false and
    // the general path formats the number.
    if (!x || e[1] != '.') return false;
    digits[0] = e[0];
    std::memcpy(digits + 1, e + 2, 14);
    point = std::atoi(x + 1) + 1;
    if (e[16] >= '5') {
        int k = 14;
        // Carries the rounding through trailing nines. 9.999999999999999 has 15 nines and then
        // another, so every digit turns to 0, the first becomes 1 and the point moves from 1 to 2:
        // 10.
        for (; k >= 0 && digits[k] == '9'; --k)
            digits[k] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++point;
        }
    }
    return true;
}

// Format(number, "0"), "0.00", "#,##0", "#,##0.00" (up to six decimals): the
// runtime's digits (15 significant for a Double), halves away from zero, the
// regional separators.
bool fastFormatNumber(sqlite3_context* ctx, sqlite3_value* value, const char* pattern, int n)
{
    const int type = sqlite3_value_type(value);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
    bool grouped = false;
    if (n >= 5 && std::memcmp(pattern, "#,##0", 5) == 0) {
        // Skips "#,##" so that the pattern starts at its 0 and the rest reads like an ungrouped
        // one: "#,##0.00" goes on as "0.00" with n = 4.
        grouped = true;
        pattern += 4;
        n -= 4;
    }
    if (n < 1 || pattern[0] != '0') return false;
    int decimals = 0;
    if (n > 1) {
        // "0." without a decimal is refused, and n up to 8 means at most six decimals, which frac
        // has room for.
        if (pattern[1] != '.' || n < 3 || n > 8) return false;
        for (int i = 2; i < n; ++i)
            if (pattern[i] != '0') return false;
        decimals = n - 2;
    }
    // The number's digits and the place of its point: value = 0.digits * 10^point.
    char digits[32];
    int count = 0, point = 0;
    bool negative = false;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(value);
        // Beyond a Long the runtime sees a Double (15 digits): the general path.
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            return false;
        negative = i < 0;
        count =
            std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(negative ? -i : i));
        point = count;
    } else {
        const double d = sqlite3_value_double(value);
        // From 1e15 on, 15 digits no longer reach the units place, so the general path answers; it
        // also gets infinities.
        if (!std::isfinite(d) || std::fabs(d) >= 1e15) return false;
        negative = std::signbit(d) && d != 0.0;
        if (d == 0.0) {
            digits[0] = '0';
            count = point = 1;
        } else {
            if (!fifteenDigits(std::fabs(d), digits, point)) return false;
            count = 15;
        }
    }
    // Whole and fraction digits, rounded to the pattern's decimals.
    char whole[40], frac[8];
    int wn = 0;
    for (int i = 0; i < point && i < count; ++i)
        whole[wn++] = digits[i];
    // Fills whole places beyond the digits at hand. This happens when rounding to 15 digits
    // reaches 1e15: 999999999999999.9 gives a 1 with point 16.
    for (int i = count; i < point; ++i)
        whole[wn++] = '0';
    const auto fracDigit = [&](int k) { // k-th digit after the point
        // A negative place lies among the zeros between the point and the first digit. For 0.005,
        // point is -2: k = 0 and 1 give "0", and k = 2 gives digits[0], the 5.
        const int at = point + k;
        return at >= 0 && at < count ? digits[at] : '0';
    };
    for (int k = 0; k < decimals; ++k)
        frac[k] = fracDigit(k);
    // The digit tested comes from the value already rounded to 15 digits, not from the exact
    // Double. 1.005 is stored slightly below that, yet its digits are 1005, so "0.00" gives 1.01.
    if (fracDigit(decimals) >= '5') { // half away from zero: the next digit decides
        int k = decimals - 1;
        for (; k >= 0 && frac[k] == '9'; --k)
            frac[k] = '0';
        if (k >= 0) {
            ++frac[k];
        } else {
            int w = wn - 1;
            for (; w >= 0 && whole[w] == '9'; --w)
                whole[w] = '0';
            if (w >= 0) {
                ++whole[w];
            } else {
                // Reached when all whole digits were nines or there were none. 99.999 by "0.00"
                // turns 99 into 00 and then 100; 0.999 has wn = 0, moves nothing and becomes 1.00.
                std::memmove(whole + 1, whole, size_t(wn));
                whole[0] = '1';
                ++wn;
            }
        }
    }
    int lead = 0;
    while (lead < wn - 1 && whole[lead] == '0')
        ++lead;
    // A value below 1 that did not round up has no whole digit, but the pattern's 0 demands one:
    // 0.25 is written with its leading 0.
    if (wn == 0) {
        whole[0] = '0';
        wn = 1;
    }
    // Judged on the digits after rounding, so that -0.004 by "0.00" is written without a minus
    // sign.
    bool zero = true;
    for (int i = lead; i < wn; ++i)
        zero = zero && whole[i] == '0';
    for (int k = 0; k < decimals; ++k)
        zero = zero && frac[k] == '0';
    // Room for the longest case: a sign, 16 whole digits, five group separators and a decimal
    // separator of up to three bytes each, and six decimals make 41 bytes.
    char out[96];
    int len = 0;
    if (negative && !zero) out[len++] = '-';
    const RegionalSettings& r = Regional();
    for (int i = lead; i < wn; ++i) {
        // A separator goes before a digit when a multiple of three digits is left, counting that
        // digit. In 1234567 this is so with 6 and 3 left, giving 1, 234 and 567; i > lead keeps
        // one from standing in front.
        if (grouped && i > lead && (wn - i) % 3 == 0) len += putChar(out + len, r.groupSeparator);
        out[len++] = whole[i];
    }
    if (decimals > 0) {
        len += putChar(out + len, r.decimalSeparator);
        std::memcpy(out + len, frac, size_t(decimals));
        len += decimals;
    }
    ResultText(ctx, out, len);
    return true;
}

// Format(date, pattern) for patterns made of yyyy, mm and dd only; Format of
// a number by the patterns above.
bool fastFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 2 || sqlite3_value_type(argv[1]) != SQLITE_TEXT) return false;
    const int n = sqlite3_value_bytes(argv[1]);
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (pattern[0] == '0' || pattern[0] == '#') return fastFormatNumber(ctx, argv[0], pattern, n);
    // Output is as long as the pattern, so 16 bytes fill out exactly. The even length keeps the
    // two-byte compares below inside the text, since i moves by 2 or 4.
    if (n == 0 || n > 16 || n % 2) return false;
    int y = 0, m = 0, d = 0;
    if (!storedDate(argv[0], y, m, d)) return false;
    char out[16];
    int len = 0;
    for (int i = 0; i < n;) {
        if (i + 4 <= n && std::memcmp(pattern + i, "yyyy", 4) == 0) {
            out[len++] = char('0' + y / 1000);
            out[len++] = char('0' + y / 100 % 10);
            out[len++] = char('0' + y / 10 % 10);
            out[len++] = char('0' + y % 10);
            i += 4;
        } else if (std::memcmp(pattern + i, "mm", 2) == 0 ||
                   std::memcmp(pattern + i, "dd", 2) == 0) {
            const int v = pattern[i] == 'm' ? m : d;
            out[len++] = char('0' + v / 10);
            out[len++] = char('0' + v % 10);
            i += 2;
        } else {
            return false;
        }
    }
    ResultText(ctx, out, len);
    return true;
}

// DateSerial of a plain day: whole numbers, no carry between months.
bool fastDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_INTEGER) return false;
    const sqlite3_int64 y = sqlite3_value_int64(argv[0]), m = sqlite3_value_int64(argv[1]),
                        d = sqlite3_value_int64(argv[2]);
    // Smaller years and a month or day out of range, such as month 13, are left to DateSerial on
    // the general path.
    if (y < 1000 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    const char out[10] = {char('0' + y / 1000),
                          char('0' + y / 100 % 10),
                          char('0' + y / 10 % 10),
                          char('0' + y % 10),
                          '-',
                          char('0' + m / 10),
                          char('0' + m % 10),
                          '-',
                          char('0' + d / 10),
                          char('0' + d % 10)};
    if (!IsoToDate(out, 10)) return false; // a day the month lacks: the general path carries
    ResultText(ctx, out, 10);
    return true;
}

bool fastCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
    // A whole number that fits a Long is its own answer. A larger one goes to CLng itself, which
    // decides what becomes of it.
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    sqlite3_result_int64(ctx, v);
    return true;
}

// Val of a whole number is that number, as a Double.
bool fastVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
    // Up to 2^53 every whole number has an exact Double; beyond that the conversion could change
    // the value, so the general path takes over.
    if (v < -(sqlite3_int64(1) << 53) || v > (sqlite3_int64(1) << 53)) return false;
    sqlite3_result_double(ctx, double(v));
    return true;
}

// ---- the table -------------------------------------------------------------------

using Fn = Variant (*)(Args, int);
using Fast = bool (*)(sqlite3_context*, int, sqlite3_value**);

// One row per scalar function. SQLite holds a pointer to the row as user data, so rows must
// outlive every connection, as the static table does.
struct Scalar {
    const char* name;
    Fn fn;
    bool nullGivesNull = true; // any Null argument answers Null without a call
    // Runs before the Null test, so it must refuse Nulls itself, and it must set no result when it
    // returns false.
    Fast fast = nullptr;       // answers the common cases; false: the general path
};

// The names must match those of jetsql::EmittedFunctions(), because registration looks each one up
// here. The three rows with false, jet_concat, jet_true and jet_format, deal with Null themselves.
const Scalar kScalars[] = {
    {"jet_concat", concat, false},
    {"jet_add", [](Args a, int) { return VarAdd(a[0], a[1]); }},
    {"jet_sub", [](Args a, int) { return VarSub(a[0], a[1]); }},
    {"jet_idiv", wholeDivision<VarIdiv>},
    {"jet_mod", wholeDivision<VarMod>},
    {"jet_pow", pow},
    {"jet_true", truth, false},
    {"jet_format",
     [](Args a, int n) {
         // A Null pattern, first weekday or first week counts as not given. A Null value is still
         // passed on to Format.
         return Format(a[0], n > 1 && !a[1].isNull() ? CStr(a[1]) : QString(),
                       n > 2 && !a[2].isNull() ? intArg(a[2]) : vbSunday,
                       n > 3 && !a[3].isNull() ? intArg(a[3]) : vbFirstJan1);
     },
     false, fastFormat},
    {"jet_year", [](Args a, int) { return Year(a[0]); }, true, fastDatePart<0>},
    {"jet_month", [](Args a, int) { return Month(a[0]); }, true, fastDatePart<1>},
    {"jet_day", [](Args a, int) { return Day(a[0]); }, true, fastDatePart<2>},
    {"jet_hour", [](Args a, int) { return Hour(a[0]); }},
    {"jet_minute", [](Args a, int) { return Minute(a[0]); }},
    {"jet_second", [](Args a, int) { return Second(a[0]); }},
    {"jet_weekday", [](Args a, int n) { return Weekday(a[0], optionalInt(a, n, 1, vbSunday)); }},
    {"jet_datepart",
     [](Args a, int n) {
         return DatePart(CStr(a[0]), a[1], optionalInt(a, n, 2, vbSunday),
                         optionalInt(a, n, 3, vbFirstJan1));
     }},
    {"jet_dateadd", [](Args a, int) { return DateAdd(CStr(a[0]), CDbl(a[1]), a[2]); }},
    {"jet_datediff",
     [](Args a, int n) {
         return DateDiff(CStr(a[0]), a[1], a[2], optionalInt(a, n, 3, vbSunday),
                         optionalInt(a, n, 4, vbFirstJan1));
     }},
    {"jet_dateserial", dateSerial, true, fastDateSerial},
    {"jet_timeserial", timeSerial},
    {"jet_datevalue", dateValue},
    {"jet_now", [](Args, int) { return Variant(Now()); }},
    {"jet_date", [](Args, int) { return Variant(Date()); }},
    {"jet_time", timeNow},
    {"jet_left", [](Args a, int) { return Left(a[0], intArg(a[1])); }},
    {"jet_right", [](Args a, int) { return Right(a[0], intArg(a[1])); }},
    {"jet_mid",
     [](Args a, int n) {
         // No length and a length of 0 are different requests, so a missing third argument is
         // passed as nullopt rather than as a number.
         return Mid(a[0], intArg(a[1]), n > 2 ? std::optional<int>(intArg(a[2])) : std::nullopt);
     }},
    {"jet_len", [](Args a, int) { return Len(a[0]); }},
    {"jet_instr", instr},
    {"jet_ucase", [](Args a, int) { return UCase(a[0]); }},
    {"jet_lcase", [](Args a, int) { return LCase(a[0]); }},
    {"jet_trim", [](Args a, int) { return Trim(a[0]); }},
    {"jet_ltrim", [](Args a, int) { return LTrim(a[0]); }},
    {"jet_rtrim", [](Args a, int) { return RTrim(a[0]); }},
    {"jet_space", [](Args a, int) { return Variant(Space(intArg(a[0]))); }},
    {"jet_string", [](Args a, int) { return String(intArg(a[0]), a[1]); }},
    {"jet_replace", replace},
    {"jet_strcomp", [](Args a, int n) { return StrComp(a[0], a[1], compareArg(a, n, 2)); }},
    {"jet_chr", chr},
    {"jet_asc", asc},
    {"jet_val", [](Args a, int) { return Variant(Val(a[0])); }, true, fastVal},
    {"jet_str", [](Args a, int) { return Str(a[0]); }},
    {"jet_cstr", [](Args a, int) { return Variant(CStr(a[0])); }},
    {"jet_cint", [](Args a, int) { return Variant(CInt(a[0])); }},
    {"jet_clng", [](Args a, int) { return Variant(int(CLng(a[0]))); }, true, fastCLng},
    {"jet_cdbl", [](Args a, int) { return Variant(CDbl(a[0])); }},
    {"jet_csng", [](Args a, int) { return Variant(float(CDbl(a[0]))); }},
    {"jet_ccur", [](Args a, int) { return Variant(CCur(a[0])); }},
    {"jet_cdate", [](Args a, int) { return Variant(CDate(a[0])); }},
    {"jet_cbool", [](Args a, int) { return Variant(CBool(a[0])); }},
    {"jet_int", [](Args a, int) { return Int(a[0]); }},
    {"jet_fix", [](Args a, int) { return Fix(a[0]); }},
    {"jet_abs", absolute},
    {"jet_sgn", sign},
    {"jet_sqr", squareRoot},
    {"jet_round", [](Args a, int n) { return Round(a[0], optionalInt(a, n, 1, 0)); }},
};

void fail(sqlite3_context* ctx, const VbError& e)
{
    // SQLite copies the message, so the bytes need not outlive this call.
    const QByteArray text = e.description().toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

void callScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* def = static_cast<const Scalar*>(sqlite3_user_data(ctx));
    // The fast answer works on SQLite's raw values and saves building the Variants; on false
    // nothing has been set and the call goes on as if it had not been tried.
    if (def->fast && def->fast(ctx, argc, argv)) return;
    // Most calls fit the small array; & of many parts does not.
    Variant small[kMaxArgs];
    std::vector<Variant> many;
    Variant* args = small;
    if (argc > kMaxArgs) {
        many.resize(size_t(argc));
        args = many.data();
    }
    for (int i = 0; i < argc; ++i) {
        // The first Null ends the call before the function is reached, so functions with this flag
        // need no Null tests of their own.
        if (def->nullGivesNull && sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
        args[i] = ReadValue(argv[i]);
    }
    try {
        ResultValue(ctx, def->fn(args, argc));
    } catch (const VbError& e) {
        fail(ctx, e);
    }
}

// Nz hands the value back as it is stored: no round trip through a Variant.
void nz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    // The replacement is handed back as it stands, even when it is Null itself.
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// LIKE keeps its compiled pattern with the statement while the pattern stays.
void like(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    try {
        // Slot 1 belongs to the pattern argument. SQLite drops the stored object when that
        // argument may change, and a null pointer here means the pattern has to be compiled.
        auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            pattern = new LikePattern(compileLike(CStr(ReadValue(argv[1]))));
            sqlite3_set_auxdata(ctx, 1, pattern,
                                [](void* p) { delete static_cast<LikePattern*>(p); });
            // Reads the pointer back instead of using the new one: SQLite may run the destructor
            // at once when it cannot keep the object, and the pattern would then be gone already.
            pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
            if (!pattern) return sqlite3_result_error_nomem(ctx);
        }
        const bool hit = matchLike(*pattern, CStr(ReadValue(argv[0])).toUcs4());
        // A hit is -1, the Yes of a Jet database, not 1.
        sqlite3_result_int(ctx, hit ? -1 : 0);
    } catch (const VbError& e) {
        fail(ctx, e);
    }
}

// ---- aggregates ------------------------------------------------------------------

struct Kept {
    // An owned copy, since the argument itself is valid only during the step; keptFinal frees it.
    sqlite3_value* value;
    bool set;
};

// Keeps the value of the first row to arrive, a Null included; later rows find set true and change
// nothing. Which row is first depends on the order in which SQLite delivers them.
void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (k && !k->set) {
        k->value = sqlite3_value_dup(argv[0]);
        k->set = true;
    }
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k) return;
    // Frees the copy of the row before, or else every row of the group would leave one behind. On
    // the first row the pointer is null, which SQLite accepts.
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(argv[0]);
    k->set = true;
}

void keptFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the state without creating it, so a group with no rows gives a null pointer
    // and the answer Null.
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!k || !k->set) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, k->value);
    sqlite3_value_free(k->value);
    k->value = nullptr;
}

// Variance by Welford's running mean, over the non-Null values.
struct Spread {
    qint64 count;
    double mean;
    double m2;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s) return;
    try {
        // Converted before anything is counted, so a value that fails leaves the state as it was.
        const double x = CDbl(ReadValue(argv[0]));
        ++s->count;
        const double delta = x - s->mean;
        s->mean += delta / double(s->count);
        // Uses the distance from the old mean times that from the new one. For 2, 4, 6 the mean
        // goes 2, 3, 4 and m2 goes 0, 2, 8.
        s->m2 += delta * (x - s->mean);
    } catch (const VbError& e) {
        fail(ctx, e);
    }
}

template <bool Sample, bool Root> void spreadFinal(sqlite3_context* ctx)
{
    const auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->count : 0;
    // A sample needs two values, a population one; with fewer the answer is Null. This also
    // returns before s is used when no value was counted. For 2, 4, 6, m2 is 8: the sample
    // variance is 8 / 2 = 4 with deviation 2, the population variance 8 / 3.
    if (n < (Sample ? 2 : 1)) return sqlite3_result_null(ctx);
    const double variance = s->m2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

struct Aggregate {
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

const Aggregate kAggregates[] = {
    {"jet_first", firstStep, keptFinal},
    {"jet_last", lastStep, keptFinal},
    {"jet_stdev", spreadStep, spreadFinal<true, true>},
    {"jet_stdevp", spreadStep, spreadFinal<false, true>},
    {"jet_var", spreadStep, spreadFinal<true, false>},
    {"jet_varp", spreadStep, spreadFinal<false, false>},
};

} // namespace

// Walks the list of functions a translation can call and finds the code for each by name. A new
// function therefore needs an entry in that list and also a row in kScalars or kAggregates, or a
// branch here.
void RegisterJetFunctions(sqlite3* db)
{
    for (const auto& f : jetsql::EmittedFunctions()) {
        const QByteArray name = f.name.toLatin1();
        // Deterministic lets SQLite reuse a result for equal arguments within a statement, so the
        // list must not mark a function that reads the clock.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        void (*fn)(sqlite3_context*, int, sqlite3_value**) = callScalar;
        void (*step)(sqlite3_context*, int, sqlite3_value**) = nullptr;
        void (*final)(sqlite3_context*) = nullptr;
        void* data = nullptr;
        if (f.aggregate) {
            // SQLite takes either a plain function or a step and final pair, never both, so the
            // default is cleared for an aggregate.
            fn = nullptr;
            for (const auto& a : kAggregates)
                if (name == a.name) {
                    step = a.step;
                    final = a.final;
                }
            Q_ASSERT(step);
        } else if (name == "jet_nz") {
            fn = nz;
        } else if (name == "jet_like") {
            fn = like;
        } else {
            // The row becomes the user data from which callScalar learns what to run. jet_nz and
            // jet_like work without one.
            for (const auto& s : kScalars)
                if (name == s.name) data = const_cast<Scalar*>(&s);
            Q_ASSERT(data);
        }
        // A negative maximum stands for any number of arguments, which SQLite writes as -1.
        if (f.maxArgs < 0) {
            sqlite3_create_function_v2(db, name.constData(), -1, flags, data, fn, step, final,
                                       nullptr);
            continue;
        }
        // One registration per allowed argument count, so SQLite itself refuses a call with too
        // few or too many when the statement is prepared, and the functions can rely on their
        // required arguments.
        for (int n = f.minArgs; n <= f.maxArgs; ++n)
            sqlite3_create_function_v2(db, name.constData(), n, flags, data, fn, step, final,
                                       nullptr);
    }
}

void RegisterJetFunctions(Connection& connection)
{
    RegisterJetFunctions(connection.handle());
}

} // namespace kalvor::db
