// The Basic runtime over Variant: conversions, operators and text functions.
#include "platform/sys/vbruntime.h"

#include "platform/sys/vbcommon_p.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <limits>

namespace kalvor {

using detail::HalfRule;
using detail::RoundDecimal;
using detail::ToDecimal;

void RaiseVbError(int number, const QString& source)
{
    QString text;
    switch (number) {
    case vberr::InvalidProcedureCall:
        text = QStringLiteral("Invalid procedure call or argument");
        break;
    case vberr::Overflow:
        text = QStringLiteral("Overflow");
        break;
    case vberr::DivisionByZero:
        text = QStringLiteral("Division by zero");
        break;
    case vberr::TypeMismatch:
        text = QStringLiteral("Type mismatch");
        break;
    case vberr::InvalidUseOfNull:
        text = QStringLiteral("Invalid use of Null");
        break;
    default:
        text = QStringLiteral("Application-defined or object-defined error");
        break;
    }
    throw VbError(number, text, source);
}

namespace {

RegionalSettings& regionalStore()
{
    static RegionalSettings settings;
    return settings;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A number in the regional format: sign, digits with thousands separators,
// the decimal separator, an exponent; blanks around it.
std::optional<double> parseNumber(QStringView s)
{
    const RegionalSettings& r = Regional();
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    QString c;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') c += u'-';
        ++i;
    }
    bool digits = false;
    for (; i < n; ++i) {
        if (isAsciiDigit(s[i])) {
            c += s[i];
            digits = true;
        } else if (!(s[i] == r.groupSeparator && digits)) {
            break;
        }
    }
    if (i < n && s[i] == r.decimalSeparator) {
        c += u'.';
        for (++i; i < n && isAsciiDigit(s[i]); ++i) {
            c += s[i];
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < n && QStringLiteral("eEdD").contains(s[i])) {
        c += u'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) c += s[i++];
        bool expDigits = false;
        for (; i < n && isAsciiDigit(s[i]); ++i) {
            c += s[i];
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

int fieldOrder(QChar letter)
{
    return int(Regional().shortDate.toLower().indexOf(letter));
}

int windowYear(const QString& digits)
{
    const int y = digits.toInt();
    if (digits.size() > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

// A date, a time or both: day, month and year in the regional order, or the
// year first (as the database stores dates); the time as h:n[:s] with AM/PM.
std::optional<VbDate> parseDate(QStringView text)
{
    static const QString time =
        QStringLiteral(R"((\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?\s*([AaPp][Mm]?)?)");
    static const QRegularExpression dateRe(
        QStringLiteral(R"(^\s*(\d{1,4})[./-](\d{1,2})[./-](\d{1,4})(?:(?:\s+|T))") + time +
        QStringLiteral(R"()?\s*$)"));
    static const QRegularExpression timeRe(QStringLiteral(R"(^\s*)") + time +
                                           QStringLiteral(R"(\s*$)"));

    CivilDateTime c;
    bool hasDate = false;
    int timeGroup;
    QRegularExpressionMatch m = dateRe.match(text);
    if (m.hasMatch()) {
        hasDate = true;
        timeGroup = 4;
        const QString f1 = m.captured(1), f2 = m.captured(2), f3 = m.captured(3);
        if (f1.size() >= 3) {
            c.year = f1.toInt();
            c.month = f2.toInt();
            c.day = f3.toInt();
        } else {
            // The fields in the regional order of d, m and y.
            const QString fields[3] = {f1, f2, f3};
            const int pd = fieldOrder(u'd'), pm = fieldOrder(u'm'), py = fieldOrder(u'y');
            const auto rank = [&](int p) { return int(p > pd) + int(p > pm) + int(p > py); };
            c.day = fields[rank(pd)].toInt();
            c.month = fields[rank(pm)].toInt();
            c.year = windowYear(fields[rank(py)]);
        }
        if (c.year < 100 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
            c.day > detail::DaysInMonth(c.year, c.month))
            return std::nullopt;
    } else {
        m = timeRe.match(text);
        if (!m.hasMatch()) return std::nullopt;
        timeGroup = 1;
    }

    int h = 0, n = 0, s = 0;
    if (m.hasCaptured(timeGroup)) {
        h = m.captured(timeGroup).toInt();
        n = m.captured(timeGroup + 1).toInt();
        s = m.captured(timeGroup + 2).toInt();
        const QString ampm = m.captured(timeGroup + 3).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12) return std::nullopt;
            if (ampm.startsWith(u'P') && h != 12) h += 12;
            if (ampm.startsWith(u'A') && h == 12) h = 0;
        }
        if (h > 23 || n > 59 || s > 59) return std::nullopt;
    }
    if (!hasDate) return VbDate{(h * 3600.0 + n * 60.0 + s) / 86400.0};
    c.hour = h;
    c.minute = n;
    c.second = s;
    return ToVbDate(c);
}

[[noreturn]] void typeMismatch()
{
    RaiseVbError(vberr::TypeMismatch);
}
void checkNotNull(const Variant& v)
{
    if (v.isNull()) RaiseVbError(vberr::InvalidUseOfNull);
}

// A double as the runtime writes it: 15 significant digits (7 for a Single),
// an exponent from 1E+15 and below 1E-04.
QString doubleText(double v, int precision, QChar decimal)
{
    if (v == 0.0) return QStringLiteral("0");
    QString t = QString::number(v, 'g', precision);
    t.replace(u'e', u'E');
    if (decimal != u'.') t.replace(u'.', decimal);
    return t;
}

QString currencyText(VbCurrency c, QChar decimal)
{
    const auto r = RoundDecimal(ToDecimal(c), 4, HalfRule::Even);
    QString frac = r.fraction;
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString t = (r.negative ? QStringLiteral("-") : QString()) +
                (r.whole.isEmpty() ? QStringLiteral("0") : r.whole);
    if (!frac.isEmpty()) t += decimal + frac;
    return t;
}

// The text of a numeric value with the given decimal separator.
QString numberText(const Variant& v, QChar decimal)
{
    switch (v.type()) {
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        return QString::number(v.intValue());
    case VarType::Single:
        return doubleText(v.doubleValue(), 7, decimal);
    case VarType::Double:
        return doubleText(v.doubleValue(), 15, decimal);
    case VarType::Currency:
        return currencyText(v.currencyValue(), decimal);
    default:
        typeMismatch();
    }
}

QString dateText(VbDate d)
{
    const auto ds = detail::SplitSerial(d.serial);
    const RegionalSettings& r = Regional();
    if (ds.day == 0) return FormatText(d, r.longTime);
    if (ds.second == 0) return FormatText(d, r.shortDate);
    return FormatText(d, r.shortDate + u' ' + r.longTime);
}

VbCurrency currencyFromDouble(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > 9.3e14) RaiseVbError(vberr::Overflow);
    const auto r = RoundDecimal(ToDecimal(x), 4, HalfRule::Even);
    const __int128 magnitude =
        __int128(r.whole.isEmpty() ? 0 : r.whole.toLongLong()) * 10000 + r.fraction.toInt();
    const __int128 value = r.negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min())
        RaiseVbError(vberr::Overflow);
    return {std::int64_t(value)};
}

// --- Arithmetic operands -----------------------------------------------------

// Kinds in order of width for whole numbers; the rest are handled apart.
enum class NumKind { Byte, Integer, Long, Single, Double, Currency, Date };

struct Num {
    NumKind kind = NumKind::Integer;
    std::int64_t i = 0; // Byte, Integer, Long
    double d = 0.0;     // Single, Double, Date
    std::int64_t c = 0; // Currency, scaled
    bool integral() const { return kind <= NumKind::Long; }
    double value() const
    {
        return integral() ? double(i) : kind == NumKind::Currency ? double(c) / 10000.0 : d;
    }
    __int128 scaled() const
    {
        return kind == NumKind::Currency ? __int128(c) : __int128(i) * 10000;
    }
};

Num toNum(const Variant& v)
{
    Num n;
    switch (v.type()) {
    case VarType::Empty:
        break;
    case VarType::Boolean:
    case VarType::Integer:
        n.i = v.intValue();
        break;
    case VarType::Byte:
        n.kind = NumKind::Byte;
        n.i = v.intValue();
        break;
    case VarType::Long:
        n.kind = NumKind::Long;
        n.i = v.intValue();
        break;
    case VarType::Single:
        n.kind = NumKind::Single;
        n.d = v.doubleValue();
        break;
    case VarType::Double:
        n.kind = NumKind::Double;
        n.d = v.doubleValue();
        break;
    case VarType::Currency:
        n.kind = NumKind::Currency;
        n.c = v.currencyValue().scaled;
        break;
    case VarType::Date:
        n.kind = NumKind::Date;
        n.d = v.dateValue().serial;
        break;
    case VarType::String: {
        const auto x = parseNumber(v.stringValue());
        if (!x) typeMismatch();
        n.kind = NumKind::Double;
        n.d = *x;
        break;
    }
    default:
        typeMismatch();
    }
    return n;
}

// A whole number in the narrowest kind from `atLeast` up that holds it.
Variant wholeResult(std::int64_t v, NumKind atLeast)
{
    if (atLeast == NumKind::Byte && v >= 0 && v <= 255) return Variant(std::uint8_t(v));
    if (atLeast <= NumKind::Integer && v >= INT16_MIN && v <= INT16_MAX)
        return Variant(std::int16_t(v));
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant::Long(v);
    return Variant(double(v));
}

Variant doubleResult(double v)
{
    if (!std::isfinite(v)) RaiseVbError(vberr::Overflow);
    return Variant(v);
}

Variant currencyResult(__int128 scaled)
{
    if (scaled > std::numeric_limits<std::int64_t>::max() ||
        scaled < std::numeric_limits<std::int64_t>::min())
        RaiseVbError(vberr::Overflow);
    return Variant(VbCurrency{std::int64_t(scaled)});
}

Variant dateResult(double serial)
{
    if (!detail::InDateRange(serial)) RaiseVbError(vberr::Overflow);
    return Variant(VbDate{serial});
}

enum class Op { Add, Sub, Mul };

double apply(Op op, double x, double y)
{
    return op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
}

Variant arithmetic(Op op, const Num& x, const Num& y)
{
    const bool xDate = x.kind == NumKind::Date, yDate = y.kind == NumKind::Date;
    if ((xDate || yDate) && op != Op::Mul) {
        const double r = apply(op, x.value(), y.value());
        if (op == Op::Sub && xDate && yDate) return doubleResult(r);
        return dateResult(r);
    }
    const auto either = [&](NumKind k) { return x.kind == k || y.kind == k; };
    if (either(NumKind::Double) || either(NumKind::Date))
        return doubleResult(apply(op, x.value(), y.value()));
    if (either(NumKind::Currency)) {
        if (either(NumKind::Single)) return doubleResult(apply(op, x.value(), y.value()));
        if (op != Op::Mul)
            return currencyResult(op == Op::Add ? x.scaled() + y.scaled()
                                                : x.scaled() - y.scaled());
        if (x.integral() || y.integral()) {
            const __int128 whole = x.integral() ? x.i : y.i;
            return currencyResult((x.integral() ? y.scaled() : x.scaled()) * whole);
        }
        // Two currencies: the product has eight decimals; keep four, half to even.
        const __int128 p = x.scaled() * y.scaled();
        __int128 q = p / 10000, rem = p % 10000;
        if (rem < 0) rem = -rem;
        if (rem > 5000 || (rem == 5000 && q % 2 != 0)) q += p < 0 ? -1 : 1;
        return currencyResult(q);
    }
    if (either(NumKind::Single)) {
        const double r = apply(op, x.value(), y.value());
        if (either(NumKind::Long) || std::fabs(r) > FLT_MAX) return doubleResult(r);
        return Variant(float(r));
    }
    const std::int64_t r = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
    return wholeResult(r, std::max(x.kind, y.kind));
}

// An operand of "\" and Mod: rounded to a whole number.
std::int64_t wholeOperand(const Num& n)
{
    const double r = std::nearbyint(n.value());
    if (r < INT32_MIN || r > INT32_MAX) RaiseVbError(vberr::Overflow);
    return std::int64_t(r);
}

NumKind wholeKind(const Num& x, const Num& y)
{
    return x.kind <= NumKind::Integer && y.kind <= NumKind::Integer ? std::max(x.kind, y.kind)
                                                                    : NumKind::Long;
}

CmpResult order(double a, double b)
{
    return a < b ? CmpResult::Less : a > b ? CmpResult::Greater : CmpResult::Equal;
}

CmpResult compareText(const QString& a, const QString& b, CompareMethod m)
{
    const int c = a.compare(b, m == CompareMethod::Text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? CmpResult::Less : c > 0 ? CmpResult::Greater : CmpResult::Equal;
}

CmpResult compareNums(const Num& x, const Num& y)
{
    const bool exact = (x.integral() || x.kind == NumKind::Currency) &&
                       (y.integral() || y.kind == NumKind::Currency);
    if (!exact) return order(x.value(), y.value());
    const __int128 a = x.scaled(), b = y.scaled();
    return a < b ? CmpResult::Less : a > b ? CmpResult::Greater : CmpResult::Equal;
}

// A number against a text: as numbers (or dates) when the text reads as one,
// else the number is the smaller.
CmpResult compareNumText(const Num& x, const QString& text)
{
    if (x.kind == NumKind::Date) {
        if (const auto d = parseDate(text)) return order(x.d, d->serial);
    }
    if (const auto v = parseNumber(text)) return order(x.value(), *v);
    return CmpResult::Less;
}

CmpResult flip(CmpResult r)
{
    return r == CmpResult::Less      ? CmpResult::Greater
           : r == CmpResult::Greater ? CmpResult::Less
                                     : r;
}

QString textOf(const Variant& v)
{
    return v.type() == VarType::String ? v.stringValue() : CStr(v);
}

QString trimmed(const QString& s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == u' ')
            ++b;
    if (right)
        while (e > b && s[e - 1] == u' ')
            --e;
    return s.mid(b, e - b);
}

// Letter by letter in every alphabet ("ş" and "Ş", "ț" and "Ț" as "a" and
// "A"), each letter to one letter, so that a text keeps its length ("ß" stays).
QString mapCase(const QString& t, bool upper)
{
    QString out = t;
    QChar* d = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80) {
            if (upper ? (c >= u'a' && c <= u'z') : (c >= u'A' && c <= u'Z')) d[i] = QChar(c ^ 0x20);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, d[i + 1].unicode());
            const char32_t m = upper ? QChar::toUpper(cp) : QChar::toLower(cp);
            if (QChar::requiresSurrogates(m)) {
                d[i] = QChar(QChar::highSurrogate(m));
                d[i + 1] = QChar(QChar::lowSurrogate(m));
            }
            ++i;
        } else {
            d[i] = upper ? d[i].toUpper() : d[i].toLower();
        }
    }
    return out;
}

template <typename F> Variant textFunction(const Variant& s, F f)
{
    if (s.isNull()) return Variant::Null();
    return Variant(f(textOf(s)));
}

} // namespace

const RegionalSettings& Regional()
{
    return regionalStore();
}
void SetRegional(const RegionalSettings& settings)
{
    regionalStore() = settings;
}

RegionalSettings WithLocaleNumbers(RegionalSettings settings, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint(), group = locale.groupSeparator();
    if (decimal.size() == 1 && group.size() == 1 && decimal != group) {
        settings.decimalSeparator = decimal[0];
        settings.groupSeparator = group[0];
    }
    return settings;
}

void LoadSystemRegional()
{
    SetRegional(WithLocaleNumbers(Regional(), QLocale::system()));
}

// --- Conversions -------------------------------------------------------------

double CDbl(const Variant& v)
{
    checkNotNull(v);
    return toNum(v).value();
}

std::int16_t CInt(const Variant& v)
{
    const double r = std::nearbyint(CDbl(v));
    if (!(r >= INT16_MIN && r <= INT16_MAX)) RaiseVbError(vberr::Overflow);
    return std::int16_t(r);
}

std::int32_t CLng(const Variant& v)
{
    const double r = std::nearbyint(CDbl(v));
    if (!(r >= INT32_MIN && r <= INT32_MAX)) RaiseVbError(vberr::Overflow);
    return std::int32_t(r);
}

VbCurrency CCur(const Variant& v)
{
    checkNotNull(v);
    const Num n = toNum(v);
    if (n.kind == NumKind::Currency) return {n.c};
    if (n.integral()) return {n.i * 10000};
    return currencyFromDouble(n.value());
}

QString CStr(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
        return {};
    case VarType::Null:
        RaiseVbError(vberr::InvalidUseOfNull);
    case VarType::Boolean:
        return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Date:
        return dateText(v.dateValue());
    case VarType::String:
        return v.stringValue();
    case VarType::Binary:
        typeMismatch();
    default:
        return numberText(v, Regional().decimalSeparator);
    }
}

VbDate CDate(const Variant& v)
{
    checkNotNull(v);
    switch (v.type()) {
    case VarType::Date:
        return v.dateValue();
    case VarType::String: {
        const auto d = parseDate(v.stringValue());
        if (!d) typeMismatch();
        return *d;
    }
    default: {
        const double serial = toNum(v).value();
        if (!detail::InDateRange(serial)) RaiseVbError(vberr::Overflow);
        return {serial};
    }
    }
}

bool CBool(const Variant& v)
{
    checkNotNull(v);
    if (v.type() == VarType::String) {
        const QString t = v.stringValue().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return toNum(v).value() != 0.0;
}

double Val(const Variant& v)
{
    checkNotNull(v);
    const QString text = v.type() == VarType::String ? v.stringValue() : Str(v).stringValue();
    QString c;
    for (QChar ch : text)
        if (ch != u' ' && ch != u'\t' && ch != u'\n' && ch != u'\r') c += ch;
    qsizetype i = 0;
    QString out;
    if (i < c.size() && (c[i] == u'+' || c[i] == u'-')) out += c[i++];
    bool digits = false;
    for (; i < c.size() && isAsciiDigit(c[i]); ++i, digits = true)
        out += c[i];
    if (i < c.size() && c[i] == u'.') {
        out += c[i++];
        for (; i < c.size() && isAsciiDigit(c[i]); ++i, digits = true)
            out += c[i];
    }
    if (!digits) return 0.0;
    if (i + 1 < c.size() && QStringLiteral("eEdD").contains(c[i])) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (c[j] == u'+' || c[j] == u'-') exp += c[j++];
        bool expDigits = false;
        for (; j < c.size() && isAsciiDigit(c[j]); ++j, expDigits = true)
            exp += c[j];
        if (expDigits) out += exp;
    }
    const double r = QLocale::c().toDouble(out);
    if (!std::isfinite(r)) RaiseVbError(vberr::Overflow);
    return r;
}

Variant Str(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null:
        return Variant::Null();
    case VarType::Empty:
        return Variant(QStringLiteral(" 0"));
    case VarType::Boolean:
    case VarType::Date:
        return Variant(CStr(v));
    case VarType::String:
        return Str(Variant(CDbl(v)));
    default: {
        const QString t = numberText(v, u'.');
        return Variant(t.startsWith(u'-') ? t : u' ' + t);
    }
    }
}

namespace {
// Rounds a value, keeping its kind: whole numbers pass as they are, Boolean
// and Empty become Integer, text becomes Double; Null gives Null.
template <typename F, typename C>
Variant roundKeepingKind(const Variant& v, F onDouble, C onCurrency)
{
    switch (v.type()) {
    case VarType::Null: return Variant::Null();
    case VarType::Empty: return Variant(std::int16_t(0));
    case VarType::Boolean: return Variant(std::int16_t(v.intValue()));
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return v;
    case VarType::Single: return Variant(float(onDouble(v.doubleValue())));
    case VarType::Double: return Variant(onDouble(v.doubleValue()));
    case VarType::Date: return Variant(VbDate{onDouble(v.dateValue().serial)});
    case VarType::Currency: return Variant(onCurrency(v.currencyValue().scaled));
    case VarType::String: return Variant(onDouble(CDbl(v)));
    default: typeMismatch();
    }
}

// Int (down) and Fix (toward zero).
Variant wholePart(const Variant& v, bool down)
{
    return roundKeepingKind(
        v, [down](double x) { return down ? std::floor(x) : std::trunc(x); },
        [down](std::int64_t scaled) {
            std::int64_t whole = scaled / 10000;
            if (down && scaled % 10000 < 0) --whole;
            return VbCurrency{whole * 10000};
        });
}
} // namespace

Variant Int(const Variant& v) { return wholePart(v, true); }
Variant Fix(const Variant& v) { return wholePart(v, false); }

Variant Round(const Variant& v, int decimals)
{
    if (decimals < 0) RaiseVbError(vberr::InvalidProcedureCall);
    return roundKeepingKind(
        v,
        [decimals](double x) {
            return RoundDecimal(ToDecimal(x), decimals, HalfRule::Even).toDouble();
        },
        [decimals](std::int64_t scaled) {
            const auto r = RoundDecimal(ToDecimal(VbCurrency{scaled}), std::min(decimals, 4),
                                        HalfRule::Even);
            const QString digits = r.whole + r.fraction + QString(4 - r.fraction.size(), u'0');
            const std::int64_t magnitude = digits.isEmpty() ? 0 : digits.toLongLong();
            return VbCurrency{r.negative ? -magnitude : magnitude};
        });
}

bool IsNull(const Variant& v)
{
    return v.isNull();
}
bool IsEmpty(const Variant& v)
{
    return v.isEmpty();
}

bool IsNumeric(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null:
    case VarType::Date:
    case VarType::Binary:
        return false;
    case VarType::String:
        return parseNumber(v.stringValue()).has_value();
    default:
        return true;
    }
}

bool IsDate(const Variant& v)
{
    if (v.type() == VarType::Date) return true;
    return v.type() == VarType::String && parseDate(v.stringValue()).has_value();
}

// --- Operators ---------------------------------------------------------------

Variant VarAdd(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    const bool aText = a.type() == VarType::String, bText = b.type() == VarType::String;
    if ((aText || a.isEmpty()) && (bText || b.isEmpty()) && (aText || bText))
        return Variant(textOf(a) + textOf(b));
    return arithmetic(Op::Add, toNum(a), toNum(b));
}

Variant VarSub(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    return arithmetic(Op::Sub, toNum(a), toNum(b));
}

Variant VarMul(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    return arithmetic(Op::Mul, toNum(a), toNum(b));
}

Variant VarDiv(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    const double x = toNum(a).value(), y = toNum(b).value();
    if (y == 0.0) RaiseVbError(x == 0.0 ? vberr::Overflow : vberr::DivisionByZero);
    return doubleResult(x / y);
}

Variant VarIdiv(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    const Num x = toNum(a), y = toNum(b);
    const std::int64_t dividend = wholeOperand(x), divisor = wholeOperand(y);
    if (divisor == 0) RaiseVbError(vberr::DivisionByZero);
    return wholeResult(dividend / divisor, wholeKind(x, y));
}

Variant VarMod(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    const Num x = toNum(a), y = toNum(b);
    const std::int64_t dividend = wholeOperand(x), divisor = wholeOperand(y);
    if (divisor == 0) RaiseVbError(vberr::DivisionByZero);
    return wholeResult(dividend % divisor, wholeKind(x, y));
}

Variant VarPow(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    const double x = toNum(a).value(), y = toNum(b).value();
    if (x == 0.0 && y < 0.0) RaiseVbError(vberr::DivisionByZero);
    const double r = std::pow(x, y);
    if (std::isnan(r)) RaiseVbError(vberr::InvalidProcedureCall);
    return doubleResult(r);
}

Variant VarNeg(const Variant& a)
{
    if (a.isNull()) return Variant::Null();
    const Num x = toNum(a);
    switch (x.kind) {
    case NumKind::Single:
        return Variant(float(-x.d));
    case NumKind::Double:
        return Variant(-x.d);
    case NumKind::Date:
        return dateResult(-x.d);
    case NumKind::Currency:
        return currencyResult(-__int128(x.c));
    default:
        return wholeResult(-x.i, std::max(x.kind, NumKind::Integer));
    }
}

Variant VarCat(const Variant& a, const Variant& b)
{
    if (a.isNull() && b.isNull()) return Variant::Null();
    const QString left = a.isNull() ? QString() : textOf(a);
    const QString right = b.isNull() ? QString() : textOf(b);
    return Variant(left + right);
}

CmpResult VarCmp(const Variant& a, const Variant& b, CompareMethod m)
{
    if (a.isNull() || b.isNull()) return CmpResult::Null;
    const bool aText = a.type() == VarType::String, bText = b.type() == VarType::String;
    if (a.type() == VarType::Binary || b.type() == VarType::Binary) {
        if (a.type() != b.type()) typeMismatch();
        const int c = a.binaryValue().compare(b.binaryValue());
        return c < 0 ? CmpResult::Less : c > 0 ? CmpResult::Greater : CmpResult::Equal;
    }
    if (aText || bText) {
        if ((aText || a.isEmpty()) && (bText || b.isEmpty()))
            return compareText(textOf(a), textOf(b), m);
        return aText ? flip(compareNumText(toNum(b), a.stringValue()))
                     : compareNumText(toNum(a), b.stringValue());
    }
    return compareNums(toNum(a), toNum(b));
}

Variant VarCompare(CmpOp op, const Variant& a, const Variant& b, CompareMethod m)
{
    const CmpResult r = VarCmp(a, b, m);
    if (r == CmpResult::Null) return Variant::Null();
    switch (op) {
    case CmpOp::Eq:
        return Variant(r == CmpResult::Equal);
    case CmpOp::Ne:
        return Variant(r != CmpResult::Equal);
    case CmpOp::Lt:
        return Variant(r == CmpResult::Less);
    case CmpOp::Le:
        return Variant(r != CmpResult::Greater);
    case CmpOp::Gt:
        return Variant(r == CmpResult::Greater);
    case CmpOp::Ge:
        return Variant(r != CmpResult::Less);
    }
    return Variant::Null();
}

// --- Text --------------------------------------------------------------------

Variant Left(const Variant& s, int length)
{
    if (length < 0) RaiseVbError(vberr::InvalidProcedureCall);
    return textFunction(s, [&](const QString& t) { return t.left(length); });
}

Variant Right(const Variant& s, int length)
{
    if (length < 0) RaiseVbError(vberr::InvalidProcedureCall);
    return textFunction(s, [&](const QString& t) { return t.right(length); });
}

Variant Mid(const Variant& s, int start, std::optional<int> length)
{
    if (start < 1 || (length && *length < 0)) RaiseVbError(vberr::InvalidProcedureCall);
    return textFunction(s, [&](const QString& t) {
        return start > t.size() ? QString() : t.mid(start - 1, length ? *length : -1);
    });
}

Variant Len(const Variant& s)
{
    if (s.isNull()) return Variant::Null();
    return Variant::Long(textOf(s).size());
}

Variant InStr(const Variant& s1, const Variant& s2, CompareMethod m)
{
    return InStr(1, s1, s2, m);
}

Variant InStr(int start, const Variant& s1, const Variant& s2, CompareMethod m)
{
    if (start < 1) RaiseVbError(vberr::InvalidProcedureCall);
    if (s1.isNull() || s2.isNull()) return Variant::Null();
    const QString t1 = textOf(s1), t2 = textOf(s2);
    if (t1.isEmpty()) return Variant::Long(0);
    if (t2.isEmpty()) return Variant::Long(start);
    if (start > t1.size()) return Variant::Long(0);
    const auto cs = m == CompareMethod::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return Variant::Long(t1.indexOf(t2, start - 1, cs) + 1);
}

Variant UCase(const Variant& s)
{
    return textFunction(s, [](const QString& t) { return mapCase(t, true); });
}
Variant LCase(const Variant& s)
{
    return textFunction(s, [](const QString& t) { return mapCase(t, false); });
}
Variant Trim(const Variant& s)
{
    return textFunction(s, [](const QString& t) { return trimmed(t, true, true); });
}
Variant LTrim(const Variant& s)
{
    return textFunction(s, [](const QString& t) { return trimmed(t, true, false); });
}
Variant RTrim(const Variant& s)
{
    return textFunction(s, [](const QString& t) { return trimmed(t, false, true); });
}

QString Space(int count)
{
    if (count < 0) RaiseVbError(vberr::InvalidProcedureCall);
    return QString(count, u' ');
}

Variant String(int count, const Variant& character)
{
    if (count < 0) RaiseVbError(vberr::InvalidProcedureCall);
    if (character.isNull()) return Variant::Null();
    QChar ch;
    if (character.type() == VarType::String) {
        if (character.stringValue().isEmpty()) RaiseVbError(vberr::InvalidProcedureCall);
        ch = character.stringValue().front();
    } else {
        const std::int32_t code = CLng(character);
        if (code < 0 || code > 0xFFFF) RaiseVbError(vberr::InvalidProcedureCall);
        ch = QChar(char16_t(code));
    }
    return Variant(QString(count, ch));
}

QString Replace(const Variant& expression, const QString& find, const QString& replacement,
                int start, int count, CompareMethod m)
{
    checkNotNull(expression);
    if (start < 1 || count < -1) RaiseVbError(vberr::InvalidProcedureCall);
    const QString text = textOf(expression);
    if (start > text.size()) return {};
    const QString tail = text.mid(start - 1);
    if (find.isEmpty() || count == 0) return tail;
    const auto cs = m == CompareMethod::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    for (int done = 0; count < 0 || done < count; ++done) {
        const qsizetype at = tail.indexOf(find, from, cs);
        if (at < 0) break;
        out += tail.mid(from, at - from) + replacement;
        from = at + find.size();
    }
    return out + tail.mid(from);
}

Variant StrComp(const Variant& a, const Variant& b, CompareMethod m)
{
    if (a.isNull() || b.isNull()) return Variant::Null();
    return Variant(std::int16_t(compareText(textOf(a), textOf(b), m)));
}

Variant IIf(const Variant& condition, const Variant& truePart, const Variant& falsePart)
{
    return !condition.isNull() && CBool(condition) ? truePart : falsePart;
}

} // namespace kalvor
