// The small date, number and list functions every module uses: year and month
// lists, Romanian month and weekday names, Jet date literals for the SQL the
// modules build, month bounds and week dates, null defaults, and numbers typed
// with either decimal separator. None keeps state or touches a database.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QListWidget;

namespace kalvor {

// Adds one item per whole number from `from` to `to`, counting down when `to`
// is below `from`; the text is the number, the item data (Qt::UserRole) the
// number. The list is not cleared first.
void FillNumberList(QComboBox* list, std::int16_t from, std::int16_t to);
void FillNumberList(QListWidget* list, std::int16_t from, std::int16_t to);

// Adds the twelve months as "1\nIanuarie" ... "12\nDecembrie", item data 1 to 12.
// A control-pack ui::ComboBox gets them through AddItem, so number and name
// fall into its two columns (and so do the numbers of FillNumberList).
void FillMonthList(QComboBox* list);
void FillMonthList(QListWidget* list);

// "Ianuarie" or "Ian" ...; an empty text outside 1 to 12.
QString MonthNameRo(std::int16_t month, bool abbreviated);
// "Luni" or "Lu" ...
QString DayNameRo(VbDate date, bool abbreviated);

// The value's text after as many "0" as make it width long. Raises 5 when the
// text is longer than the width, 94 for a Null value.
QString PadZeros(const Variant& value, const Variant& width);

// valueIfNull when value is Null, else value (or valueIfNotNull when given).
// Empty is not Null.
Variant Nz(const Variant& value, const Variant& valueIfNull);
Variant Nz(const Variant& value, const Variant& valueIfNull, const Variant& valueIfNotNull);

// "#m/d/yyyy#" without leading zeros, for a whole day number.
QString JetDateLiteral(std::int32_t dayNumber);
// The same for a date or a date text (its calendar day; the time is left
// out); an empty text for anything else.
QString JetDateLiteralVar(const Variant& value);

VbDate FirstDayOfMonth(VbDate date);
VbDate LastDayOfMonth(VbDate date);
int DaysInMonth(std::int16_t month, std::int16_t year);

// The date of a weekday (Sunday 1 ... Saturday 7) in a week of the year,
// weeks running Monday to Sunday and week 1 holding 1 January: weekday 2
// gives the Monday that opens the week, which may lie in December before.
VbDate DateOfWeekDay(std::int16_t year, std::int16_t week, std::int16_t weekday);

// True for Monday to Friday (no holidays). An empty date (day 0) is first
// replaced by today, in the caller's variable too.
bool IsWorkingDay(VbDate& date);

// Seconds from 1.1.1970 00:00, local time, no time-zone conversion.
VbDate UnixToDate(std::int32_t seconds);
std::int32_t DateToUnix(VbDate date); // raises 6 past 19.01.2038

// A number typed with "," or "." as the decimal separator, whatever the
// region; 0 for an empty text. Raises 13 for a text that is not a number
// (one with both separators included).
double ToDouble(const QString& text);

// Digits after the decimal separator in the value's text; 0 for a whole number.
std::int16_t CountDecimals(double value);

// A figure a window shows and reads back: rounded to `decimals` places, a
// half going to the even neighbour (2.5 -> 2, 0.125 -> 0.12), written in the
// workstation's number format without trailing zeros (525.0 -> "525").
QString RoundedText(double value, int decimals);
// The number such a text (or one typed with either separator) stands for;
// nothing for an empty text or one that is not a number.
std::optional<double> NumberOfText(const QString& text);

} // namespace kalvor
