// Date functions of the Basic runtime on date serials (days since 30.12.1899,
// the time of day as the fraction), and the workstation's Romanian month and
// weekday names. Functions that take a Variant date give Null for Null and
// read text through CDate.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

namespace kalvor {

// First day of the week: 1 Sunday ... 7 Saturday; 0 takes the regional one.
enum VbDayOfWeek : int {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday = 2,
    vbTuesday = 3,
    vbWednesday = 4,
    vbThursday = 5,
    vbFriday = 6,
    vbSaturday = 7,
};

// Which week is week 1: the one holding 1 January, the first with four days
// of the new year, or the first whole week; 0 takes the regional rule.
enum VbFirstWeekOfYear : int {
    vbUseSystem = 0,
    vbFirstJan1 = 1,
    vbFirstFourDays = 2,
    vbFirstFullWeek = 3,
};

// The date optional date fields hold when nobody filled them: 31.12.1899.
inline constexpr VbDate EmptyDateSentinel{1.0};

// Years 0 to 29 mean 2000 to 2029, 30 to 99 mean 1930 to 1999; months and days
// outside their range carry into the neighbouring ones (month 13 is January
// of the next year, day 0 the last day of the month before). Raises 5 outside
// the years 100 to 9999.
VbDate DateSerial(int year, int month, int day);
VbDate TimeSerial(int hour, int minute, int second);

// Both read the program's clock (platform/sys/clock.h).
VbDate Now();
VbDate Date(); // today, without a time

// Intervals: "yyyy" years, "q" quarters, "m" months, "y", "d", "w" days,
// "ww" weeks, "h" hours, "n" minutes, "s" seconds; any other raises 5.
// Adding months keeps the day, or takes the month's last day when it is
// shorter (31 January plus one month is the last day of February).
Variant DateAdd(const QString& interval, double number, const Variant& date);
// The number of interval boundaries from date1 to date2 ("w": whole weeks,
// "ww": first days of the week crossed).
Variant DateDiff(const QString& interval, const Variant& date1, const Variant& date2,
                 int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);
// "w" is the weekday counted from firstDayOfWeek, "ww" the week of the year
// (a date before week 1 belongs to the last week of the year before; with
// vbFirstFourDays the days of next year's week 1 give 1).
Variant DatePart(const QString& interval, const Variant& date, int firstDayOfWeek = vbSunday,
                 int firstWeekOfYear = vbFirstJan1);

Variant Weekday(const Variant& date, int firstDayOfWeek = vbSunday);
Variant Year(const Variant& date);
Variant Month(const Variant& date);
Variant Day(const Variant& date);
Variant Hour(const Variant& date);
Variant Minute(const Variant& date);
Variant Second(const Variant& date);

// The same on a date value, for code that holds one already.
int WeekdayOf(VbDate date, int firstDayOfWeek = vbSunday);
int WeekOfYear(VbDate date, int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

// "Ianuarie" ... "Decembrie", or "Ian" ... "Dec"; raises 5 outside 1 to 12.
QString MonthName(int month, bool abbreviated = false);
// "Duminica" ... "Sambata" (or "Du" ... "Sa") for weekday 1 to 7 counted from
// firstDayOfWeek; raises 5 outside 1 to 7.
QString WeekdayName(int weekday, bool abbreviated = false, int firstDayOfWeek = vbSunday);

} // namespace kalvor
