// Format of the Basic runtime: number and date patterns.
#include "platform/sys/vbformat.h"

#include "platform/sys/vbcommon_p.h"
#include "platform/sys/vbruntime.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

#include <cmath>

namespace kalvor {

using detail::DecimalDigits;

namespace {

// --- Pattern text ------------------------------------------------------------

// One piece of a pattern: a special character, or literal text (from quotes,
// a backslash or a character without meaning).
struct Token {
    QChar ch; // the special character, or 0 for literal text
    QString literal;
    bool isLiteral() const { return ch.isNull(); }
    bool isDigit() const { return ch == u'0' || ch == u'#'; }
    // A quoted or escaped blank counts too, since numberTokens stores it just like a bare one.
    bool isBlank() const { return isLiteral() && literal == QLatin1String(" "); }
};

// Splits at ";" outside quotes and escapes.
QStringList sectionsOf(const QString& pattern)
{
    // Starts with one empty section, so sections[0] exists for every pattern; "0;" gives two
    // sections, the second empty.
    QStringList out(1);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u';') {
            out.append(QString());
            continue;
        }
        out.back() += c;
        // Backslashes and quotes are copied and not removed, because scan has to see them again
        // when it reads the section.
        if (c == u'\\' && i + 1 < pattern.size()) {
            out.back() += pattern[++i];
        } else if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the pattern, so a later ";" no longer splits.
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out.back() += pattern.mid(i + 1, stop - i - 1);
            i = stop - 1;
        }
    }
    return out;
}

// Walks a section, handing quoted and escaped text to `literal` and every
// other character to `special`, which returns how many characters it used.
template <typename L, typename S> void scan(const QString& s, L literal, S special)
{
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (i + 1 < s.size()) literal(QString(s[i + 1]));
            i += 2;
        } else if (c == u'"') {
            qsizetype end = s.indexOf(u'"', i + 1);
            if (end < 0) end = s.size();
            literal(s.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // special has to return at least 1, or the loop would not advance.
            i += special(i);
        }
    }
}

// One digit placeholder makes the section a number pattern, even beside date letters. Quoted and
// escaped letters do not count either way.
bool isDatePattern(const QString& section)
{
    bool digits = false, dateLetters = false;
    scan(
        section, [](const QString&) {},
        [&](qsizetype i) {
            const QChar c = section[i].toLower();
            if (c == u'0' || c == u'#') digits = true;
            if (QStringLiteral("dmyhnswqc").contains(c)) dateLetters = true;
            return 1;
        });
    return dateLetters && !digits;
}

// --- Numbers -----------------------------------------------------------------

QList<Token> numberTokens(const QString& section)
{
    QList<Token> tokens;
    bool point = false;
    scan(
        section,
        [&](const QString& text) {
            tokens.append({QChar(), text});
        },
        [&](qsizetype i) {
            const QChar c = section[i];
            // Only the first point is special; a second one becomes literal text, so
            // formatMagnitude finds at most one decimal point.
            if (c == u'0' || c == u'#' || c == u',' || c == u'%' || (c == u'.' && !point)) {
                point = point || c == u'.';
                tokens.append({c, {}});
            } else {
                tokens.append({QChar(), QString(c)});
            }
            return 1;
        });
    return tokens;
}

QString literalOf(const Token& t)
{
    // Digit places, commas and the point yield no text here, while a percent sign both scales the
    // number and is printed.
    if (t.isLiteral()) return t.literal;
    return t.ch == u'%' ? QStringLiteral("%") : QString();
}

// The magnitude of a number by one section; `zero` tells whether it rounded
// to nothing, so that no sign goes before it.
QString formatMagnitude(DecimalDigits d, const QString& section, bool* zero)
{
    const QList<Token> tokens = numberTokens(section);
    const qsizetype n = tokens.size();
    qsizetype point = -1, firstDigit = -1, lastDigit = -1;
    bool percent = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (tokens[i].ch == u'.') point = i;
        if (tokens[i].ch == u'%') percent = true;
        if (tokens[i].isDigit()) {
            if (firstDigit < 0) firstDigit = i;
            lastDigit = i;
        }
    }
    // Moving the point multiplies by 100 without a binary error: 0.125 goes from point 0 to 2 and
    // reads 12.5. Several percent signs still scale only once. This has to come before the
    // rounding.
    if (percent) d.point += 2;
    // The sign is left to formatNumber, so that a section for negative numbers can show its own.
    d.negative = false;

    // Without a point the whole part ends after the last digit place. In ".00" no place stands
    // before the point, so start and end coincide there and the whole part is filled only by the
    // leftover digits.
    const qsizetype wholeEnd = point >= 0 ? point : lastDigit + 1;
    const qsizetype wholeStart = firstDigit >= 0 && firstDigit < wholeEnd ? firstDigit : wholeEnd;
    QString fracKinds; // '0' or '#' per fraction digit
    qsizetype lastFrac = -1;
    for (qsizetype i = point + 1; point >= 0 && i < n; ++i)
        if (tokens[i].isDigit()) {
            fracKinds += tokens[i].ch;
            lastFrac = i;
        }

    const auto r = detail::RoundDecimal(d, int(fracKinds.size()), detail::HalfRule::AwayFromZero);
    *zero = r.isZero();

    // A section without placeholders ("Da" of a Boolean's sections) prints
    // its text alone, no digit of the value.
    if (firstDigit < 0) {
        QString out;
        for (const Token& t : tokens)
            out += t.ch == u'.' ? QString(Regional().decimalSeparator) : literalOf(t);
        return out;
    }

    // Whole part: digits from the right, grouped when a comma or a blank
    // stands between two of its placeholders.
    int placeholders = 0, firstZero = -1;
    QChar separator;
    bool digitSeen = false;
    for (qsizetype i = wholeStart; i < wholeEnd; ++i) {
        const Token& t = tokens[i];
        if (t.isDigit()) {
            if (t.ch == u'0' && firstZero < 0) firstZero = placeholders;
            ++placeholders;
            digitSeen = true;
        } else if (digitSeen && separator.isNull()) {
            // A mark groups only with a digit place on both sides, and the first such mark decides
            // the separator for the whole number.
            bool digitAfter = false;
            for (qsizetype j = i + 1; j < wholeEnd && !digitAfter; ++j)
                digitAfter = tokens[j].isDigit();
            if (digitAfter && t.ch == u',') separator = Regional().groupSeparator;
            if (digitAfter && t.isBlank()) separator = u' ';
        }
    }
    QString digits = r.whole;
    // Zeros are owed from the first "0" place on: "#,##0" has 4 places with firstZero 3 and
    // demands one digit, "000" demands three. As r.whole is empty for zero, "#" alone prints no
    // digit for it.
    if (firstZero >= 0 && digits.size() < placeholders - firstZero)
        digits = QString(placeholders - firstZero - digits.size(), u'0') + digits;

    QString whole;
    // Index of the next digit to place, counted down from the right; -1 means none is left, and
    // put must not be called then.
    qsizetype di = digits.size() - 1;
    int emitted = 0;
    const auto put = [&] {
        // Groups are counted over digits written, not over the places of the pattern, so "#,##0"
        // splits 1234567 into 1, 234 and 567.
        if (!separator.isNull() && emitted > 0 && emitted % 3 == 0) whole.prepend(separator);
        whole.prepend(digits[di--]);
        ++emitted;
    };
    // Going from right to left lines the digits up with the text between the places: 1234 by
    // "00-00" gives 12-34. Text with no digit left to stand before it is dropped, so 56 by "##-##"
    // gives 56.
    for (qsizetype i = wholeEnd - 1; i >= wholeStart; --i) {
        const Token& t = tokens[i];
        if (t.isDigit()) {
            if (di >= 0) put();
        } else if (t.ch == u',' || (t.isBlank() && separator == u' ')) {
            continue; // a grouping mark
        } else if (di >= 0) {
            whole.prepend(literalOf(t));
        }
    }
    // Digits beyond the places go in front: 12345 by "0" prints all five.
    while (di >= 0)
        put();

    // Fraction: trailing "#" places drop their zeros.
    int keep = int(fracKinds.size());
    // Stops at the first "0" place or nonzero digit from the right: 1.5 by "0.0##" has the
    // fraction 500, and keep falls from 3 to 1.
    while (keep > 0 && fracKinds[keep - 1] == u'#' && r.fraction[keep - 1] == u'0')
        --keep;
    QString fraction;
    int fi = 0;
    for (qsizetype i = point + 1; point >= 0 && i <= lastFrac; ++i) {
        if (tokens[i].isDigit()) {
            if (fi < keep) fraction += r.fraction[fi];
            // Counts dropped places as well, so fi stays in step with r.fraction and text after
            // the last kept digit is left out.
            ++fi;
        } else if (fi < keep) {
            fraction += literalOf(tokens[i]);
        }
    }

    QString out;
    for (qsizetype i = 0; i < wholeStart; ++i)
        out += literalOf(tokens[i]);
    out += whole;
    // The separator is written even when no fraction digit is kept, so 2 by "0.##" ends in it.
    if (point >= 0) out += Regional().decimalSeparator + fraction;
    // The closing text starts after whichever part reaches farthest: the whole places, the point
    // or the last fraction place.
    const qsizetype tail = std::max({wholeEnd, point + 1, lastFrac + 1});
    for (qsizetype i = tail; i < n; ++i)
        out += literalOf(tokens[i]);
    return out;
}

std::optional<DecimalDigits> decimalOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
        return detail::ToDecimal(std::int64_t(0));
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        return detail::ToDecimal(v.intValue());
    case VarType::Single:
        // A Single holds about 7 digits; at 15, its 0.1 would show as 0.100000001490116.
        return detail::ToDecimal(v.doubleValue(), 7);
    case VarType::Double:
        return detail::ToDecimal(v.doubleValue());
    case VarType::Currency:
        return detail::ToDecimal(v.currencyValue());
    case VarType::Date:
        return detail::ToDecimal(v.dateValue().serial);
    case VarType::String:
        // Text that is no number yields no digits, and formatNumber then returns the value
        // unchanged.
        if (!IsNumeric(v)) return std::nullopt;
        return detail::ToDecimal(CDbl(v));
    default:
        RaiseVbError(vberr::TypeMismatch);
    }
}

Variant formatNumber(const Variant& value, const QStringList& sections)
{
    const auto d = decimalOf(value);
    if (!d) return value;
    // Tests the value before rounding: 0.001 by "0.00" with a third section still uses the first
    // one.
    bool isZero = true;
    for (QChar c : d->digits)
        if (c != u'0') isZero = false;

    // An empty section counts as absent, so the number falls back to the first section.
    const auto pick = [&](int k) { return sections.size() > k && !sections[k].isEmpty(); };
    bool zero = false;
    if (isZero && pick(2)) return Variant(formatMagnitude(*d, sections[2], &zero));
    if (d->negative && pick(1)) return Variant(formatMagnitude(*d, sections[1], &zero));
    const QString text = formatMagnitude(*d, sections[0], &zero);
    // The minus is added only for the first section, and only if a nonzero digit survived: -0.001
    // by "0.00" prints no sign.
    return Variant(d->negative && !zero ? u'-' + text : text);
}

// --- Dates -------------------------------------------------------------------

enum class DateToken {
    Literal, Day, Day2, DayShort, DayLong, ShortDate, LongDate, Weekday, Week,
    Month, Month2, MonthShort, MonthLong, Quarter, DayOfYear, Year2, Year4,
    Hour, Hour2, Minute, Minute2, Second, Second2, LongTime, General, AmPm,
};

struct DatePiece {
    DateToken kind;
    QString text; // literal text, or the AM/PM pattern as written
};

QList<DatePiece> dateTokens(const QString& section)
{
    QList<DatePiece> out;
    const auto literal = [&](const QString& t) { out.append({DateToken::Literal, t}); };
    scan(section, literal, [&](qsizetype i) -> qsizetype {
        const QChar c = section[i].toLower();
        qsizetype run = 1;
        while (i + run < section.size() && section[i + run].toLower() == c)
            ++run;
        const auto take = [&](qsizetype most, std::initializer_list<DateToken> kinds) {
            // Uses up at most `most` letters of the run and picks the kind by that count; scan
            // then reads the rest as a new piece, so seven "d" are a long date and a day number.
            const qsizetype used = std::min(run, most);
            out.append({*(kinds.begin() + (used - 1)), {}});
            return used;
        };
        using enum DateToken;
        switch (c.unicode()) {
        case u'd':
            return take(6, {Day, Day2, DayShort, DayLong, ShortDate, LongDate});
        case u'm':
            return take(4, {Month, Month2, MonthShort, MonthLong});
        case u'y':
            // Three "y" are no piece of their own: they read as "yy" followed by "y", the day of
            // the year.
            if (run >= 4) return take(4, {DayOfYear, Year2, Year2, Year4});
            return take(2, {DayOfYear, Year2});
        case u'h':
            return take(2, {Hour, Hour2});
        case u'n':
            return take(2, {Minute, Minute2});
        case u's':
            return take(2, {Second, Second2});
        case u'w':
            return take(2, {Weekday, Week});
        case u'q':
            return take(1, {Quarter});
        case u'c':
            return take(1, {General});
        case u't':
            if (run == 5) return take(5, {Literal, Literal, Literal, Literal, LongTime});
            break;
        case u'a':
            for (const char* p : {"AM/PM", "A/P", "AMPM"}) {
                const QString ap = QString::fromLatin1(p);
                if (section.mid(i, ap.size()).compare(ap, Qt::CaseInsensitive) == 0) {
                    // Keeps the spelling of the pattern, from which pieceText later takes the
                    // letters to show.
                    out.append({AmPm, section.mid(i, ap.size())});
                    return ap.size();
                }
            }
            break;
        case u'/':
            literal(Regional().dateSeparator);
            return 1;
        case u':':
            literal(Regional().timeSeparator);
            return 1;
        default:
            break;
        }
        literal(QString(section[i]));
        return 1;
    });

    // "m" and "mm" mean minutes right after an hour or right before a second.
    const auto neighbour = [&](qsizetype i, int step) -> DateToken {
        // Literal pieces such as ":" are skipped, so the nearest real piece decides.
        for (i += step; i >= 0 && i < out.size(); i += step)
            if (out[i].kind != DateToken::Literal) return out[i].kind;
        return DateToken::Literal;
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        auto& k = out[i].kind;
        if (k != DateToken::Month && k != DateToken::Month2) continue;
        // In "dd.mm.yyyy hh:mm" the first "mm" stands between day and year and stays the month,
        // while the second follows the hour and becomes minutes.
        const DateToken before = neighbour(i, -1), after = neighbour(i, 1);
        if (before == DateToken::Hour || before == DateToken::Hour2 || after == DateToken::Second ||
            after == DateToken::Second2)
            k = k == DateToken::Month ? DateToken::Minute : DateToken::Minute2;
    }
    return out;
}

QString two(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

QString formatDate(VbDate date, const QString& section, int firstDay, int firstWeek);

// The text of one piece of a date pattern.
QString pieceText(const DatePiece& p, VbDate date, bool twelveHour, int firstDay, int firstWeek)
{
    const CivilDateTime c = FromVbDate(date);
    // On the twelve-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour = twelveHour && c.hour % 12 == 0 ? 12 : twelveHour ? c.hour % 12 : c.hour;
    const bool pm = c.hour >= 12;
    const RegionalSettings& r = Regional();
    using enum DateToken;
    switch (p.kind) {
    case Literal: return p.text;
    case Day: return QString::number(c.day);
    case Day2: return two(c.day);
    // Both calls count from Sunday by default, so the name does not depend on firstDay, which
    // matters only for the weekday and week numbers.
    case DayShort: return WeekdayName(WeekdayOf(date), true);
    case DayLong: return WeekdayName(WeekdayOf(date), false);
    // The regional pattern runs through formatDate again, which looks for AM/PM in that pattern
    // alone; a marker in the outer one does not change it.
    case ShortDate: return formatDate(date, r.shortDate, firstDay, firstWeek);
    case LongDate: return formatDate(date, r.longDate, firstDay, firstWeek);
    case LongTime: return formatDate(date, r.longTime, firstDay, firstWeek);
    case General: return CStr(date);
    case Weekday: return QString::number(WeekdayOf(date, firstDay));
    case Week: return QString::number(WeekOfYear(date, firstDay, firstWeek));
    case Month: return QString::number(c.month);
    case Month2: return two(c.month);
    case MonthShort: return MonthName(c.month, true);
    case MonthLong: return MonthName(c.month, false);
    case Quarter: return QString::number((c.month - 1) / 3 + 1);
    case DayOfYear:
        return QString::number(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1) + 1);
    case Year2: return two(c.year % 100);
    case Year4: return QString::number(c.year);
    case Hour: return QString::number(hour);
    case Hour2: return two(hour);
    case Minute: return QString::number(c.minute);
    case Minute2: return two(c.minute);
    case Second: return QString::number(c.second);
    case Second2: return two(c.second);
    case AmPm:
        // The length tells the forms apart: 3 is A/P and 5 is AM/PM, both keeping their case, and
        // the remaining AMPM gives capitals.
        if (p.text.size() == 3) return p.text[pm ? 2 : 0];                  // A/P
        if (p.text.size() == 5) return pm ? p.text.mid(3) : p.text.left(2); // AM/PM as written
        return pm ? QStringLiteral("PM") : QStringLiteral("AM");
    }
    return {};
}

QString formatDate(VbDate date, const QString& section, int firstDay, int firstWeek)
{
    const QList<DatePiece> pieces = dateTokens(section);
    bool twelveHour = false;
    // The whole pattern is searched before any text is made, because the marker usually follows
    // the hour it changes.
    for (const auto& p : pieces) twelveHour = twelveHour || p.kind == DateToken::AmPm;
    QString out;
    for (const DatePiece& p : pieces) out += pieceText(p, date, twelveHour, firstDay, firstWeek);
    return out;
}

Variant formatAsDate(const Variant& value, const QString& section, int firstDay, int firstWeek)
{
    // Text that is neither a date nor a number comes back unchanged and raises no error.
    if (value.type() == VarType::String && !IsDate(value) && !IsNumeric(value)) return value;
    if (value.type() == VarType::Binary) RaiseVbError(vberr::TypeMismatch);
    // Text is tried as a date first; only when that fails is it read as a number and taken as a
    // serial.
    const VbDate date = value.type() == VarType::String && !IsDate(value)
                            ? CDate(Variant(CDbl(value)))
                            : CDate(value);
    return Variant(formatDate(date, section, firstDay, firstWeek));
}

} // namespace

// Routes a value by its pattern: an empty one gives the text of CStr, Null needs a fourth section
// or stays Null, and otherwise the first section alone decides between date and number. Sections
// after the first are ignored for dates. Any result that is not Null must be a String, since
// FormatText reads it with stringValue.
Variant Format(const Variant& value, const QString& pattern, int firstDayOfWeek,
               int firstWeekOfYear)
{
    if (pattern.isEmpty()) return value.isNull() ? value : Variant(CStr(value));
    const QStringList sections = sectionsOf(pattern);
    if (value.isNull()) {
        if (sections.size() < 4) return value;
        QString text;
        // Null has no digits to fill in, so placeholders of the fourth section appear as written,
        // without quotes and backslashes.
        for (const Token& t : numberTokens(sections[3]))
            text += t.isLiteral() ? t.literal : QString(t.ch);
        return Variant(text);
    }
    if (isDatePattern(sections[0]))
        return formatAsDate(value, sections[0], firstDayOfWeek, firstWeekOfYear);
    return formatNumber(value, sections);
}

QString FormatText(const Variant& value, const QString& pattern, int firstDayOfWeek,
                   int firstWeekOfYear)
{
    // No pattern: the value's own text, without a Variant around it.
    if (pattern.isEmpty()) return value.isNull() ? QString() : CStr(value);
    const Variant v = Format(value, pattern, firstDayOfWeek, firstWeekOfYear);
    // stringValue would throw for any other kind; Format returns its input unconverted only when
    // that is Null or a String.
    return v.isNull() ? QString() : v.stringValue();
}

namespace {
// What "0.###..." with `decimals` places gives a finite number: its
// significant digits as ToDecimal spells them, rounded half away from zero
// the way RoundDecimal does, straight into one buffer. Grids show every
// unformatted number so, many thousands of times per list.
QString plainDecimals(double v, int significant, int decimals)
{
    // v must be finite; ScreenText sends infinity and NaN elsewhere.
    const bool negative = std::signbit(v) && v != 0.0;
    QVarLengthArray<char16_t, 64> digits;
    int point = 1;
    if (v == 0.0) {
        digits.append(u'0');
    } else {
        // The shortest digits that read back as the number, where there are
        // at most 15 of them, are its 15 significant digits less their
        // trailing zeros: a decimal of 15 digits survives the way to a
        // double and back. Longer ones are rounded as ToDecimal rounds.
        char buffer[40];
        const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific);
        const char* e = std::find(buffer, shortest.ptr, 'e');
        int count = 0;
        for (const char* c = buffer; c < e; ++c)
            count += *c != '.';
        // The shortcut holds for 15 digits only. A Single widened to double would spell out its
        // binary remainder, so it takes the rounding branch.
        if (significant == 15 && shortest.ec == std::errc() && e != shortest.ptr && count <= 15) {
            for (const char* c = buffer; c < e; ++c)
                if (*c != '.') digits.append(char16_t(*c));
            int exponent = 0;
            // from_chars accepts a minus but no plus sign, so a plus is stepped over.
            std::from_chars(e + (e[1] == '+' ? 2 : 1), shortest.ptr, exponent);
            point = exponent + 1;
        } else {
            const QString text = QString::number(std::fabs(v), 'e', significant - 1);
            const qsizetype ePos = text.indexOf(u'e');
            for (qsizetype i = 0; i < ePos; ++i)
                if (text[i] != u'.') digits.append(text[i].unicode());
            point = QStringView(text).mid(ePos + 1).toInt() + 1;
        }
    }
    const int n = int(digits.size());
    // The whole part's digits, then exactly `decimals` fraction digits.
    QVarLengthArray<char16_t, 64> all;
    int wholeCount = 0;
    bool up = false;
    if (point <= 0) {
        // Copies at most one digit more than is shown. It alone decides the rounding, because a
        // half goes away from zero whatever follows.
        for (int i = 0; i < -point + n && i <= decimals; ++i)
            all.append(i < -point ? u'0' : digits[i + point]);
    } else {
        for (int i = 0; i < std::max(point, n) && i <= point + decimals; ++i)
            all.append(i < n ? digits[i] : u'0');
        wholeCount = point;
    }
    if (all.size() > wholeCount + decimals) {
        // With six decimals 1.2345675 has eight digits here; the last, 5, is removed and the rest
        // rounds up to 1.234568.
        up = all.back() >= u'5';
        all.removeLast();
    }
    while (all.size() < wholeCount + decimals)
        all.append(u'0');
    if (up) {
        qsizetype i = all.size() - 1;
        while (i >= 0 && all[i] == u'9')
            all[i--] = u'0';
        if (i >= 0) {
            ++all[i];
        } else {
            // All digits were nines: 9.9999996 leaves 0000000 after the carry, and the new 1 makes
            // the whole part two digits long, giving 10.
            all.insert(all.cbegin(), u'1');
            ++wholeCount;
        }
    }
    int lead = 0;
    while (lead < wholeCount && all[lead] == u'0')
        ++lead;
    int keep = decimals;
    while (keep > 0 && all[wholeCount + keep - 1] == u'0')
        --keep;
    // Nothing is left to show but 0, so a tiny negative number gets no minus.
    const bool zero = lead == wholeCount && keep == 0;
    QString out;
    out.reserve(2 + (wholeCount - lead) + 1 + keep);
    if (negative && !zero) out += u'-';
    if (lead == wholeCount)
        out += u'0';
    else
        out.append(reinterpret_cast<const QChar*>(all.constData() + lead), wholeCount - lead);
    // Unlike a "0.###" pattern in formatMagnitude, no separator is left behind a whole number.
    if (keep > 0) {
        out += Regional().decimalSeparator;
        out.append(reinterpret_cast<const QChar*>(all.constData() + wholeCount), keep);
    }
    return out;
}
} // namespace

QString ScreenText(const Variant& value)
{
    if (value.type() != VarType::Double && value.type() != VarType::Single) return FormatText(value);
    const double v = value.doubleValue();
    if (!std::isfinite(v)) return FormatText(value);
    // Six decimals, or six significant digits where a small value (a
    // coefficient) needs more decimals for them.
    int decimals = 6;
    // 0.00012345678 has a floored logarithm of -4, so 9 decimals show 0.000123457. From 0.1
    // upwards six decimals apply, and 20 is the most. Zero is left out because it has no
    // logarithm.
    if (v != 0) decimals = std::clamp(5 - int(std::floor(std::log10(std::fabs(v)))), 6, 20);
    return plainDecimals(v, value.type() == VarType::Single ? 7 : 15, decimals);
}

} // namespace kalvor
