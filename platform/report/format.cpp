/*
 * Turns values into report text. FormatValue hands the work to the installed function, or to
 * DefaultFormat when none is set. DefaultFormat decides from the format string whether it
 * describes a date or a number, converts the value with ToNumber and passes it to formatDate or
 * formatNumber. A value that does not suit its format falls back to generalText.
 */
#include "platform/report/format.h"

#include <QStringList>

#include <atomic>
#include <cmath>

namespace kalvor::report {
namespace {

std::atomic<FormatFunction> g_format{nullptr};

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Literal text around a number's digits: quotes and backslashes only escape.
QString literal(QStringView text)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted && i + 1 < text.size())
            out += text[++i];
        else
            out += c;
    }
    return out;
}

// A separator goes in wherever the digits left are a multiple of three: 1234567 gets one with 6
// left and one with 3 left, giving 1,234,567.
QString groupDigits(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// Picks a section, splits it into prefix, digit pattern and suffix, then fits the rounded digits
// to the pattern: -1234.5 under "#,##0.00" gives -1,234.50.
QString formatNumber(double v, const QString& format)
{
    const QStringList sections = format.split(u';');
    QString sec = sections[0];
    bool signInSection = false;
    // The negative section shows the sign in its own way, so the value turns positive: -5 under
    // "0.00;(0.00)" gives (5.00). An empty section falls back to the first, with a minus.
    if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        v = -v;
        signInSection = true;
    } else if (v == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        sec = sections[2];
    }

    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        if (isDigitPlaceholder(sec[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A section without placeholders prints only its text, so a third section can show a word for
    // zero.
    if (first < 0) return literal(sec);

    const QString prefix = literal(QStringView(sec).left(first));
    const QString suffix = literal(QStringView(sec).mid(last + 1));
    const QStringView body = QStringView(sec).mid(first, last - first + 1);
    // Scaled before rounding, so 0.125 under "0.0%" gives 12.5%.
    if (prefix.contains(u'%') || suffix.contains(u'%')) v *= 100.0;

    const qsizetype dot = body.indexOf(u'.');
    const QStringView intPart = dot < 0 ? body : body.left(dot);
    const QStringView decPart = dot < 0 ? QStringView() : body.mid(dot + 1);
    const int minInt = int(intPart.count(u'0'));
    const int minDec = int(decPart.count(u'0'));
    // Rounds to all decimal places, then drops zeros beyond the required ones: under "0.0#", 2.5
    // stays 2.5 and 2.25 keeps both decimals.
    const int maxDec = minDec + int(decPart.count(u'#'));
    QChar separator;
    // Only the presence of a separator counts, not its place; groups are of three digits.
    if (intPart.contains(u','))
        separator = u',';
    else if (intPart.contains(u' '))
        separator = u' ';

    const bool negative = v < 0 && !signInSection;
    const QString fixed = QString::number(std::fabs(v), 'f', maxDec);
    const qsizetype point = fixed.indexOf(u'.');
    QString ip = point < 0 ? fixed : fixed.left(point);
    QString dp = point < 0 ? QString() : fixed.mid(point + 1);
    while (dp.size() > minDec && dp.endsWith(u'0'))
        dp.chop(1);
    // Without a "0" before the point a lone zero goes: 0.5 under "#.00" gives .50.
    if (ip == u"0" && minInt == 0) ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    // A value that rounds to zero loses its minus: -0.001 under "0.00" gives 0.00.
    bool allZero = true;
    for (QChar c : ip + dp)
        allZero = allZero && c == u'0';

    QString out = prefix;
    if (negative && !allZero) out += u'-';
    out += separator.isNull() ? ip : groupDigits(ip, separator);
    if (!dp.isEmpty()) out += u'.' + dp;
    return out + suffix;
}

QString pad2(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// Reads the format in runs of one letter, case aside. An "m" run is the month unless the last
// letter run was "h"; punctuation between them does not matter, so in "dd.mm.yyyy hh:mm" the
// second mm is minutes.
QString formatDate(double serial, const QString& format)
{
    const CivilDateTime c = FromVbDate(VbDate{serial});
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar ch = format[i];
        const QChar lc = ch.toLower();
        if (ch == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (ch == u'\\' && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lc)
            ++run;
        if (lc == u'd') {
            out += run == 1 ? QString::number(c.day) : pad2(c.day);
        } else if (lc == u'm' && afterHour) {
            out += run == 1 ? QString::number(c.minute) : pad2(c.minute);
        } else if (lc == u'm') {
            out += run == 1 ? QString::number(c.month) : pad2(c.month);
        } else if (lc == u'y') {
            out += run <= 2 ? pad2(c.year % 100) : QString::number(c.year);
        } else if (lc == u'h') {
            out += run == 1 ? QString::number(c.hour) : pad2(c.hour);
        } else if (lc == u'n') {
            out += run == 1 ? QString::number(c.minute) : pad2(c.minute);
        } else if (lc == u's') {
            out += run == 1 ? QString::number(c.second) : pad2(c.second);
        } else {
            out += QString(run, ch);
        }
        if (lc == u'h')
            afterHour = true;
        else if (lc.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

// One digit placeholder anywhere makes it a number format, so the d in "0 days" does not turn it
// into a date. Hence the full first pass before letters are looked at.
bool looksLikeDateFormat(const QString& format)
{
    for (QChar c : format) {
        if (isDigitPlaceholder(c)) return false;
    }
    for (QChar c : format) {
        const QChar lc = c.toLower();
        if (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' || lc == u's')
            return true;
    }
    return false;
}

QString generalText(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Binary: return {};
    case VarType::Boolean: return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte: return QString::number(v.intValue());
    case VarType::Single:
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    case VarType::Double: return QString::number(v.doubleValue(), 'g', 15);
    case VarType::Currency: return QString::number(v.currencyValue().toDouble(), 'g', 19);
    case VarType::Date: {
        const double serial = v.dateValue().serial;
        const bool hasTime = serial != std::trunc(serial);
        // A serial with no whole days is a time alone: 0.5 prints as 12:00:00.
        if (std::trunc(serial) == 0 && hasTime)
            return formatDate(serial, QStringLiteral("hh:nn:ss"));
        return formatDate(serial, hasTime ? QStringLiteral("dd.mm.yyyy hh:nn:ss")
                                          : QStringLiteral("dd.mm.yyyy"));
    }
    case VarType::String: return v.stringValue();
    }
    return {};
}

} // namespace

FormatFunction SetFormatFunction(FormatFunction function)
{
    return g_format.exchange(function);
}

QString FormatValue(const Variant& value, const QString& format)
{
    // Loaded once, so a change on another thread cannot slip between the test and the call.
    const FormatFunction f = g_format.load();
    return f ? f(value, format) : DefaultFormat(value, format);
}

bool ToNumber(const Variant& value, double& out)
{
    switch (value.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Boolean: out = double(value.intValue()); return true;
    case VarType::Single:
    case VarType::Double: out = value.doubleValue(); return true;
    case VarType::Currency: out = value.currencyValue().toDouble(); return true;
    case VarType::Date: out = value.dateValue().serial; return true;
    case VarType::String: {
        const QString t = value.stringValue().trimmed();
        bool ok = false;
        out = t.toDouble(&ok);
        // A single comma is taken as the decimal sign when there is no point: "12,5" is 12.5,
        // while "1.234,5" is refused.
        if (!ok && t.count(u',') == 1 && !t.contains(u'.'))
            out = QString(t).replace(u',', u'.').toDouble(&ok);
        return ok;
    }
    default: return false;
    }
}

QString DefaultFormat(const Variant& value, const QString& format)
{
    if (value.isNull() || value.isEmpty()) return {};
    if (format.isEmpty()) return generalText(value);
    double number = 0;
    if (looksLikeDateFormat(format)) {
        // Text is not read as a date serial: "12" under "dd.mm" stays 12.
        if (value.type() == VarType::String || !ToNumber(value, number)) return generalText(value);
        return formatDate(number, format);
    }
    // A date under a number format prints as a date, not as its serial.
    if (value.type() == VarType::Date || !ToNumber(value, number)) return generalText(value);
    return formatNumber(number, format);
}

} // namespace kalvor::report
