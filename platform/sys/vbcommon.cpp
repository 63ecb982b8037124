// Decimal digits and serial splitting for the runtime's source files.
#include "platform/sys/vbcommon_p.h"

#include <QLocale>

#include <cmath>

namespace kalvor::detail {

// Turns doubles, whole numbers and currency amounts into a digit string with a point position, and
// rounds on that string instead of the binary fraction. Each ToDecimal result can go to
// RoundDecimal, whose parts are read as text or turned back into a double. Separately, SplitSerial
// takes a date serial apart into day and second, and MakeSerial joins such a pair again. No
// changing state is kept between calls.
DecimalDigits ToDecimal(double v, int significant)
{
    DecimalDigits d;
    d.negative = std::signbit(v) && v != 0.0;
    // Zero, infinity and NaN all become the single digit 0, since the last two have no digits to
    // spell.
    if (v == 0.0 || !std::isfinite(v)) {
        d.digits = QStringLiteral("0");
        d.point = 1;
        return d;
    }
    // "d.dddddddddddddde±x": 15 significant digits and the exponent.
    const QString e = QString::number(std::fabs(v), 'e', significant - 1);
    const qsizetype ePos = e.indexOf(u'e');
    d.digits = e.left(ePos).remove(u'.');
    d.point = e.mid(ePos + 1).toInt() + 1;
    return d;
}

namespace {
// Digits of |v|; the magnitude of the smallest value does not fit a signed number.
QString magnitudeText(std::int64_t v)
{
    return QString::number(v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v));
}
} // namespace

DecimalDigits ToDecimal(std::int64_t whole)
{
    DecimalDigits d;
    d.negative = whole < 0;
    d.digits = magnitudeText(whole);
    d.point = int(d.digits.size());
    return d;
}

DecimalDigits ToDecimal(VbCurrency c)
{
    DecimalDigits d = ToDecimal(c.scaled);
    // The four implied decimals only move the point: a scaled 12345 goes from point 5 to 1 and
    // reads 1.2345, a scaled 5 ends at point -3 and reads 0.0005.
    d.point -= 4;
    return d;
}

bool RoundedDigits::isZero() const
{
    for (QChar ch : whole + fraction)
        if (ch != u'0') return false;
    return true;
}

double RoundedDigits::toDouble() const
{
    QString text = (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty()) text += u'.' + fraction;
    const double v = QLocale::c().toDouble(text);
    return negative ? -v : v;
}

RoundedDigits RoundDecimal(const DecimalDigits& d, int decimals, HalfRule rule)
{
    QString whole, frac;
    const int n = int(d.digits.size());
    if (d.point <= 0) {
        frac = QString(-d.point, u'0') + d.digits;
    } else if (d.point >= n) {
        whole = d.digits + QString(d.point - n, u'0');
    } else {
        whole = d.digits.left(d.point);
        frac = d.digits.mid(d.point);
    }

    bool up = false;
    if (frac.size() > decimals) {
        const QChar next = frac[decimals];
        bool restNonZero = false;
        for (qsizetype i = decimals + 1; i < frac.size(); ++i)
            if (frac[i] != u'0') restNonZero = true;
        frac.truncate(decimals);
        if (next > u'5' || (next == u'5' && (rule == HalfRule::AwayFromZero || restNonZero))) {
            up = true;
        } else if (next == u'5') {
            // Half to even looks at the last kept digit: 2.5 stays 2, 3.5 becomes 4. With nothing
            // kept, as for 0.5 to no decimals, it rounds down to 0.
            const QString kept = whole + frac;
            up = !kept.isEmpty() && (kept.back().unicode() - u'0') % 2 == 1;
        }
    } else {
        frac += QString(decimals - frac.size(), u'0');
    }

    QString all = whole + frac;
    if (up) {
        // The carry can lengthen the number: 9.99 to one decimal keeps 99, which turns to 00 and
        // gets a 1 in front, giving 10.0.
        qsizetype i = all.size() - 1;
        while (i >= 0 && all[i] == u'9')
            all[i--] = u'0';
        if (i >= 0)
            all[i] = QChar(all[i].unicode() + 1);
        else
            all.prepend(u'1');
    }
    RoundedDigits r;
    r.whole = all.left(all.size() - decimals);
    r.fraction = all.right(decimals);
    qsizetype lead = 0;
    while (lead < r.whole.size() && r.whole[lead] == u'0')
        ++lead;
    r.whole.remove(0, lead);
    // Set last because isZero needs the finished digits; -0.001 to two decimals loses its sign.
    r.negative = d.negative && !r.isZero();
    return r;
}

DaySecond SplitSerial(double serial)
{
    serial = DateSerialInRange(serial);
    DaySecond r;
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    r.day = std::int64_t(whole);
    std::int64_t secs = std::int64_t(std::floor(frac * 86400.0 + 0.5));
    if (secs >= 86400) {
        secs -= 86400;
        r.day += serial < 0 ? -1 : 1;
    }
    r.second = int(secs);
    return r;
}

double MakeSerial(std::int64_t day, int second)
{
    const double frac = second / 86400.0;
    // On negative days the time counts away from zero: day -2 at 6:00 is -2.25, which SplitSerial
    // reads back as the same pair.
    return day < 0 ? double(day) - frac : double(day) + frac;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    // The month must be 1 to 12; it indexes the table unchecked.
    return days[month - 1];
}

} // namespace kalvor::detail
