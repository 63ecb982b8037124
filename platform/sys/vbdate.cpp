// Date functions of the Basic runtime.
#include "platform/sys/vbdate.h"

#include "platform/sys/clock.h"
#include "platform/sys/vbcommon_p.h"
#include "platform/sys/vbruntime.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace kalvor {

using detail::DaySecond;
using detail::MakeSerial;
using detail::SplitSerial;

namespace {

// Takes date serials apart, does calendar arithmetic on them and names months and weekdays.
// DateAdd, DateDiff and DatePart check their interval before they look at the date, so an unknown
// interval raises 5 even when the date is Null. Calendar fields come from FromVbDate, while steps
// in days and seconds go through SplitSerial and MakeSerial. Serials built by DateSerial,
// TimeSerial and DateAdd pass the range test in checked. The week functions all rest on
// weekdayOfDay.
const char* const kMonths[12] = {"Ianuarie",   "Februarie", "Martie",    "Aprilie",
                                 "Mai",        "Iunie",     "Iulie",     "August",
                                 "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};
const char* const kMonthsShort[12] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun",
                                      "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
// Sunday comes first; WeekdayName computes its index for this order.
const char* const kDays[7] = {"Duminica", "Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata"};
const char* const kDaysShort[7] = {"Du", "Lu", "Ma", "Mi", "Jo", "Vi", "Sa"};

int resolveFirstDay(int firstDayOfWeek)
{
    if (firstDayOfWeek == vbUseSystemDayOfWeek) return Regional().firstDayOfWeek;
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) RaiseVbError(vberr::InvalidProcedureCall);
    return firstDayOfWeek;
}

int resolveFirstWeek(int firstWeekOfYear)
{
    if (firstWeekOfYear == vbUseSystem) return Regional().firstWeekOfYear;
    if (firstWeekOfYear < 1 || firstWeekOfYear > 3) RaiseVbError(vberr::InvalidProcedureCall);
    return firstWeekOfYear;
}

// Weekday of a day number, 1 for firstDay; 30.12.1899 was a Saturday.
int weekdayOfDay(std::int64_t day, int firstDay)
{
    // Day 0 has to give 7, a Saturday counted from Sunday: (0 + 6) % 7 + 1. The added 7 and second
    // remainder keep earlier days from going negative; day -1 gives 6, a Friday.
    const int sunday = int(((day + 6) % 7 + 7) % 7) + 1;
    return (sunday - firstDay + 7) % 7 + 1;
}

std::int64_t weekStart(std::int64_t day, int firstDay)
{
    return day - (weekdayOfDay(day, firstDay) - 1);
}

// Day number on which week 1 of the year begins.
std::int64_t firstWeekStart(int year, int firstDay, int firstWeek)
{
    const std::int64_t jan1 = DaysFromCivil(year, 1, 1);
    const int wd = weekdayOfDay(jan1, firstDay);
    switch (firstWeek) {
    case vbFirstFourDays:
        // Up to weekday 4, the week of 1 January still holds four days of the new year and is week
        // 1. If 1 January is weekday 5, week 1 starts three days later, on 4 January.
        return wd <= 4 ? jan1 - (wd - 1) : jan1 + (8 - wd);
    case vbFirstFullWeek:
        return wd == 1 ? jan1 : jan1 + (8 - wd);
    default:
        return jan1 - (wd - 1);
    }
}

// The interval in lower case; raises 5 for one the runtime does not know.
QString checkedInterval(const QString& interval)
{
    static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    const QString iv = interval.toLower();
    if (!known.contains(iv)) RaiseVbError(vberr::InvalidProcedureCall);
    return iv;
}

Variant integerOf(int value)
{
    // The cast selects the 16-bit Variant constructor, so the result is an Integer and not a Long;
    // years, day counts and the other parts all fit.
    return Variant(std::int16_t(value));
}

Variant part(const Variant& date, int CivilDateTime::*field)
{
    if (date.isNull()) return Variant::Null();
    // The member pointer picks the field, so Year to Second share one Null rule and one
    // conversion.
    return integerOf(FromVbDate(CDate(date)).*field);
}

VbDate checked(double serial)
{
    // A NaN serial fails both comparisons of the range test and so raises 5 too.
    if (!detail::InDateRange(serial)) RaiseVbError(vberr::InvalidProcedureCall);
    return {serial};
}

} // namespace

VbDate DateSerial(int year, int month, int day)
{
    // The two-digit rule applies to the year as given, before the months carry: year 99 with month
    // 13 is January 2000.
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    const int m0 = month - 1;
    // Rounds down, where plain division would round toward zero: month 0 gives m0 = -1, carry -1
    // and m = 12, December of the year before.
    const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    year += carry;
    const int m = m0 - carry * 12 + 1;
    if (year < 100 || year > 9999) RaiseVbError(vberr::InvalidProcedureCall);
    // The day is a plain offset from the first of the month, which is what lets day 0 or 32 fall
    // into a neighbouring month.
    return checked(double(DaysFromCivil(year, m, 1) + day - 1));
}

VbDate TimeSerial(int hour, int minute, int second)
{
    // Summed as double, so large hour or minute counts do not overflow an int.
    const double secs = hour * 3600.0 + minute * 60.0 + second;
    return checked(secs / 86400.0);
}

VbDate Now()
{
    const QDateTime now = CurrentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return ToVbDate({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

VbDate Date()
{
    const QDate d = Today();
    return ToVbDate({d.year(), d.month(), d.day()});
}

Variant DateAdd(const QString& interval, double number, const Variant& date)
{
    const QString iv = checkedInterval(interval);
    if (date.isNull()) return Variant::Null();
    // The bound keeps the conversion to an integer defined and the products with the units below
    // well within 64 bits.
    if (!std::isfinite(number) || std::fabs(number) > 1e10)
        RaiseVbError(vberr::InvalidProcedureCall);
    // Fractions are dropped toward zero: 1.9 adds 1 and -1.9 takes away 1.
    const auto n = std::int64_t(std::trunc(number));
    const VbDate start = CDate(date);
    const DaySecond ds = SplitSerial(start.serial);

    if (iv == "yyyy" || iv == "q" || iv == "m") {
        const std::int64_t months = n * (iv == "yyyy" ? 12 : iv == "q" ? 3 : 1);
        const CivilDateTime c = FromVbDate(start);
        // Counts months from year 0, so one division gives year and month: 31.01.2024 plus one
        // month is total 24289, hence year 2024, m = 2, and the day is cut to 29.
        const std::int64_t total = std::int64_t(c.year) * 12 + (c.month - 1) + months;
        const std::int64_t y = total >= 0 ? total / 12 : -((11 - total) / 12);
        if (y < 100 || y > 9999) RaiseVbError(vberr::InvalidProcedureCall);
        const int m = int(total - y * 12) + 1;
        const int d = std::min(c.day, detail::DaysInMonth(int(y), m));
        return Variant(checked(MakeSerial(DaysFromCivil(int(y), m, d), ds.second)));
    }
    if (iv == "y" || iv == "d" || iv == "w" || iv == "ww") {
        const std::int64_t days = iv == "ww" ? n * 7 : n;
        return Variant(checked(MakeSerial(ds.day + days, ds.second)));
    }
    const std::int64_t unit = iv == "h" ? 3600 : iv == "n" ? 60 : 1;
    // Whole seconds from day 0 run evenly through negative serials, whose fraction counts the
    // other way. The remainder must be 0 to 86399 for MakeSerial: total -3600 becomes day -1,
    // second 82800.
    const std::int64_t total = ds.day * 86400 + ds.second + n * unit;
    std::int64_t day = total / 86400;
    std::int64_t sec = total % 86400;
    if (sec < 0) {
        sec += 86400;
        --day;
    }
    return Variant(checked(MakeSerial(day, int(sec))));
}

Variant DateDiff(const QString& interval, const Variant& date1, const Variant& date2,
                 int firstDayOfWeek, int firstWeekOfYear)
{
    const QString iv = checkedInterval(interval);
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    // Called only for its range check; no difference below depends on the week rule.
    resolveFirstWeek(firstWeekOfYear);
    if (date1.isNull() || date2.isNull()) return Variant::Null();
    const VbDate da = CDate(date1);
    const VbDate db = CDate(date2);
    const DaySecond a = SplitSerial(da.serial);
    const DaySecond b = SplitSerial(db.serial);
    const CivilDateTime ca = FromVbDate(da);
    const CivilDateTime cb = FromVbDate(db);
    std::int64_t r = 0;
    // Years are subtracted as bare numbers, so 31 December to 1 January counts as one year
    // although only a day has passed.
    if (iv == "yyyy")
        r = cb.year - ca.year;
    else if (iv == "q")
        r = (cb.year * 4 + (cb.month - 1) / 3) - (ca.year * 4 + (ca.month - 1) / 3);
    else if (iv == "m")
        r = (cb.year * 12 + cb.month) - (ca.year * 12 + ca.month);
    else if (iv == "y" || iv == "d")
        r = b.day - a.day;
    else if (iv == "w")
        r = (b.day - a.day) / 7;
    else if (iv == "ww")
        r = (weekStart(b.day, firstDay) - weekStart(a.day, firstDay)) / 7;
    else if (iv == "h")
        r = (b.day * 24 + b.second / 3600) - (a.day * 24 + a.second / 3600);
    else if (iv == "n")
        r = (b.day * 1440 + b.second / 60) - (a.day * 1440 + a.second / 60);
    else // "s"
        r = (b.day * 86400 + b.second) - (a.day * 86400 + a.second);
    // Seconds leave the 32-bit range after about 68 years, and Variant::Long does not check it.
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        RaiseVbError(vberr::Overflow);
    return Variant::Long(r);
}

int WeekdayOf(VbDate date, int firstDayOfWeek)
{
    return weekdayOfDay(SplitSerial(date.serial).day, resolveFirstDay(firstDayOfWeek));
}

int WeekOfYear(VbDate date, int firstDayOfWeek, int firstWeekOfYear)
{
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    const int firstWeek = resolveFirstWeek(firstWeekOfYear);
    const std::int64_t day = SplitSerial(date.serial).day;
    // The year is read from the rounded day, so it agrees with the day number when a time rounds
    // up to midnight.
    int year = FromVbDate({double(day)}).year;
    std::int64_t start = firstWeekStart(year, firstDay, firstWeek);
    // With Monday first and vbFirstFourDays, week 1 of 2021 starts on 4 January. 1.1.2021 lies
    // before it, so weeks are counted from 30.12.2019, the start of week 1 of 2020, and the result
    // is 53.
    if (day < start) {
        start = firstWeekStart(year - 1, firstDay, firstWeek);
    } else if (firstWeek == vbFirstFourDays &&
               day >= firstWeekStart(year + 1, firstDay, firstWeek)) {
        // Late December can belong to the next year: with Monday first, 30.12.2024 already opens
        // week 1 of 2025.
        return 1;
    }
    return int((weekStart(day, firstDay) - start) / 7) + 1;
}

Variant DatePart(const QString& interval, const Variant& date, int firstDayOfWeek,
                 int firstWeekOfYear)
{
    const QString iv = checkedInterval(interval);
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    const int firstWeek = resolveFirstWeek(firstWeekOfYear);
    if (date.isNull()) return Variant::Null();
    const VbDate d = CDate(date);
    const CivilDateTime c = FromVbDate(d);
    if (iv == "yyyy") return integerOf(c.year);
    if (iv == "q") return integerOf((c.month - 1) / 3 + 1);
    if (iv == "m") return integerOf(c.month);
    if (iv == "y")
        return integerOf(int(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) +
                         1);
    if (iv == "d") return integerOf(c.day);
    if (iv == "w") return integerOf(WeekdayOf(d, firstDay));
    if (iv == "ww") return integerOf(WeekOfYear(d, firstDay, firstWeek));
    if (iv == "h") return integerOf(c.hour);
    if (iv == "n") return integerOf(c.minute);
    return integerOf(c.second);
}

Variant Weekday(const Variant& date, int firstDayOfWeek)
{
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    if (date.isNull()) return Variant::Null();
    return integerOf(WeekdayOf(CDate(date), firstDay));
}

Variant Year(const Variant& date) { return part(date, &CivilDateTime::year); }
Variant Month(const Variant& date) { return part(date, &CivilDateTime::month); }
Variant Day(const Variant& date) { return part(date, &CivilDateTime::day); }
Variant Hour(const Variant& date) { return part(date, &CivilDateTime::hour); }
Variant Minute(const Variant& date) { return part(date, &CivilDateTime::minute); }
Variant Second(const Variant& date) { return part(date, &CivilDateTime::second); }

QString MonthName(int month, bool abbreviated)
{
    if (month < 1 || month > 12) RaiseVbError(vberr::InvalidProcedureCall);
    return QString::fromLatin1(abbreviated ? kMonthsShort[month - 1] : kMonths[month - 1]);
}

QString WeekdayName(int weekday, bool abbreviated, int firstDayOfWeek)
{
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    if (weekday < 1 || weekday > 7) RaiseVbError(vberr::InvalidProcedureCall);
    // Weekday 7 with Monday first gives (6 + 1) % 7 = 0, Duminica.
    const int sunday0 = (weekday - 1 + firstDay - 1) % 7; // 0 = Sunday
    return QString::fromLatin1(abbreviated ? kDaysShort[sunday0] : kDays[sunday0]);
}

} // namespace kalvor
