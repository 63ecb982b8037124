/*
 * Converts civil dates to VbDate serials and back, and checks the Variant forms of True, Null and
 * Empty.
 */
#include "platform/sys/variant.h"

#include <gtest/gtest.h>

using namespace kalvor;

TEST(VariantDates, CivilRoundTrip)
{
    // Day 0 is 30 December 1899. Before it the whole part is negative but the time still counts
    // forward: -1.25 is the 29th at 06:00.
    struct Case {
        int y, m, d, h, n, s;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},   {1899, 12, 31, 0, 0, 0, 1.0},
        {1900, 1, 1, 0, 0, 0, 2.0},     {2024, 2, 29, 12, 0, 0, 45351.5},
        {1899, 12, 29, 6, 0, 0, -1.25}, {2005, 6, 30, 0, 0, 0, 38533.0},
    };
    for (const auto& c : cases) {
        VbDate d = ToVbDate({c.y, c.m, c.d, c.h, c.n, c.s});
        EXPECT_DOUBLE_EQ(d.serial, c.serial) << c.y << "-" << c.m << "-" << c.d;
        CivilDateTime back = FromVbDate(d);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(back.hour, c.h);
    }
    EXPECT_EQ(Variant(true).intValue(), -1);
    EXPECT_TRUE(Variant::Null().isNull());
    EXPECT_TRUE(Variant().isEmpty());
}
