// The local value formatter and the hook that replaces it.
#include "platform/report/control.h"
#include "platform/report/format.h"

#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::report;

TEST(ReportFormat, NumbersDatesAndTexts)
{
    // Month 1 and minute 5 differ, so a format that mixes up the two meanings of m gives a visibly
    // wrong text.
    const Variant jan31 = Variant(ToVbDate({2024, 1, 31, 14, 5, 9}));
    // VbCurrency holds ten-thousandths, so 123456 means 12.3456 and prints as 12.35. The plain
    // number 45322 is a day serial counted from 30 December 1899.
    struct Case {
        Variant value;
        const char* format;
        const char* expected;
    } cases[] = {
        {Variant(1234567.891), "#,##0.00", "1,234,567.89"},
        {Variant(-1234.5), "#,##0.00", "-1,234.50"},
        {Variant(-0.001), "#,##0.00", "0.00"}, // no minus on a rounded zero
        {Variant(1234567.5), "# ### ##0.00", "1 234 567.50"},
        {Variant(12.345), "0.00", "12.35"},
        {Variant(7), "000", "007"},
        {Variant(0.0), "#", ""},
        {Variant(2.5), "0.##", "2.5"},
        {Variant(3.0), "0.##", "3"},
        {Variant(0.125), "0.0%", "12.5%"},
        {Variant(-5.0), "0.00;(0.00)", "(5.00)"},
        {Variant(0.0), "0.00;-0.00;\"zero\"", "zero"},
        {Variant(VbCurrency{123456}), "0.00", "12.35"},
        {Variant("1234.5"), "#,##0.00", "1,234.50"}, // numeric text
        {Variant("abc"), "#,##0.00", "abc"},
        {jan31, "dd.mm.yyyy", "31.01.2024"},
        {jan31, "d.m.yy hh:nn:ss", "31.1.24 14:05:09"},
        {jan31, "dd.MM.yyyy hh:mm", "31.01.2024 14:05"}, // m after h is minutes
        {Variant(45322.0), "dd.mm.yyyy", "31.01.2024"}, // a serial as a date
        {jan31, "", "31.01.2024 14:05:09"},
        {Variant(ToVbDate({2024, 1, 31})), "", "31.01.2024"},
        {Variant(2.5), "", "2.5"},
        {Variant(true), "", "True"},
        {Variant::Null(), "0.00", ""},
        {Variant(), "dd.mm.yyyy", ""},
    };
    for (const Case& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        // A mismatch does not stop the loop, so one run reports every failing row, each with its
        // format.
        EXPECT_EQ(DefaultFormat(c.value, format), QString::fromUtf8(c.expected)) << c.format;
    }
}

namespace {
// Calls the default formatter directly, so the brackets alone show that the installed function was
// used.
QString bracketed(const Variant& v, const QString& f) { return u'[' + DefaultFormat(v, f) + u']'; }
} // namespace

TEST(ReportFormat, TextBoxesGoThroughTheInstalledFormatter)
{
    Control box;
    box.kind = ControlKind::TextBox;
    box.value = Variant(1.5);
    box.format = QStringLiteral("0.00");
    EXPECT_EQ(box.displayText(), "1.50");
    // The formatter is shared by the whole program and the call returns the one it replaces; null
    // stands for the default.
    const FormatFunction previous = SetFormatFunction(&bracketed);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(box.displayText(), "[1.50]");
    // Puts the default back, or later tests in the same process would get bracketed texts.
    EXPECT_EQ(SetFormatFunction(nullptr), &bracketed);
    EXPECT_EQ(box.displayText(), "1.50");
}

TEST(ReportFormat, FontTexts)
{
    const QFont base = ParseFont(QStringLiteral("Arial 9"), QFont());
    // The family may contain spaces; the size ends it and the style letters follow.
    const QFont f = ParseFont(QStringLiteral("Times New Roman 10.5 B I"), base);
    EXPECT_EQ(f.family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.5);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.underline());
    // Without a family the base supplies it, while the size given here replaces the base's 9
    // points.
    const QFont g = ParseFont(QStringLiteral("12 U"), base);
    EXPECT_EQ(g.family(), "Arial");
    EXPECT_DOUBLE_EQ(g.pointSizeF(), 12);
    EXPECT_TRUE(g.underline());
    // An empty text returns the base whole, styles included.
    EXPECT_EQ(ParseFont(QString(), f), f);
}
