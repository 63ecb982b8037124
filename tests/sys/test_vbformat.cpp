/*
 * Turns values into text by VB patterns: FormatText and Format apply an explicit pattern,
 * ScreenText picks the precision itself. Tables of Case run through check, which formats under the
 * regional separators in force, so a ScopedRegional set beforehand changes the outcome. One test
 * ties ScreenText to FormatText over edge values and generated ones, so a change to the rounding
 * of one must be matched in the other.
 */
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kalvor;
using kalvor::test::ScopedRegional;

namespace {
struct Case {
    Variant value;
    const char* pattern;
    const char* expected;
};

void check(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(FormatText(c->value, c->pattern), c->expected)
            << "pattern " << c->pattern << ", value " << CStr(c->value).toStdString();
}
} // namespace

// Rounding goes by the decimal spelling, half away from zero: 2.675 gives 2.68 though the nearest
// double lies just below it, and -2.5 gives -3. A result that rounds to zero loses its minus sign.
// The decimal point stays even when no decimals follow, as in "2." for 2 under "0.##".
TEST(VbFormat, NumberPatternsOfReportsAndGrids)
{
    // Sections run positive, negative, zero, Null. A negative section prints no sign of its own
    // accord, so -7 under "0;(0)" is "(7)"; an empty one falls back to the first, which keeps the
    // sign, as in "-5.00".
    const Case cases[] = {
        // Two decimals, no grouping.
        {0, "##0.#0", "0.00"},
        {1234.5, "##0.#0", "1234.50"},
        {-3.456, "##0.#0", "-3.46"},
        {1234567.891, "##0.#0", "1234567.89"},
        {0.005, "##0.#0", "0.01"},
        {0.125, "0.#0", "0.13"},
        // Every place after the point counts; only trailing "#" places drop zeros.
        {380.5, "##0.#0", "380.50"},
        {380, "##0.#0", "380.00"},
        {1.5, "##0.#####0", "1.500000"},
        {2, "##0.#####0", "2.000000"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {1.257, "0.0#", "1.26"},
        {1.5, "0.##", "1.5"},
        {2, "0.##", "2."},
        {2.0, "### ##0.##0", "2.000"},
        // A blank between thousands.
        {0, "# ### ##0.00", "0.00"},
        {12.5, "# ### ##0.00", "12.50"},
        {-1234.5, "# ### ##0.00", "-1 234.50"},
        {1234567.5, "# ### ##0.00", "1 234 567.50"},
        {123456789.5, "# ### ##0.00", "123 456 789.50"},
        {2.675, "# ### ##0.00", "2.68"},
        {1234.5, " # ### ##0.00", " 1 234.50"},
        {1234.5, "# ### ##0.000000", "1 234.500000"},
        {0, "### ##0", "0"},
        {999999.5, "### ##0", "1 000 000"},
        {-5, "### ##0", "-5"},
        {0, "### ###", ""},
        {1234, "### ###", "1 234"},
        {0.5, "### ### ### ###.00", ".50"},
        {-1234.567, "### ### ### ##0.00", "-1 234.57"},
        // The regional thousands separator.
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-0.5, "#,##0.000000", "-0.500000"},
        {1234567.5, "#,##0.000000", "1,234,567.500000"},
        // Fixed decimals and leading zeros.
        {0, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},
        {3, "0.00", "3.00"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1e15, "0", "1000000000000000"},
        {5, "00", "05"},
        {" 5", "00", "05"},
        {123, "00", "123"},
        {1, "000", "001"},
        {12.34, "#0.0", "12.3"},
        {0, "##", ""},
        {0.1, ".", "."},
        {0.25, "0%", "25%"},
        {CCur(1234.5678), "#,##0.00", "1,234.57"},
        {Variant(std::int16_t(-7)), "0;(0)", "(7)"},
        {0, "0.00;(0.00);\"zero\"", "zero"},
        {-5, "0.00;;\"zero\"", "-5.00"},
        {Variant::Null(), "0;0;0;\"n/a\"", "n/a"},
        // A Boolean by its text sections: True takes the second, False the third.
        {true, "\"\";\"Da\";\"Nu\"", "Da"},
        {false, "\"\";\"Da\";\"Nu\"", "Nu"},
        {true, "0", "-1"},
        {"abc", "0.00", "abc"},
        {12.5, "\"Lei \"0.00", "Lei 12.50"},
    };
    check(std::begin(cases), std::end(cases));
    // Format hands Null back as Null, while FormatText above turned it into the text of the fourth
    // section.
    EXPECT_TRUE(Format(Variant::Null(), "0.00").isNull());
    EXPECT_EQ(Format(12.5), Variant("12.5"));
}

TEST(VbFormat, CommaAsDecimalSeparator)
{
    // Patterns still spell the decimal point "." and grouping ","; the setting changes the
    // characters printed and how text such as "12,5" is read.
    ScopedRegional comma(u',', u'.');
    const Case cases[] = {
        {0.1, ".", ","},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {1234.5, "#,##0.000000", "1.234,500000"},
        {1234567.5, "# ### ##0.00", "1 234 567,50"},
        {-3.456, "##0.#0", "-3,46"},
        {"12,5", "0.00", "12,50"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(VbFormat, ScreenTextOfUnformattedValues)
{
    // Six decimals at most, or for smaller values as many as six significant digits need:
    // 2.34299377665952E-05 takes ten places. Text passes unchanged, so "1E-05" is not reread as a
    // number.
    const std::pair<Variant, const char*> cases[] = {
        // small coefficients keep six significant digits
        {2.34299377665952E-05, "0.0000234299"},
        {1.4e-5, "0.000014"},
        {1.43217e-5, "0.0000143217"},
        {4.9e-7, "0.00000049"},
        {-0.1234567, "-0.123457"},
        {12.3456789012345, "12.345679"},
        {0.1 + 0.2, "0.3"},
        {-1e-9, "-0.000000001"},
        {1e20, "100000000000000000000"},
        {-1234.5, "-1234.5"},
        {Variant(float(0.1f)), "0.1"},
        {42, "42"},
        {"1E-05", "1E-05"},
        {CCur(2.5), "2.5"},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(ScreenText(value), shown) << CStr(value).toStdString();
    ScopedRegional comma(u',', u'.');
    EXPECT_EQ(ScreenText(2.5e-5), "0,000025");
    EXPECT_TRUE(ScreenText(Variant::Null()).isEmpty());
}

// The grids' own spelling of a number must read as the general pattern
// "0.######" (more places for a small value) does, whatever the number.
TEST(VbFormat, ScreenTextAgreesWithTheGeneralPattern)
{
    const auto general = [](const Variant& v) {
        const double d = v.doubleValue();
        // Keeps six significant digits: for 2.34e-05 the log is about -4.6, its floor -5, so 10
        // places; for 12.3 the result 4 is raised to 6. Zero is set apart because its log is minus
        // infinity, which has no int value.
        const int decimals = d == 0 ? 6 : std::clamp(5 - int(std::floor(std::log10(std::fabs(d)))), 6, 20);
        QString text = FormatText(v, QStringLiteral("0.") + QString(decimals, u'#'));
        // With no decimals printed the pattern leaves a bare point, "2.", which ScreenText does
        // not show.
        if (text.endsWith(Regional().decimalSeparator)) text.chop(1);
        return text;
    };
    // Hand-picked edges: carries such as 0.9999995, values that round to zero, 5e-21 and 4.9e-21
    // around half the twentieth place, integers past 2^53, and the ends of the double range.
    std::vector<Variant> values = {0.0, -0.0, 0.5, -0.5, 0.9999995, 0.99999949, -0.0000004, 0.00000049999,
                                   9.9999996, 999999.9999996, -999999.9999995, 1e15, 1e16 + 2, 123456789012345678.0,
                                   1e300, -1e-300, 5e-21, 4.9e-21, 1.5e-20, 2.34299377665952E-05, 1.0000005,
                                   (523.417 - 519.2) * 0.85, Variant(float(0.1f)), Variant(float(-123.4567f)),
                                   100000000000000.5, 0.1 + 0.2, 1e22, 123456789012345.0, 5e-324, 1.7976931348623157e308,
                                   Variant(float(3.4e38f)), Variant(float(1e-30f))};
    // A fixed seed gives the same xorshift sequence in each run, so a failure can be repeated. It
    // must not be zero, or x would stay zero.
    quint64 x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 4000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // Every magnitude, and values a few units of the last place off a
        // rounding boundary.
        const double mantissa = double(x % 2000000001) / 1000000.0 - 1000.0;
        // Odd rounds scale a number from -1000 to 1000 by 10^-25 to 10^14. Even rounds take a
        // six-place number plus 5e-7, halfway between two results, and nextafter moves it one
        // representable step.
        values.emplace_back(i % 2 ? mantissa * std::pow(10.0, int(x >> 40) % 40 - 25)
                                  : std::nextafter(std::round(mantissa * 1e6) / 1e6 + 5e-7, double(int(x & 3)) - 1.5));
    }
    for (const char16_t separator : {u'.', u','}) {
        ScopedRegional regional(separator, separator == u'.' ? u',' : u'.');
        for (const Variant& v : values)
            ASSERT_EQ(ScreenText(v).toStdString(), general(v).toStdString()) << CStr(v).toStdString();
    }
}

TEST(VbFormat, DatePatterns)
{
    // A one-digit day and an afternoon hour make padding and the 12-hour clock show. "m" means
    // minutes after an hour and the month elsewhere, so "dd.mm.yyyy HH:MM" prints 03 and then 05.
    // A plain number is taken as a serial: 45352 is 1 March 2024. Text that is no date comes back
    // unchanged.
    const Variant d(ToVbDate({2024, 3, 1, 14, 5, 9}));
    const Case cases[] = {
        {d, "dd.mm.yyyy", "01.03.2024"},
        {d, "DD.MM.YYYY", "01.03.2024"},
        {d, "dd.MM.yyyy", "01.03.2024"},
        {d, "d.MM.yyyy", "1.03.2024"},
        {d, "dd.mm.yy", "01.03.24"},
        {d, "mmm yyyy", "Mar 2024"},
        {d, "mmmm", "Martie"},
        {d, "mm.yyyy", "03.2024"},
        {d, "MM", "03"},
        {d, "YYYYMMDD", "20240301"},
        {d, "hh:nn", "14:05"},
        {d, "dd.mm.yyyy HH:MM", "01.03.2024 14:05"},
        {d, "dd.mm.yyyy  ora HH:MM", "01.03.2024  ora 14:05"},
        {d, "h:nn AM/PM", "2:05 PM"},
        {d, "h:nn a/p", "2:05 p"},
        {d, "dd/mm/yyyy", "01.03.2024"},
        {d, "dddd d mmmm", "Vineri 1 Martie"},
        {d, "ddd", "Vi"},
        {d, "ww", "9"},
        {d, "q y", "1 61"},
        {d, "c", "01.03.2024 14:05:09"},
        {d, "ddddd ttttt", "01.03.2024 14:05:09"},
        {d, "\"Data: \"dd.mm.yyyy", "Data: 01.03.2024"},
        {Variant(ToVbDate({2024, 1, 1})), "mmm", "Ian"},
        {Variant(ToVbDate({2023, 11, 9})), "mmm yyyy", "Noi 2023"},
        {45352, "dd.mm.yyyy", "01.03.2024"},
        {"2024-03-01", "dd.mm.yyyy", "01.03.2024"},
        {"text", "dd.mm.yyyy", "text"},
        {Variant(EmptyDateSentinel), "dd.mm.yyyy", "31.12.1899"},
    };
    check(std::begin(cases), std::end(cases));
    EXPECT_TRUE(Format(Variant::Null(), "dd.mm.yyyy").isNull());
    EXPECT_EQ(FormatText(Variant(ToVbDate({2024, 1, 1})), "ww", vbMonday), "1");
    // 1 January 2021 is a Friday, so its week has three days in the new year and counts as week 53
    // of 2020.
    EXPECT_EQ(FormatText(Variant(ToVbDate({2021, 1, 1})), "ww", vbMonday, vbFirstFourDays), "53");
}
