#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using namespace kalvor;
using kalvor::test::ScopedRegional;
using kalvor::test::VbErrorOf;

namespace {
const Variant Null = Variant::Null();
const Variant Empty;
Variant I(int v) { return Variant(std::int16_t(v)); }
Variant L(std::int64_t v) { return Variant::Long(v); }
Variant Cur(double v) { return Variant(CCur(v)); }
Variant D(int y, int m, int d, int h = 0, int n = 0) { return Variant(ToVbDate({y, m, d, h, n, 0})); }
} // namespace

TEST(VbConversions, WholeNumbersRoundHalfToEven)
{
    struct Case {
        Variant in;
        int cint; // 0 with error set means the error is expected
        int error;
    } cases[] = {
        {2.5, 2, 0},       {3.5, 4, 0},         {-2.5, -2, 0},      {-3.5, -4, 0},
        {0.5, 0, 0},       {1.5, 2, 0},         {"2.5", 2, 0},      {true, -1, 0},
        {Empty, 0, 0},     {-32768.5, -32768, 0}, {32767.5, 0, 6},  {Null, 0, 94},
        {"abc", 0, 13},    {Cur(2.5), 2, 0},    {D(1900, 1, 1), 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.in.isNull() ? Variant("Null") : c.in).toStdString());
        if (c.error) {
            EXPECT_EQ(VbErrorOf([&] { CInt(c.in); }), c.error);
        } else {
            EXPECT_EQ(CInt(c.in), c.cint);
            EXPECT_EQ(CLng(c.in), c.cint);
        }
    }
    EXPECT_EQ(CLng(70000.5), 70000);
    EXPECT_EQ(VbErrorOf([] { CLng(2147483647.5); }), 6);
    EXPECT_EQ(CCur(1.23455).scaled, 12346); // half to even in the fourth decimal
    EXPECT_EQ(CCur(1.23445).scaled, 12344);
    EXPECT_EQ(CCur(-0.00005).scaled, 0);
    EXPECT_EQ(VbErrorOf([] { CCur(1e16); }), 6);
    EXPECT_TRUE(CBool(" true "));
    EXPECT_FALSE(CBool(0));
    EXPECT_TRUE(CBool("-1"));
    EXPECT_EQ(VbErrorOf([] { CBool("da"); }), 13);
}

TEST(VbConversions, RoundIntFixKeepTheKind)
{
    struct Case {
        Variant in;
        int decimals;
        Variant rounded;
    } cases[] = {
        {2.5, 0, 2.0},          {3.5, 0, 4.0},       {-2.5, 0, -2.0},      {-3.5, 0, -4.0},
        {0.125, 2, 0.12},       {0.135, 2, 0.14},    {2.675, 2, 2.68},     {1.005, 2, 1.0},
        {12345.0 / 10000, 2, 1.23}, {I(7), 2, I(7)}, {Cur(1.2345), 3, Cur(1.234)},
        {Cur(-1.2355), 3, Cur(-1.236)}, {"2.5", 0, 2.0}, {Null, 0, Null}, {Empty, 0, I(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.isNull() ? std::string("Null") : CStr(c.in).toStdString());
        EXPECT_EQ(Round(c.in, c.decimals), c.rounded);
    }
    EXPECT_EQ(VbErrorOf([] { Round(1.5, -1); }), 5);

    EXPECT_EQ(Int(-2.5), Variant(-3.0));
    EXPECT_EQ(Fix(-2.5), Variant(-2.0));
    EXPECT_EQ(Int(Cur(-1.5)), Cur(-2));
    EXPECT_EQ(Fix(Cur(-1.5)), Cur(-1));
    EXPECT_EQ(Int(D(2024, 3, 1, 18)), D(2024, 3, 1));
    EXPECT_EQ(Int(true), I(-1));
    EXPECT_TRUE(Int(Null).isNull());
}

TEST(VbConversions, TextOfNumbersAndDates)
{
    struct Case {
        Variant in;
        const char* cstr;
        const char* str;
    } cases[] = {
        {12.5, "12.5", " 12.5"},     {-0.75, "-0.75", "-0.75"},  {L(0), "0", " 0"},
        {0.1 + 0.2, "0.3", " 0.3"},  {1e15, "1E+15", " 1E+15"},  {123456789012345.0, "123456789012345", " 123456789012345"},
        {0.00001, "1E-05", " 1E-05"}, {Cur(1.5), "1.5", " 1.5"}, {Cur(-0.0001), "-0.0001", "-0.0001"},
        {float(0.1f), "0.1", " 0.1"}, {true, "True", "True"},    {Empty, "", " 0"},
        {"7", "7", " 7"},
        {D(2024, 3, 1), "01.03.2024", "01.03.2024"},
        {D(2024, 3, 1, 13, 5), "01.03.2024 13:05:00", "01.03.2024 13:05:00"},
        {Variant(TimeSerial(13, 5, 0)), "13:05:00", "13:05:00"},
        {Variant(EmptyDateSentinel), "31.12.1899", "31.12.1899"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStr(c.in), c.cstr);
        EXPECT_EQ(Str(c.in).stringValue(), c.str);
    }
    EXPECT_EQ(VbErrorOf([] { CStr(Null); }), 94);
    EXPECT_TRUE(Str(Null).isNull());

    ScopedRegional comma(u',', u'.');
    EXPECT_EQ(CStr(12.5), "12,5");
    EXPECT_EQ(CStr(Cur(-3.25)), "-3,25");
    EXPECT_EQ(Str(12.5).stringValue(), " 12.5"); // Str ignores the region
}

TEST(VbConversions, NumbersFromText)
{
    struct Case {
        const char* text;
        double val;
    } vals[] = {
        {"  1 2 3", 123}, {"12,5", 12},     {"1.5e2", 150}, {"-3.25 lei", -3.25},
        {"abc", 0},       {"\t.5", 0.5},    {"1e", 1},      {"+7", 7},
        {"12.5.3", 12.5}, {"", 0},
    };
    for (const auto& c : vals) EXPECT_DOUBLE_EQ(Val(c.text), c.val) << c.text;
    EXPECT_DOUBLE_EQ(Val(12.5), 12.5);
    EXPECT_EQ(VbErrorOf([] { Val(Null); }), 94);

    // The regional separators: "," groups thousands under ".", and the reverse.
    EXPECT_DOUBLE_EQ(CDbl(" 1,234.5 "), 1234.5);
    EXPECT_DOUBLE_EQ(CDbl("12,5"), 125);
    EXPECT_DOUBLE_EQ(CDbl("-2.5E-3"), -0.0025);
    EXPECT_EQ(VbErrorOf([] { CDbl("12.5.3"); }), 13);
    EXPECT_EQ(VbErrorOf([] { CDbl(""); }), 13);
    EXPECT_EQ(VbErrorOf([] { CDbl(Null); }), 94);
    EXPECT_DOUBLE_EQ(CDbl(Empty), 0);
    {
        ScopedRegional comma(u',', u'.');
        EXPECT_DOUBLE_EQ(CDbl("12,5"), 12.5);
        EXPECT_DOUBLE_EQ(CDbl("1.234,5"), 1234.5);
        EXPECT_TRUE(IsNumeric("3,75"));
    }
    struct Numeric {
        Variant v;
        bool numeric;
    } numeric[] = {{"  7 ", true}, {"1e3", true}, {"", false},  {"abc", false}, {"7a", false},
                   {Empty, true},  {Null, false}, {true, true}, {D(2024, 1, 1), false}};
    for (const auto& c : numeric) EXPECT_EQ(IsNumeric(c.v), c.numeric);
}

TEST(VbConversions, DatesFromText)
{
    struct Case {
        const char* text;
        double serial; // -1: not a date
    } cases[] = {
        {"01.03.2024", 45352},           {"1.3.24", 45352},
        {"1/3/2024", 45352},             {"2024-03-01", 45352},
        {"2024-03-01 10:30:00", 45352.4375}, {"01.03.2024 10:30", 45352.4375},
        {"10:30", 0.4375},               {"1:30 PM", 13.5 / 24},
        {"12:00 AM", 0},                 {"29.02.2023", -1},
        {"31.04.2024", -1},              {"12.5", -1},
        {"25:00", -1},                   {"abc", -1},
        {"01.01.1930", 10959},           {"1.1.30", 10959},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDate(c.text), c.serial >= 0);
        if (c.serial >= 0)
            EXPECT_NEAR(CDate(c.text).serial, c.serial, 1e-9);
        else
            EXPECT_EQ(VbErrorOf([&] { CDate(c.text); }), 13);
    }
    EXPECT_FALSE(IsDate(45352));
    EXPECT_EQ(CDate(45352).serial, 45352);
    EXPECT_EQ(VbErrorOf([] { CDate(1e10); }), 6);
    EXPECT_EQ(VbErrorOf([] { CDate(Null); }), 94);
}

TEST(VbOperators, NullEmptyAndKinds)
{
    struct Case {
        const char* name;
        Variant (*op)(const Variant&, const Variant&);
        Variant a, b, result;
    } cases[] = {
        {"+", VarAdd, Null, I(1), Null},
        {"+", VarAdd, "a", "b", "ab"},
        {"+", VarAdd, "a", Empty, "a"},
        {"+", VarAdd, "1", I(2), 3.0},
        {"+", VarAdd, Empty, Empty, I(0)},
        {"+", VarAdd, I(32767), I(1), L(32768)},
        {"+", VarAdd, L(2147483647), I(1), 2147483648.0},
        {"+", VarAdd, Variant(std::uint8_t(200)), Variant(std::uint8_t(100)), I(300)},
        {"+", VarAdd, true, true, I(-2)},
        {"+", VarAdd, Cur(0.1), Cur(0.2), Cur(0.3)},
        {"+", VarAdd, Cur(0.1), I(1), Cur(1.1)},
        {"+", VarAdd, D(2024, 2, 28), I(1), D(2024, 2, 29)},
        {"-", VarSub, D(2024, 3, 1), D(2024, 2, 1), 29.0},
        {"-", VarSub, "10", "4", 6.0},
        {"*", VarMul, Cur(1.5), Cur(1.5), Cur(2.25)},
        {"*", VarMul, I(300), I(300), L(90000)},
        {"*", VarMul, float(1.5f), I(2), float(3.0f)},
        {"/", VarDiv, I(7), I(2), 3.5},
        {"\\", VarIdiv, I(7), I(2), I(3)},
        {"\\", VarIdiv, I(-7), I(2), I(-3)},
        {"\\", VarIdiv, 7.5, I(2), L(4)},
        {"Mod", VarMod, I(7), I(-3), I(1)},
        {"Mod", VarMod, I(-7), I(3), I(-1)},
        {"^", VarPow, I(2), I(10), 1024.0},
        {"&", VarCat, "a", Null, "a"},
        {"&", VarCat, Null, I(5), "5"},
        {"&", VarCat, Null, Null, Null},
        {"&", VarCat, 12.5, true, "12.5True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(c.a, c.b), c.result);
    }
    EXPECT_EQ(VarNeg(I(-32768)), L(32768));
    EXPECT_EQ(VarNeg(Empty), I(0));
    EXPECT_TRUE(VarNeg(Null).isNull());

    EXPECT_EQ(VbErrorOf([] { VarDiv(I(5), I(0)); }), 11);
    EXPECT_EQ(VbErrorOf([] { VarDiv(I(0), Empty); }), 6);
    EXPECT_EQ(VbErrorOf([] { VarMod(I(5), 0.4); }), 11);
    EXPECT_EQ(VbErrorOf([] { VarAdd(I(1), "x"); }), 13);
    EXPECT_EQ(VbErrorOf([] { VarMul(1e300, 1e300); }), 6);
    EXPECT_EQ(VbErrorOf([] { VarAdd(D(9999, 12, 31), I(1)); }), 6);
}

TEST(VbOperators, Comparisons)
{
    struct Case {
        Variant a, b;
        CompareMethod m;
        CmpResult r;
    } cases[] = {
        {"abc", "ABC", CompareMethod::Binary, CmpResult::Greater},
        {"abc", "ABC", CompareMethod::Text, CmpResult::Equal},
        {"ăla", "ĂLA", CompareMethod::Text, CmpResult::Equal},
        {"a", "b", CompareMethod::Binary, CmpResult::Less},
        {I(5), "5", CompareMethod::Binary, CmpResult::Equal},
        {" 202403", L(202403), CompareMethod::Binary, CmpResult::Equal},
        {I(5), "abc", CompareMethod::Binary, CmpResult::Less},
        {"abc", I(5), CompareMethod::Binary, CmpResult::Greater},
        {Null, I(1), CompareMethod::Binary, CmpResult::Null},
        {Empty, I(0), CompareMethod::Binary, CmpResult::Equal},
        {Empty, "", CompareMethod::Binary, CmpResult::Equal},
        {Cur(1.5), 1.5, CompareMethod::Binary, CmpResult::Equal},
        {L(3), Cur(3.0001), CompareMethod::Binary, CmpResult::Less},
        {true, I(-1), CompareMethod::Binary, CmpResult::Equal},
        {D(2024, 3, 1), "01.03.2024", CompareMethod::Binary, CmpResult::Equal},
        {D(2024, 3, 1), L(45353), CompareMethod::Binary, CmpResult::Less},
    };
    for (const auto& c : cases) EXPECT_EQ(VarCmp(c.a, c.b, c.m), c.r) << CStr(VarCat(c.a, c.b)).toStdString();

    EXPECT_EQ(VarCompare(CmpOp::Le, I(2), I(2)), Variant(true));
    EXPECT_EQ(VarCompare(CmpOp::Ne, "a", "A", CompareMethod::Text), Variant(false));
    EXPECT_TRUE(VarCompare(CmpOp::Eq, Null, Null).isNull());
}

TEST(VbText, FunctionsAndTheirErrors)
{
    EXPECT_EQ(Left("abc", 2), Variant("ab"));
    EXPECT_EQ(Left("abc", 9), Variant("abc"));
    EXPECT_EQ(Right("abc", 2), Variant("bc"));
    EXPECT_EQ(Mid("abcdef", 2, 3), Variant("bcd"));
    EXPECT_EQ(Mid("abcdef", 4), Variant("def"));
    EXPECT_EQ(Mid("abc", 5), Variant(""));
    EXPECT_EQ(Left(12.5, 2), Variant("12"));
    EXPECT_EQ(Len("ăbc"), L(3));
    EXPECT_EQ(Len(12.5), L(4));
    EXPECT_EQ(InStr("abcabc", "c"), L(3));
    EXPECT_EQ(InStr(4, "abcabc", "c"), L(6));
    EXPECT_EQ(InStr("ABC", "b"), L(0));
    EXPECT_EQ(InStr("ABC", "b", CompareMethod::Text), L(2));
    EXPECT_EQ(InStr(2, "abc", ""), L(2));
    EXPECT_EQ(InStr(9, "abc", "a"), L(0));
    EXPECT_EQ(UCase("ştefan"), Variant("ŞTEFAN"));
    EXPECT_EQ(LCase("ABC"), Variant("abc"));
    EXPECT_EQ(Trim("  a b \t "), Variant("a b \t"));
    EXPECT_EQ(LTrim("  a "), Variant("a "));
    EXPECT_EQ(RTrim("  a "), Variant("  a"));
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(String(3, "xy"), Variant("xxx"));
    EXPECT_EQ(String(2, I(48)), Variant("00"));
    EXPECT_EQ(String(0, "0"), Variant(""));
    EXPECT_EQ(Replace("aXbxc", "x", "-"), "aXb-c");
    EXPECT_EQ(Replace("aXbxc", "x", "-", 1, -1, CompareMethod::Text), "a-b-c");
    EXPECT_EQ(Replace("abcabc", "a", "x", 3), "cxbc");
    EXPECT_EQ(Replace("aaa", "a", "b", 1, 2), "bba");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(StrComp("a", "B"), I(1));
    EXPECT_EQ(StrComp("a", "B", CompareMethod::Text), I(-1));
    EXPECT_EQ(IIf(Null, I(1), I(2)), I(2));
    EXPECT_EQ(IIf(I(-1), I(1), I(2)), I(1));
    EXPECT_EQ(IIf("False", I(1), I(2)), I(2));

    for (auto f : {+[] { return Left(Null, 1); }, +[] { return Mid(Null, 1); },
                   +[] { return Len(Null); }, +[] { return InStr(Null, "a"); },
                   +[] { return UCase(Null); }, +[] { return Trim(Null); },
                   +[] { return String(2, Null); }, +[] { return StrComp("a", Null); }})
        EXPECT_TRUE(f().isNull());

    EXPECT_EQ(VbErrorOf([] { Left("abc", -1); }), 5);
    EXPECT_EQ(VbErrorOf([] { Mid("abc", 0); }), 5);
    EXPECT_EQ(VbErrorOf([] { Mid("abc", 1, -1); }), 5);
    EXPECT_EQ(VbErrorOf([] { InStr(0, "abc", "a"); }), 5);
    EXPECT_EQ(VbErrorOf([] { Space(-1); }), 5);
    EXPECT_EQ(VbErrorOf([] { String(-1, "0"); }), 5);
    EXPECT_EQ(VbErrorOf([] { String(2, ""); }), 5);
    EXPECT_EQ(VbErrorOf([] { Replace(Null, "a", "b"); }), 94);
}

// Letters of every alphabet change case one for one, so texts keep their length;
// text compares ignore case for them too.
TEST(VbRuntime, CaseOfRomanianAndOtherLetters)
{
    const struct {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"ăâîşșţț", "ĂÂÎŞȘŢȚ"}, {"ştefănescu", "ŞTEFĂNESCU"}, {"łódź", "ŁÓDŹ"},
        {"žluťoučký", "ŽLUŤOUČKÝ"}, {"őrség", "ŐRSÉG"}, {"жук", "ЖУК"}, {"a1-_ z", "A1-_ Z"},
    };
    for (const auto& c : cases) {
        const QString lower = QString::fromUtf8(c.lower), upper = QString::fromUtf8(c.upper);
        EXPECT_EQ(UCase(lower), Variant(upper)) << c.lower;
        EXPECT_EQ(LCase(upper), Variant(lower)) << c.upper;
        EXPECT_EQ(CInt(StrComp(lower, upper, CompareMethod::Text)), 0) << c.lower;
        EXPECT_EQ(InStr(QStringLiteral("x") + upper, lower, CompareMethod::Text),
                  Variant::Long(2)) << c.lower;
    }
    EXPECT_EQ(UCase("straße"), Variant("STRAßE")); // no capital: the letter stays, the length too
    EXPECT_EQ(CInt(StrComp("ş", "ș", CompareMethod::Text)), -1); // two letters
}
