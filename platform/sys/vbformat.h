// Format of the Basic runtime: a value as text by a pattern, for numbers and
// dates, under the workstation's regional settings.
//
// Number patterns: "0" a digit always shown, "#" a digit shown when needed,
// "." the regional decimal separator, "," between digit placeholders the
// regional thousands separator, a blank between digit placeholders a blank
// between thousands ("# ### ##0.00" gives "1 234 567.50"), "%" a percentage,
// "\c" and "text" literal text, up to four sections separated by ";" for
// positive, negative, zero and Null values. The decimals are rounded half away
// from zero; every "0" or "#" place after the point counts toward the
// decimals, missing digits are written as zeros up to the last "0" place and
// only the trailing "#" places drop theirs ("##0.#0" 380 gives "380.00",
// "##0.#####0" 2 gives "2.000000", "0.0#" 1.5 gives "1.5"); a section without
// placeholders prints its text alone.
//
// Date patterns: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (minutes
// after h or before s), q, y yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM A/P,
// "/" and ":" as the regional separators; letters in any case; month and
// weekday names in Romanian.
//
// A number formats as a date under a date pattern and a date as its serial
// under a number pattern; text that reads as a number or a date is converted
// first, other text comes back as it is. No pattern gives the CStr text.
#pragma once

#include "platform/sys/variant.h"
#include "platform/sys/vbdate.h"

#include <QString>

namespace kalvor {

// Null gives Null unless the pattern has a fourth section.
Variant Format(const Variant& value, const QString& pattern = {}, int firstDayOfWeek = vbSunday,
               int firstWeekOfYear = vbFirstJan1);

// The same as text, Null giving an empty text: what a grid cell or a report
// field shows.
QString FormatText(const Variant& value, const QString& pattern = {}, int firstDayOfWeek = vbSunday,
                   int firstWeekOfYear = vbFirstJan1);

// What a grid cell or a box shows of a value given no format: the CStr text,
// except that a Single or Double is written out in plain figures, never in
// E-notation nor with the binary fraction's trailing digits: rounded to six
// decimals, or to six significant digits when that takes more decimals
// ("2.34299377665952E-05" shows "0.0000234299").
QString ScreenText(const Variant& value);

} // namespace kalvor
