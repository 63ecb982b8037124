/*
 * Pins the VB date functions where the calendar is awkward: month ends, leap years, year edges and
 * times before serial 0. Most tests walk a table of inputs and expected values, with dates built
 * by D, so the expectations rest on ToVbDate. Null dates come back as Null, while bad arguments
 * raise VB errors that VbErrorOf returns as numbers: 5 for an invalid call, 6 for overflow, 13 for
 * a type mismatch.
 */
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using namespace kalvor;
using kalvor::test::VbErrorOf;

namespace {
Variant D(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return Variant(ToVbDate({y, m, d, h, n, s}));
}
} // namespace

TEST(VbDates, DateSerialCarriesAndWindowsYears)
{
    // Months and days out of range carry over: month -12 is 13 months before January 2024, thus
    // December 2022, and day 0 is the last day of the month before. Two-digit years split between
    // 29, read as 2029, and 30, read as 1930.
    struct Case {
        int y, m, d;
        Variant expected;
    } cases[] = {
        {2024, 2, 30, D(2024, 3, 1)},  {2024, 13, 1, D(2025, 1, 1)}, {2024, 0, 1, D(2023, 12, 1)},
        {2024, -12, 1, D(2022, 12, 1)}, {2024, 3, 0, D(2024, 2, 29)}, {2023, 3, 0, D(2023, 2, 28)},
        {24, 1, 1, D(2024, 1, 1)},     {29, 6, 1, D(2029, 6, 1)},    {30, 1, 1, D(1930, 1, 1)},
        {99, 12, 31, D(1999, 12, 31)}, {1899, 12, 31, Variant(EmptyDateSentinel)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Variant(DateSerial(c.y, c.m, c.d)), c.expected) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(VbErrorOf([] { DateSerial(10000, 1, 1); }), 5);
    EXPECT_EQ(VbErrorOf([] { DateSerial(-1, 1, 1); }), 5);
    EXPECT_DOUBLE_EQ(TimeSerial(18, 30, 0).serial, 0.7708333333333334);
}

TEST(VbDates, DateAddAtMonthEndsAndLeapYears)
{
    // Month, quarter and year steps cut the day to the target month's end. "w" moves by days like
    // "d", "ww" by seven, and a fraction is dropped: 2.9 days move two. In the last row plain
    // arithmetic on the serial would fail: 0.25 - 0.5 is -0.25, which reads as 06:00 on the 30th,
    // while 18:00 on the 29th is -1.75.
    struct Case {
        const char* interval;
        double number;
        Variant from, to;
    } cases[] = {
        {"m", 1, D(2024, 1, 31), D(2024, 2, 29)},
        {"m", 1, D(2023, 1, 31), D(2023, 2, 28)},
        {"m", -1, D(2024, 3, 31), D(2024, 2, 29)},
        {"M", 1, D(2024, 1, 31, 10, 30), D(2024, 2, 29, 10, 30)},
        {"q", 1, D(2023, 11, 30), D(2024, 2, 29)},
        {"yyyy", 1, D(2024, 2, 29), D(2025, 2, 28)},
        {"yyyy", 4, D(2024, 2, 29), D(2028, 2, 29)},
        {"m", 14, D(2023, 12, 15), D(2025, 2, 15)},
        {"d", 1, D(2024, 2, 28), D(2024, 2, 29)},
        {"d", 45, D(2024, 1, 20), D(2024, 3, 5)},
        {"w", -1, D(2024, 3, 1), D(2024, 2, 29)},
        {"ww", 1, D(2023, 12, 28), D(2024, 1, 4)},
        {"d", 2.9, D(2024, 1, 1), D(2024, 1, 3)},
        {"h", 25, D(2023, 12, 31, 23), D(2024, 1, 2)},
        {"n", -30, D(2024, 1, 1, 0, 10), D(2023, 12, 31, 23, 40)},
        {"s", 86400, D(1970, 1, 1), D(1970, 1, 2)},
        {"d", 1, D(1899, 12, 29, 6), D(1899, 12, 30, 6)},
        {"h", -12, D(1899, 12, 30, 6), D(1899, 12, 29, 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + CStr(c.from).toStdString());
        EXPECT_EQ(DateAdd(c.interval, c.number, c.from), c.to);
    }
    EXPECT_TRUE(DateAdd("d", 1, Variant::Null()).isNull());
    EXPECT_EQ(DateAdd("d", 1, "28.02.2024"), D(2024, 2, 29));
    EXPECT_EQ(VbErrorOf([] { DateAdd("x", 1, D(2024, 1, 1)); }), 5);
    EXPECT_EQ(VbErrorOf([] { DateAdd("yyyy", 1, D(9999, 6, 1)); }), 5);
}

TEST(VbDates, DateDiffCountsBoundaries)
{
    // The count is of boundaries crossed, not time elapsed: 23:00 to 01:00 is one day. "w"
    // differs, counting full seven-day spans, so 13 days give 1, and "ww" counts arrivals at the
    // first weekday. In the last row subtracting the serials, about -1.958 and 0.042, would give
    // two days instead of 7200 seconds.
    struct Case {
        const char* interval;
        Variant a, b;
        int firstDay;
        int expected;
    } cases[] = {
        {"d", D(2024, 1, 1, 23), D(2024, 1, 2, 1), vbSunday, 1},
        {"d", D(2024, 3, 1), D(2024, 2, 1), vbSunday, -29},
        {"yyyy", D(2023, 12, 31), D(2024, 1, 1), vbSunday, 1},
        {"m", D(2024, 1, 31), D(2024, 2, 1), vbSunday, 1},
        {"q", D(2023, 12, 31), D(2024, 4, 1), vbSunday, 2},
        {"w", D(2024, 1, 1), D(2024, 1, 14), vbSunday, 1},
        {"ww", D(2024, 1, 6), D(2024, 1, 7), vbSunday, 1},   // Saturday to Sunday
        {"ww", D(2024, 1, 6), D(2024, 1, 7), vbMonday, 0},
        {"ww", D(2024, 1, 7), D(2024, 1, 8), vbMonday, 1},
        {"h", D(2024, 1, 1, 10, 59), D(2024, 1, 1, 11, 1), vbSunday, 1},
        {"n", D(2024, 1, 1, 10, 59, 59), D(2024, 1, 1, 11, 0, 0), vbSunday, 1},
        {"s", D(1899, 12, 29, 23), D(1899, 12, 30, 1), vbSunday, 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(DateDiff(c.interval, c.a, c.b, c.firstDay), Variant::Long(c.expected));
    }
    EXPECT_TRUE(DateDiff("d", Variant::Null(), D(2024, 1, 1)).isNull());
    // 200 years is about 6.3 billion seconds, past the 2,147,483,647 a Long can hold.
    EXPECT_EQ(VbErrorOf([] { DateDiff("s", D(1900, 1, 1), D(2100, 1, 1)); }), 6);
}

TEST(VbDates, WeekNumbersAtYearEdges)
{
    // In 2012 week 1 is 1 January alone, week 2 opens on the 2nd, and 364 days later 31 December
    // opens week 54. Under the four-day rule 29 December 2003 is in week 1, since 1 January 2004
    // is a Thursday and leaves that week four days in 2004.
    struct Case {
        Variant date;
        int firstDay, firstWeek, week;
    } cases[] = {
        // Week 1 holds 1 January, weeks from Monday (the weekly receipts columns).
        {D(2023, 1, 1), vbMonday, vbFirstJan1, 1},   // a Sunday: week 1 is one day
        {D(2023, 1, 2), vbMonday, vbFirstJan1, 2},
        {D(2024, 4, 1), vbMonday, vbFirstJan1, 14},
        {D(2024, 4, 30), vbMonday, vbFirstJan1, 18},
        {D(2024, 12, 31), vbMonday, vbFirstJan1, 53},
        {D(2012, 12, 31), vbMonday, vbFirstJan1, 54}, // a leap year opening on a Sunday
        {D(2024, 1, 6), vbSunday, vbFirstJan1, 1},
        {D(2024, 1, 7), vbSunday, vbFirstJan1, 2},
        // Four days in the new year (the ISO weeks).
        {D(2021, 1, 1), vbMonday, vbFirstFourDays, 53},
        {D(2021, 1, 4), vbMonday, vbFirstFourDays, 1},
        {D(2020, 12, 28), vbMonday, vbFirstFourDays, 53},
        {D(2003, 12, 29), vbMonday, vbFirstFourDays, 1},
        {D(2024, 12, 31), vbMonday, vbFirstFourDays, 1},
        {D(2026, 1, 1), vbMonday, vbFirstFourDays, 1},
        // The first whole week.
        {D(2023, 1, 1), vbSunday, vbFirstFullWeek, 1},
        {D(2022, 1, 1), vbSunday, vbFirstFullWeek, 52},
        {D(2022, 1, 2), vbSunday, vbFirstFullWeek, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.date).toStdString());
        EXPECT_EQ(DatePart("ww", c.date, c.firstDay, c.firstWeek), Variant(std::int16_t(c.week)));
    }
}

TEST(VbDates, PartsOfADate)
{
    // "y" is 31 + 29 + 1 = 61, and Friday is day 6 counted from Sunday but 5 from Monday.
    const Variant d = D(2024, 3, 1, 14, 5, 9); // a Friday
    struct Case {
        const char* interval;
        int value;
    } parts[] = {{"yyyy", 2024}, {"q", 1}, {"m", 3}, {"y", 61}, {"d", 1},
                 {"w", 6},       {"h", 14}, {"n", 5}, {"s", 9}};
    for (const auto& p : parts) EXPECT_EQ(DatePart(p.interval, d), Variant(std::int16_t(p.value))) << p.interval;
    EXPECT_EQ(DatePart("w", d, vbMonday), Variant(std::int16_t(5)));
    EXPECT_EQ(Weekday(d, vbUseSystemDayOfWeek), Variant(std::int16_t(5))); // the region starts on Monday
    EXPECT_EQ(Year(d), Variant(std::int16_t(2024)));
    EXPECT_EQ(Month("15.08.2023"), Variant(std::int16_t(8)));
    EXPECT_EQ(Day(d), Variant(std::int16_t(1)));
    EXPECT_EQ(Minute(d), Variant(std::int16_t(5)));
    // The unary plus turns the lambdas into function pointers of one type; without it the list has
    // no common element type.
    for (auto f : {+[] { return Year(Variant::Null()); }, +[] { return Weekday(Variant::Null()); },
                   +[] { return DatePart("m", Variant::Null()); }})
        EXPECT_TRUE(f().isNull());
    EXPECT_EQ(VbErrorOf([] { Weekday(D(2024, 1, 1), 8); }), 5);
    EXPECT_EQ(VbErrorOf([] { Year("no date"); }), 13);

    EXPECT_EQ(WeekdayOf(ToVbDate({1899, 12, 30})), 7); // the serial's day 0 is a Saturday
    EXPECT_EQ(WeekdayOf(ToVbDate({1800, 1, 1})), 4);   // a Wednesday, before the serial's start

    // today is read before now; in the other order a midnight between the calls would make the
    // difference negative.
    const VbDate today = Date(), now = Now();
    EXPECT_EQ(today.serial, std::floor(today.serial));
    EXPECT_GE(now.serial - today.serial, 0.0);
    EXPECT_LT(now.serial - today.serial, 1.0 + 1e-6); // midnight may pass between the calls
}

TEST(VbDates, RomanianNames)
{
    // The weekday number counts from the given first day, so 1 is Sunday by default and Monday
    // with vbMonday.
    EXPECT_EQ(MonthName(1), "Ianuarie");
    EXPECT_EQ(MonthName(5, true), "Mai");
    EXPECT_EQ(MonthName(11, true), "Noi");
    EXPECT_EQ(WeekdayName(1), "Duminica");
    EXPECT_EQ(WeekdayName(1, false, vbMonday), "Luni");
    EXPECT_EQ(WeekdayName(7, true), "Sa");
    EXPECT_EQ(VbErrorOf([] { MonthName(13); }), 5);
    EXPECT_EQ(VbErrorOf([] { WeekdayName(0); }), 5);
}
