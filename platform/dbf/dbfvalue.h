// The value conversions the DBF engine applies to what callers hand it, with
// the Basic runtime's rules: what counts as a number or a date, the text of a
// value in messages and C fields, and the Like pattern of searches.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <cstdint>

namespace kalvor::dbf {

// A value that is numeric: the numeric kinds, Boolean, Empty (0) and text
// that reads as a number ("." or "," as decimal separator).
struct Number {
    double value = 0;
    bool integral = false; // value also held exactly in `integer`
    std::int64_t integer = 0;
};
bool ToNumber(const Variant& v, Number& out);

// A value that is a date: a Date, or text in one of the usual date forms
// (d.m.yyyy, d/m/yyyy, yyyy-m-d, with an optional h:mm[:ss]).
bool ToDate(const Variant& v, double& serial);

// The text of a value, as the runtime's CStr gives it ("." as decimal point,
// dates as dd.mm.yyyy).
QString ToText(const Variant& v);

// Like without regard to case: * any run, ? one character, # one digit,
// [list], [!list] and ranges a-z.
bool LikeMatch(QStringView text, QStringView pattern);

} // namespace kalvor::dbf
