// How a report turns a value into the text it prints. Every text box goes
// through FormatValue, which calls one replaceable function: the program
// installs the runtime's Format there; until then a small local formatter
// handles the number and date formats reports use ("#,##0.00", "0.00",
// "# ### ##0.00", "dd.mm.yyyy").
#pragma once

#include "platform/sys/variant.h"

#include <QString>

namespace kalvor::report {

using FormatFunction = QString (*)(const Variant& value, const QString& format);

// Installs the formatter every report uses and answers the previous one;
// nullptr restores the local one.
FormatFunction SetFormatFunction(FormatFunction function);

// The text of a value under a format string, through the installed formatter.
QString FormatValue(const Variant& value, const QString& format);

// The local formatter. Numbers: digit placeholders "0" and "#", a grouping
// separator ("," or a blank) between them, "." before the decimals, "%",
// literal text around them, and up to three ";" sections (positive, negative,
// zero); the result uses "." for decimals. Dates: d, dd, m, mm, yy, yyyy, h,
// hh, n, nn, s, ss (m after h means minutes). Null and Empty give "".
QString DefaultFormat(const Variant& value, const QString& format);

// The numeric value of a number, currency, date, boolean or numeric text;
// false for Null, Empty and other text.
bool ToNumber(const Variant& value, double& out);

} // namespace kalvor::report
