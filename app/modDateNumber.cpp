// Date, number and list functions.
#include "app/modDateNumber.h"

#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvor {

namespace {

// The day number of 1 January 1970, counted from day 0 on 30 December 1899.
const VbDate kUnixEpoch{25569.0};

// Counts with a wide integer, so that a range ending at the 16-bit limits
// does not overflow after its last item.
template <typename Add> void fillNumbers(std::int16_t from, std::int16_t to, Add add)
{
    const int step = to < from ? -1 : 1;
    // The end is tested after the item is added, so equal bounds give one item; from 3 to 1 the
    // step is -1 and the items are 3, 2, 1.
    for (int n = from;; n += step) {
        add(QString::number(n), n);
        if (n == to) break;
    }
}

// The control pack's box splits "1\nIanuarie" into its columns; a plain box
// keeps the text whole.
void addBoxItem(QComboBox* list, const QString& text, int data)
{
    if (auto* box = qobject_cast<ui::ComboBox*>(list))
        box->AddItem(text, data);
    else
        list->addItem(text, data);
}

void addListItem(QListWidget* list, const QString& text, int data)
{
    list->addItem(text);
    // The new item is fetched as the last one to receive its number, which holds for a list that
    // does not sort itself.
    list->item(list->count() - 1)->setData(Qt::UserRole, data);
}

// Takes the day from year, month and day alone, so that the time of day never reaches
// JetDateLiteral, which wants a whole day number.
std::int64_t calendarDay(VbDate date)
{
    const CivilDateTime c = FromVbDate(date);
    return DaysFromCivil(c.year, c.month, c.day);
}

} // namespace

void FillNumberList(QComboBox* list, std::int16_t from, std::int16_t to)
{
    fillNumbers(from, to, [list](const QString& text, int n) { addBoxItem(list, text, n); });
}

void FillNumberList(QListWidget* list, std::int16_t from, std::int16_t to)
{
    fillNumbers(from, to, [list](const QString& text, int n) { addListItem(list, text, n); });
}

void FillMonthList(QComboBox* list)
{
    for (int m = 1; m <= 12; ++m)
        addBoxItem(list, QString::number(m) + u'\n' + MonthName(m), m);
}

void FillMonthList(QListWidget* list)
{
    for (int m = 1; m <= 12; ++m)
        addListItem(list, QString::number(m) + u'\n' + MonthName(m), m);
}

QString MonthNameRo(std::int16_t month, bool abbreviated)
{
    return month >= 1 && month <= 12 ? MonthName(month, abbreviated) : QString();
}

QString DayNameRo(VbDate date, bool abbreviated)
{
    return WeekdayName(WeekdayOf(date), abbreviated);
}

QString PadZeros(const Variant& value, const Variant& width)
{
    // The value 7 at width 3 gives 3 - 1 = 2 zeros, hence "007". A text as long as the width gets
    // none; a longer one makes the count negative, and String raises.
    const std::int32_t zeros = CLng(VarSub(width, Len(value)));
    return String(zeros, Variant("0")).stringValue() + CStr(value);
}

Variant Nz(const Variant& value, const Variant& valueIfNull)
{
    return value.isNull() ? valueIfNull : value;
}

Variant Nz(const Variant& value, const Variant& valueIfNull, const Variant& valueIfNotNull)
{
    return value.isNull() ? valueIfNull : valueIfNotNull;
}

QString JetDateLiteral(std::int32_t dayNumber)
{
    const CivilDateTime c = FromVbDate({double(dayNumber)});
    // The month goes first because Jet reads a date between # signs in that order whatever the
    // region: day 25569 gives #1/1/1970#.
    return QStringLiteral("#%1/%2/%3#").arg(c.month).arg(c.day).arg(c.year);
}

QString JetDateLiteralVar(const Variant& value)
{
    if (!IsDate(value)) return {};
    return JetDateLiteral(std::int32_t(calendarDay(CDate(value))));
}

VbDate FirstDayOfMonth(VbDate date)
{
    const CivilDateTime c = FromVbDate(date);
    return DateSerial(c.year, c.month, 1);
}

VbDate LastDayOfMonth(VbDate date)
{
    const CivilDateTime c = FromVbDate(date);
    // Day 0 of a month is the last day of the one before. In December the month passed is 13,
    // which DateSerial carries into January of the next year, so the result is still 31 December.
    return DateSerial(c.year, c.month + 1, 0);
}

int DaysInMonth(std::int16_t month, std::int16_t year)
{
    // For February 2024 this is day 0 of March, 29 February, hence 29.
    return FromVbDate(DateSerial(year, month + 1, 0)).day;
}

VbDate DateOfWeekDay(std::int16_t year, std::int16_t week, std::int16_t weekday)
{
    const VbDate jan1 = DateSerial(year, 1, 1);
    const int mondayBased = weekday == 1 ? 7 : weekday - 1; // Monday 1 ... Sunday 7
    // 1 January 2025 is a Wednesday, 3 when counted from Monday, so week 1 opens two days earlier,
    // on 30 December 2024. Sunday of week 2 then lies 7 + 6 days on: 12 January 2025.
    const double weekOneMonday = jan1.serial - (WeekdayOf(jan1, vbMonday) - 1);
    return {weekOneMonday + (week - 1) * 7.0 + (mondayBased - 1)};
}

bool IsWorkingDay(VbDate& date)
{
    // Only the whole part is tested, so a bare time such as 0.5 counts as an empty date too and
    // becomes today.
    if (std::trunc(date.serial) == 0.0) date = Date();
    // Weekdays count from Sunday as 1 here, so 2 to 6 are Monday to Friday.
    const int wd = WeekdayOf(date);
    return wd >= 2 && wd <= 6;
}

VbDate UnixToDate(std::int32_t seconds)
{
    return DateAdd(QStringLiteral("s"), seconds, kUnixEpoch).dateValue();
}

std::int32_t DateToUnix(VbDate date)
{
    return std::int32_t(DateDiff(QStringLiteral("s"), kUnixEpoch, date).intValue());
}

double ToDouble(const QString& text)
{
    if (text.isEmpty()) return 0.0;
    // A picture made of the decimal point alone yields the region's decimal separator, the one
    // CDbl expects.
    const QString separator = FormatText(0.1, QStringLiteral("."));
    QString t = text;
    // Where the region uses a comma, "1.5" becomes "1,5" before the conversion. A text with both
    // signs ends up with the same one twice, which is why it is refused.
    if (separator == QLatin1String("."))
        t.replace(u',', u'.');
    else if (separator == QLatin1String(","))
        t.replace(u'.', u',');
    return CDbl(t);
}

std::int16_t CountDecimals(double value)
{
    // For 12.25 the texts are 5 and 2 characters long; less one for the separator, 2 decimals
    // remain. Equal lengths mean there is no separator to take off.
    const qsizetype all = CStr(value).size();
    const qsizetype whole = CStr(Int(value)).size();
    return std::int16_t(all - whole - (all != whole ? 1 : 0));
}

QString RoundedText(double value, int decimals)
{
    // Infinity and NaN have no figure to show; the empty text reads back through NumberOfText as
    // nothing.
    if (!std::isfinite(value)) return {};
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Floor keeps the fraction from 0 up to 1 for negative values too: -2.5 gives below -3 and
    // fraction 0.5, and as -3 is odd the result is -2. For 2.675 at two places, below is 267, also
    // odd, so the result is 2.68.
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    double whole;
    // A product one ulp off a half (2.675 * 100) is the half the figure means.
    if (std::abs(fraction - 0.5) <= 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(scaled)))
        whole = std::fmod(below, 2.0) == 0 ? below : below + 1;
    else
        whole = std::round(scaled);
    // A small negative value such as -0.001 at two places gives minus zero here; the test in the
    // next statement turns it into plain 0, so no "-0" is shown.
    const double rounded = whole / scale;
    // Fixed notation: a figure handed on is never written as 1.2E-05.
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
    // Zeros are cut only behind a decimal point: "525.00" loses both and then the point, while
    // "100" written without decimals keeps its zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // The region's separator goes in last because the trimming above looks for the point.
    return text.replace(u'.', Regional().decimalSeparator);
}

std::optional<double> NumberOfText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    try {
        return ToDouble(t);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace kalvor
