// Basic-style conversions of the DBF engine.
#include "platform/dbf/dbfvalue.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <vector>

namespace kalvor::dbf {

// Turns loosely typed values into numbers, dates and text by switching on the type a Variant
// holds, and matches text against a Like pattern. The functions share no state and can be called
// in any order. ToNumber and ToDate answer false for what they can't read; ToNumber clears its
// result first, while ToDate leaves its own untouched on failure. ToText has no failure answer and
// gives empty text for Null. LikeMatch works in two steps: tokenize cuts the pattern into tokens,
// then matchOne tests one character against one token.
bool ToNumber(const Variant& v, Number& out)
{
    out = {};
    switch (v.type()) {
    case VarType::Empty: out.integral = true; return true;
    case VarType::Integer: case VarType::Long: case VarType::Boolean: case VarType::Byte:
        out.integral = true;
        out.integer = v.intValue();
        out.value = double(out.integer);
        return true;
    // An infinity or NaN is refused here, although it has already been stored in out.
    case VarType::Single: case VarType::Double: out.value = v.doubleValue(); return std::isfinite(out.value);
    case VarType::Currency: {
        const VbCurrency c = v.currencyValue();
        out.value = c.toDouble();
        // The scaled value counts ten-thousandths: 30000 is integral 3, while 125000 leaves 5000
        // over and stays the fraction 12.5.
        if (c.scaled % 10000 == 0) {
            out.integral = true;
            out.integer = c.scaled / 10000;
        }
        return true;
    }
    case VarType::String: {
        QByteArray s = v.stringValue().trimmed().toLatin1();
        if (s.isEmpty()) return false;
        // A lone comma is a decimal separator, so "1,234" reads as 1.234. With a point present the
        // comma stays, and "1.234,5" fails below because parsing stops before the end.
        if (s.count(',') == 1 && !s.contains('.')) s.replace(',', '.');
        const char* b = s.constData();
        const char* e = b + s.size();
        // from_chars takes a leading minus but no plus, so the plus is stepped over.
        if (*b == '+') ++b;
        double d = 0;
        auto r = std::from_chars(b, e, d);
        // The whole text must be used up, so "12abc" is no number; the finite test refuses "inf"
        // and "nan", which from_chars accepts.
        if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) return false;
        // integral stays false for text, even for "12"; callers get its value as a double only.
        out.value = d;
        return true;
    }
    default: return false;
    }
}

bool ToDate(const Variant& v, double& serial)
{
    if (v.type() == VarType::Date) {
        serial = v.dateValue().serial;
        return true;
    }
    if (v.type() != VarType::String) return false;
    // Groups 1 to 3 hold day, month, year, groups 4 to 6 year, month, day, and 7 to 9 the time.
    // The year needs four digits.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:(\d{1,2})[./-](\d{1,2})[./-](\d{4})|(\d{4})-(\d{1,2})-(\d{1,2})))"
                       R"((?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = re.match(v.stringValue());
    if (!m.hasMatch()) return false;
    const bool dmy = m.capturedLength(1) > 0;
    const int y = (dmy ? m.captured(3) : m.captured(4)).toInt();
    const int mo = (dmy ? m.captured(2) : m.captured(5)).toInt();
    const int d = (dmy ? m.captured(1) : m.captured(6)).toInt();
    // The pattern checks digits only; this refuses days such as 31.4. or 29.2. outside a leap
    // year.
    if (!QDate::isValid(y, mo, d)) return false;
    // Groups that took no part are empty and convert to 0, so a date without a time means
    // midnight.
    const int h = m.captured(7).toInt(), mi = m.captured(8).toInt(), s = m.captured(9).toInt();
    if (h > 23 || mi > 59 || s > 59) return false;
    serial = ToVbDate({y, mo, d, h, mi, s}).serial;
    return true;
}

QString ToText(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: case VarType::Null: return {};
    case VarType::Boolean: return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer: case VarType::Long: case VarType::Byte: return QString::number(v.intValue());
    case VarType::Single: return QString::number(v.doubleValue(), 'g', 7).replace(QLatin1String("e+"), QLatin1String("E+")).replace(QLatin1String("e-"), QLatin1String("E-"));
    case VarType::Double: return QString::number(v.doubleValue(), 'g', 15).replace(QLatin1String("e+"), QLatin1String("E+")).replace(QLatin1String("e-"), QLatin1String("E-"));
    case VarType::Currency: {
        // Four decimals are written first so that stripping zeros stops at the point: "100.0000"
        // becomes "100." and then "100", not "1".
        QString s = QString::number(v.currencyValue().toDouble(), 'f', 4);
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
        return s;
    }
    case VarType::Date: {
        const CivilDateTime c = FromVbDate(v.dateValue());
        QString s = QStringLiteral("%1.%2.%3")
                        .arg(c.day, 2, 10, QLatin1Char('0'))
                        .arg(c.month, 2, 10, QLatin1Char('0'))
                        .arg(c.year, 4, 10, QLatin1Char('0'));
        // A time of exactly midnight is left out, so such a value shows the date alone.
        if (c.hour || c.minute || c.second)
            s += QStringLiteral(" %1:%2:%3")
                     .arg(c.hour, 2, 10, QLatin1Char('0'))
                     .arg(c.minute, 2, 10, QLatin1Char('0'))
                     .arg(c.second, 2, 10, QLatin1Char('0'));
        return s;
    }
    case VarType::String: return v.stringValue();
    case VarType::Binary: return QString::fromLatin1(v.binaryValue());
    }
    return {};
}

namespace {

// One pattern element; ch matters only for Literal, negate and ranges only for Set.
struct Token {
    enum Kind { Literal, Any, Digit, Star, Set } kind = Literal;
    QChar ch;
    bool negate = false;
    std::vector<std::pair<QChar, QChar>> ranges;
};

QChar fold(QChar c) { return c.toCaseFolded(); }

bool matchOne(const Token& t, QChar c)
{
    switch (t.kind) {
    case Token::Literal: return fold(t.ch) == fold(c);
    case Token::Any: return true;
    case Token::Digit: return c >= u'0' && c <= u'9';
    case Token::Set: {
        bool in = false;
        // Both the folded and the exact characters are tried. Folding lets "q" match [A-Z]; the
        // exact test keeps [Z-a] usable for "_", since folded it would run from z down to a and
        // hold nothing.
        const QChar f = fold(c);
        for (const auto& r : t.ranges)
            if ((f >= fold(r.first) && f <= fold(r.second)) || (c >= r.first && c <= r.second)) in = true;
        return in != t.negate;
    }
    // A star spans any number of characters, so LikeMatch handles it before it asks here.
    case Token::Star: return false;
    }
    return false;
}

std::vector<Token> tokenize(QStringView p)
{
    std::vector<Token> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        Token t;
        const QChar c = p[i];
        if (c == u'*') {
            t.kind = Token::Star;
        } else if (c == u'?') {
            t.kind = Token::Any;
        } else if (c == u'#') {
            t.kind = Token::Digit;
        } else if (c == u'[') {
            const qsizetype close = p.indexOf(u']', i + 1);
            if (close < 0) {
                t.ch = c; // an unclosed bracket is taken literally
            } else {
                t.kind = Token::Set;
                qsizetype j = i + 1;
                if (j < close && p[j] == u'!') {
                    t.negate = true;
                    ++j;
                }
                for (; j < close; ++j) {
                    // A dash forms a range only with a character after it inside the brackets:
                    // [a-c] is one range, [a-] lists "a" and "-".
                    if (j + 2 < close && p[j + 1] == u'-') {
                        t.ranges.emplace_back(p[j], p[j + 2]);
                        j += 2;
                    } else {
                        t.ranges.emplace_back(p[j], p[j]);
                    }
                }
                // The loop's own increment then steps past the closing bracket.
                i = close;
            }
        } else {
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

// Walks the text once and, on a mismatch, returns to the latest star and lets it take one
// character more. For "aab" and "*ab", the star first takes nothing, "b" fails against the second
// "a", the star takes the first "a", and the rest matches.
bool LikeMatch(QStringView text, QStringView pattern)
{
    const std::vector<Token> tokens = tokenize(pattern);
    size_t ti = 0, pi = 0;
    size_t starP = size_t(-1), starT = 0;
    const size_t n = size_t(text.size());
    while (ti < n) {
        if (pi < tokens.size() && tokens[pi].kind == Token::Star) {
            starP = pi++;
            starT = ti;
        } else if (pi < tokens.size() && matchOne(tokens[pi], text[qsizetype(ti)])) {
            ++pi;
            ++ti;
        } else if (starP != size_t(-1)) {
            // starT grows with each retry, so the loop ends; earlier stars need no retry because
            // the latest one can absorb the same characters.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < tokens.size() && tokens[pi].kind == Token::Star) ++pi;
    // The text is used up, so only stars may have been left; an empty pattern thus matches only
    // empty text.
    return pi == tokens.size();
}

} // namespace kalvor::dbf
