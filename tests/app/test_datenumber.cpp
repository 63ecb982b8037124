/*
 * Pins the date and number helpers to fixed expected values: filled lists, Romanian names, Jet
 * date literals, text-to-number conversion, month and week arithmetic, Unix seconds and the
 * handling of Null. Expected dates come from D, and filled lists are flattened by itemsOf into
 * strings that compare in one go. The regional settings are shared by the whole process, so the
 * tests that change them hold them in a scoped object or save them and put them back; a leftover
 * separator would change later conversions. Refused input is checked by its error number through
 * VbErrorOf.
 */
#include "app/modDateNumber.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "tests/common/testutil.h"

#include <QComboBox>
#include <QLocale>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace kalvor;
using kalvor::test::ScopedRegional;
using kalvor::test::VbErrorOf;

namespace {
// The hour defaults to 0, so D(y, m, d) is midnight; tests pass an hour where the time part has to
// be dropped or kept.
VbDate D(int y, int m, int d, int h = 0) { return ToVbDate({y, m, d, h, 0, 0}); }

// The items of a list as "text=data" pairs.
QStringList itemsOf(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i) + u'=' + box.itemData(i).toString();
    return out;
}
QStringList itemsOf(const QListWidget& list)
{
    // Reads Qt::UserRole, the role QComboBox::itemData uses by default, so both overloads see the
    // same data. An item without data gives empty text after the sign, as in "(toti)=".
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text() + u'=' + list.item(i)->data(Qt::UserRole).toString();
    return out;
}
} // namespace

TEST(DateNumberLists, NumberListsCountUpOrDownAndKeepEarlierItems)
{
    QComboBox years;
    // Both ends are included: 2024 - 2002 + 1 = 23 items.
    FillNumberList(&years, 2002, 2024);
    ASSERT_EQ(years.count(), 23);
    EXPECT_EQ(itemsOf(years).first(), "2002=2002");
    EXPECT_EQ(itemsOf(years).last(), "2024=2024");

    QListWidget down;
    down.addItem("(toti)");
    // A first number above the last one counts down, and the item already there stays on top.
    FillNumberList(&down, 2024, 2020);
    EXPECT_EQ(itemsOf(down), QStringList({"(toti)=", "2024=2024", "2023=2023", "2022=2022",
                                          "2021=2021", "2020=2020"}));

    QComboBox one;
    // Equal ends give one item, not an empty list.
    FillNumberList(&one, 7, 7);
    EXPECT_EQ(itemsOf(one), QStringList({"7=7"}));

    // The 16-bit ends are reached without an overflow after the last item.
    QComboBox top, bottom;
    // One list goes up to the highest 16-bit value and the other down to the lowest, as the step
    // past the last item would overflow at a different end in each direction.
    FillNumberList(&top, 32765, 32767);
    FillNumberList(&bottom, -32767, -32768);
    EXPECT_EQ(itemsOf(top), QStringList({"32765=32765", "32766=32766", "32767=32767"}));
    EXPECT_EQ(itemsOf(bottom), QStringList({"-32767=-32767", "-32768=-32768"}));
}

TEST(DateNumberLists, MonthListAddsTwelveMonthsAfterExistingItems)
{
    QComboBox box;
    box.addItem("-");
    // With one item already at index 0, month m lands at index m, and the count is 1 + 12.
    FillMonthList(&box);
    ASSERT_EQ(box.count(), 13);
    EXPECT_EQ(box.itemText(1), "1\nIanuarie");
    EXPECT_EQ(box.itemData(1).toInt(), 1);
    EXPECT_EQ(box.itemText(12), "12\nDecembrie");
    EXPECT_EQ(box.itemData(12).toInt(), 12);

    QListWidget list;
    FillMonthList(&list);
    ASSERT_EQ(list.count(), 12);
    // The list was empty, so indexes start at 0 and May, month 5, is at index 4.
    EXPECT_EQ(itemsOf(list)[4], "5\nMai=5");
}

// The control pack's box takes the items through its own add-item, so the
// number and the name land in separate columns and the box shows the column
// the window chose; its item data and QComboBox's agree.
TEST(DateNumberLists, ControlPackBoxSplitsMonthsIntoColumns)
{
    ui::ComboBox box;
    box.SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    // The row for 0 takes index 0, which makes the row index equal to the month number in the loop
    // below.
    box.AddItem(QStringLiteral("0\n(toate)"), 0);
    FillMonthList(&box);
    ASSERT_EQ(box.ListCount(), 13);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(box.ColumnText(m, 0), QString::number(m));
        EXPECT_EQ(box.ColumnText(m, 1), MonthNameRo(std::int16_t(m), false));
        EXPECT_EQ(box.ItemData(m).toInt(), m);
        EXPECT_EQ(box.itemData(m).toInt(), m);
    }
    EXPECT_EQ(box.List(10), "10\nOctombrie");
    EXPECT_EQ(box.ListIndex(), -1) << "filling chooses nothing";

    // The selected row stays the same while the text column changes: row 10 reads "10" in column 0
    // and "Octombrie" in column 1.
    box.SetListIndex(10);
    EXPECT_EQ(box.Text(), "10");
    box.SetTextColumn(1);
    EXPECT_EQ(box.Text(), "Octombrie");
    EXPECT_EQ(box.currentData().toInt(), 10);
    // Setting a text that stands in the shown column selects its row, so "Mai" leads to the row
    // with data 5. This depends on the text column still being 1.
    box.SetText(QStringLiteral("Mai"));
    EXPECT_EQ(box.ItemData(box.ListIndex()).toInt(), 5);

    ui::ComboBox years;
    FillNumberList(&years, 2024, 2022);
    ASSERT_EQ(years.ListCount(), 3);
    EXPECT_EQ(years.List(0), "2024");
    EXPECT_EQ(years.ItemData(2).toInt(), 2022);
    EXPECT_EQ(years.findData(2023), 1);
}

TEST(DateNumber, RomanianNames)
{
    struct Month {
        int month;
        const char *full, *shortName;
    } months[] = {{1, "Ianuarie", "Ian"},    {5, "Mai", "Mai"},       {9, "Septembrie", "Sep"},
                  {11, "Noiembrie", "Noi"},  {12, "Decembrie", "Dec"}, {0, "", ""},
                  {13, "", ""},              {-1, "", ""}};
    // Months 0, 13 and -1 are out of range and give an empty name in both forms instead of an
    // error.
    for (const auto& m : months) {
        EXPECT_EQ(MonthNameRo(std::int16_t(m.month), false), m.full) << m.month;
        EXPECT_EQ(MonthNameRo(std::int16_t(m.month), true), m.shortName) << m.month;
    }
    // Monday 26.02.2024 to Sunday 03.03.2024, across the leap day.
    const char* full[] = {"Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata", "Duminica"};
    const char* shortNames[] = {"Lu", "Ma", "Mi", "Jo", "Vi", "Sa", "Du"};
    for (int i = 0; i < 7; ++i) {
        // One whole unit of the serial is one day: i = 3 gives 29 February, i = 4 gives 1 March,
        // and i = 6 gives Sunday 3 March.
        const VbDate day{D(2024, 2, 26).serial + i};
        EXPECT_EQ(DayNameRo(day, false), full[i]);
        EXPECT_EQ(DayNameRo(day, true), shortNames[i]);
    }
}

TEST(DateNumber, JetDateLiteralsWithoutLeadingZeros)
{
    // Day 0 is 30.12.1899 and negative numbers go further back. The literal has the month first,
    // so day 45352, which is 1 March 2024, becomes #3/1/2024#.
    struct Case {
        int day;
        const char* literal;
    } cases[] = {{45352, "#3/1/2024#"}, {1, "#12/31/1899#"}, {36526, "#1/1/2000#"},
                 {45657, "#12/31/2024#"}, {0, "#12/30/1899#"}, {-1, "#12/29/1899#"}};
    for (const auto& c : cases) EXPECT_EQ(JetDateLiteral(c.day), c.literal);

    // Dates and texts that read as dates give a literal. A plain number gives an empty text, even
    // 45352, which the function above accepts as a day. At 18:00 the serial is 0.75 past midnight,
    // so rounding would give 2 March.
    struct VarCase {
        Variant value;
        const char* literal;
    } vars[] = {
        {Variant(D(2024, 3, 1)), "#3/1/2024#"},
        {Variant(D(2024, 3, 1, 18)), "#3/1/2024#"}, // the day itself, not the nearest one
        {"01.03.2024", "#3/1/2024#"},
        {"9.11.2023", "#11/9/2023#"},
        {"2024-12-31", "#12/31/2024#"},
        {45352, ""},
        {"abc", ""},
        {"", ""},
        {Variant::Null(), ""},
        {Variant(), ""},
    };
    for (const auto& c : vars) EXPECT_EQ(JetDateLiteralVar(c.value), c.literal);
}

TEST(DateNumber, ToDoubleTakesEitherSeparator)
{
    struct Case {
        const char* text;
        double value; // NAN: raises 13
    } cases[] = {
        {"", 0},     {"3,75", 3.75},  {"3.75", 3.75},      {"12,5", 12.5}, {"-0,5", -0.5},
        {" 7 ", 7},  {"1e3", 1000},   {"1,234.5", NAN},    {"1.234,5", NAN}, {"abc", NAN},
        {"12,5 lei", NAN},
    };
    // The expected values are the same under both settings: a lone point or comma is read as the
    // decimal separator even when it is the region's group separator.
    for (QChar separator : {u'.', u','}) {
        ScopedRegional region(separator, separator == u'.' ? u',' : u'.');
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " under " + char(separator.unicode()));
            // NaN is unequal to itself, so the marker has to be recognised with isnan and not by
            // comparison.
            if (std::isnan(c.value))
                EXPECT_EQ(VbErrorOf([&] { ToDouble(c.text); }), 13);
            else
                EXPECT_DOUBLE_EQ(ToDouble(c.text), c.value);
        }
    }
}

// The workstation's number settings: a Romanian one shows 1.808,00 and reads
// either separator typed as a decimal; a point locale as in English.
TEST(DateNumber, NumbersFollowTheWorkstationLocale)
{
    // Serves both as the base for the three locales and as the state to put back at the end.
    const RegionalSettings before = Regional();
    struct Locale {
        QLocale locale;
        QChar decimal, group;
        // Goes by index with values and patterns below; the three arrays must keep the same order
        // and length.
        const char* formats[5]; // 1808, 1234567.891, -0.5, 0.1, 12.5 formatted
    } locales[] = {
        {QLocale(QLocale::Romanian, QLocale::Romania), u',', u'.',
         {"1.808,00", "1.234.567,89", "-0,50", ",1", "12,5"}},
        {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u',',
         {"1,808.00", "1,234,567.89", "-0.50", ".1", "12.5"}},
        {QLocale::c(), u'.', u',', {"1,808.00", "1,234,567.89", "-0.50", ".1", "12.5"}},
    };
    const double values[] = {1808, 1234567.891, -0.5, 0.1, 12.5};
    const char* patterns[] = {"#,##0.00", "#,##0.00", "0.00", ".#", "0.##"};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale.name().toStdString());
        // Built from the saved settings on each pass, so nothing of the previous locale is carried
        // over.
        SetRegional(WithLocaleNumbers(before, l.locale));
        EXPECT_EQ(Regional().decimalSeparator, l.decimal);
        EXPECT_EQ(Regional().groupSeparator, l.group);
        EXPECT_EQ(Regional().shortDate, before.shortDate); // dates are not touched
        // The pattern ".#" has no digit place before the separator, so 0.1 shows without its zero,
        // and "#,##0.00" rounds 1234567.891 to two decimals.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(FormatText(values[i], QString::fromLatin1(patterns[i])),
                      QString::fromUtf8(l.formats[i]));
        const struct {
            const char* text;
            double value; // NAN: raises 13
        } typed[] = {
            {"12,5", 12.5}, {"12.5", 12.5}, {"-0,75", -0.75}, {"1808", 1808}, {"", 0},
            {"1.808,00", NAN}, {"1,808.00", NAN}, {"12 lei", NAN},
        };
        for (const auto& t : typed) {
            SCOPED_TRACE(t.text);
            if (std::isnan(t.value))
                EXPECT_EQ(VbErrorOf([&] { ToDouble(t.text); }), 13);
            else
                EXPECT_DOUBLE_EQ(ToDouble(t.text), t.value);
        }
        // What the program shows reads back as the same number.
        EXPECT_DOUBLE_EQ(CDbl(Variant(FormatText(1234567.891, "#,##0.00"))), 1234567.89);
        // CStr writes the locale's decimal separator, so the expected text is put together from
        // it.
        EXPECT_EQ(CStr(12.5), QString(QStringLiteral("12") + l.decimal + u'5'));
    }
    // Keep the checks above as EXPECT: a failed ASSERT would return before this line and leave the
    // last locale's numbers set for later tests.
    SetRegional(before);
}

TEST(DateNumber, CountDecimalsOfTheValueText)
{
    struct Case {
        double value;
        int decimals;
    } cases[] = {{12.345, 3}, {12, 0}, {-1.5, 1}, {-2, 0}, {0.1, 1}, {0, 0}, {1234.5678, 4}};
    // The value's text changes with the decimal separator, but the count must not: 12.345 has 3
    // decimals whether written with a point or a comma, and 12 has none.
    for (QChar separator : {u'.', u','}) {
        ScopedRegional region(separator, u' ');
        for (const auto& c : cases) EXPECT_EQ(CountDecimals(c.value), c.decimals) << c.value;
    }
}

TEST(DateNumber, MonthBounds)
{
    // The time of day is dropped: 10:00 on the 15th gives midnight on the 1st.
    EXPECT_EQ(FirstDayOfMonth(D(2024, 2, 15, 10)), D(2024, 2, 1));
    EXPECT_EQ(LastDayOfMonth(D(2024, 2, 15)), D(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(D(2023, 2, 1)), D(2023, 2, 28));
    // For December the following month belongs to another year, which a calculation through the
    // next month's first day has to carry.
    EXPECT_EQ(LastDayOfMonth(D(2023, 12, 10)), D(2023, 12, 31));
    EXPECT_EQ(LastDayOfMonth(D(2024, 4, 30, 23)), D(2024, 4, 30));
    struct Case {
        // 1900 divides by 100 but not by 400 and has 28 days in February; 2000 divides by 400 and
        // has 29.
        int month, year, days;
    } cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2023, 28}, {2, 2024, 29},
                 {4, 2024, 30}, {12, 2024, 31}, {1, 2025, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(std::int16_t(c.month), std::int16_t(c.year)), c.days) << c.month << "/" << c.year;
}

TEST(DateNumber, WeekDatesAtYearEdges)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday, but weeks open on Monday, and week 1 is
    // the one holding 1 January. In 2024 week 14 opens 13 * 7 = 91 days after 1 January, on 1
    // April.
    struct Case {
        int year, week, weekday;
        VbDate date;
    } cases[] = {
        {2023, 1, 2, D(2022, 12, 26)}, // 1 January 2023 is a Sunday
        {2024, 1, 2, D(2024, 1, 1)},   // 1 January 2024 is a Monday
        {2024, 1, 1, D(2024, 1, 7)},   // Sunday closes the week
        {2024, 14, 2, D(2024, 4, 1)},
        {2024, 18, 2, D(2024, 4, 29)},
        {2021, 1, 6, D(2021, 1, 1)},   // Friday of a week that opened in December
        {2024, 53, 2, D(2024, 12, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateOfWeekDay(std::int16_t(c.year), std::int16_t(c.week), std::int16_t(c.weekday)), c.date)
            << c.year << " week " << c.week;

    // The Monday of week w is a Monday, and week w is where the week numbers of
    // the weekly receipts place it (or 1 January, for a week opened in December).
    for (int year = 2020; year <= 2030; ++year) {
        for (int week = 1; week <= 52; ++week) {
            const VbDate monday = DateOfWeekDay(std::int16_t(year), std::int16_t(week), 2);
            // The Monday of week 1 can fall in the previous December, as 26.12.2022 does for 2023,
            // and would get that year's week number. Taking the later of it and 1 January keeps
            // the date in the tested year.
            const VbDate inYear{std::max(monday.serial, DateSerial(year, 1, 1).serial)};
            EXPECT_EQ(WeekdayOf(monday), 2);
            EXPECT_EQ(WeekOfYear(inYear, vbMonday, vbFirstJan1), week) << year;
        }
    }
}

TEST(DateNumber, WorkingDaysAndTheEmptyDate)
{
    // These are named variables because IsWorkingDay can write to its argument, as the empty date
    // below shows.
    VbDate saturday = D(2024, 3, 2), sunday = D(2024, 3, 3), monday = D(2024, 3, 4),
           friday = D(2024, 3, 1, 15);
    EXPECT_FALSE(IsWorkingDay(saturday));
    EXPECT_FALSE(IsWorkingDay(sunday));
    EXPECT_TRUE(IsWorkingDay(monday));
    EXPECT_TRUE(IsWorkingDay(friday));
    EXPECT_EQ(friday, D(2024, 3, 1, 15)); // a real date is left alone

    // Serial 0 counts as no date: the call replaces it with today and then judges that day.
    VbDate empty{0.0};
    const VbDate before = Date();
    const bool working = IsWorkingDay(empty);
    EXPECT_TRUE(empty == before || empty == Date()); // midnight may pass meanwhile
    const int wd = WeekdayOf(empty);
    // Compares with the weekday of the date written back, not of a fresh Date(), so the check
    // holds on whatever day the test runs. Monday is 2 and Friday is 6.
    EXPECT_EQ(working, wd >= 2 && wd <= 6);
}

TEST(DateNumber, UnixSeconds)
{
    EXPECT_EQ(UnixToDate(0), D(1970, 1, 1));
    EXPECT_EQ(UnixToDate(-86400), D(1969, 12, 31));
    // 90061 = 86400 + 3600 + 60 + 1: one day, one hour, one minute and one second.
    EXPECT_EQ(UnixToDate(90061), ToVbDate({1970, 1, 2, 1, 1, 1}));
    EXPECT_EQ(DateToUnix(D(1970, 1, 2)), 86400);
    // The highest signed 32-bit value must survive the trip through a serial that keeps the time
    // as a fraction of a day.
    EXPECT_EQ(DateToUnix(UnixToDate(2147483647)), 2147483647);
    EXPECT_EQ(DateToUnix(D(1901, 12, 14)), -2147472000);
    // The 32-bit range ends on 19 January 2038, so the next day raises 6, overflow.
    EXPECT_EQ(VbErrorOf([] { DateToUnix(D(2038, 1, 20)); }), 6);
}

TEST(DateNumber, NzAndPadZeros)
{
    // Nz tells these two apart: Null is replaced by the second argument, while Empty is a value
    // and comes back as it is. A third argument is returned in place of a value that is not Null.
    const Variant Null = Variant::Null(), Empty;
    EXPECT_EQ(Nz(Null, ""), Variant(""));
    EXPECT_EQ(Nz(Variant(5), 0, "given"), Variant("given"));
    EXPECT_EQ(Nz(Variant(5), 0), Variant(5));
    EXPECT_TRUE(Nz(Empty, 0).isEmpty());
    EXPECT_EQ(Nz(Null, 0, "given"), Variant(0));

    EXPECT_EQ(PadZeros("7", 3), "007");
    EXPECT_EQ(PadZeros("1234", 4), "1234");
    EXPECT_EQ(PadZeros(Variant(std::int16_t(3)), 2), "03");
    EXPECT_EQ(PadZeros(12, "4"), "0012");
    EXPECT_EQ(PadZeros("", 2), "00");
    // A text longer than the width raises 5 and is not cut; one of exactly the width passes
    // unchanged.
    EXPECT_EQ(VbErrorOf([] { PadZeros("1234", 3); }), 5);
    EXPECT_EQ(VbErrorOf([&] { PadZeros(Null, 2); }), 94);
}
