// Internals shared by the runtime's source files: numbers as decimal digits
// (so that rounding works on the digits a user sees, not on binary
// fractions) and date serials split into day and second.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <cstdint>

namespace kalvor::detail {

// A number as decimal digits: the value is digits with the decimal point
// after `point` digits (point may lie before the first digit or past the last).
struct DecimalDigits {
    bool negative = false;
    QString digits; // '0'..'9' only
    int point = 0;
};

// A double as its 15 significant digits, the precision the runtime shows (7
// for a Single).
DecimalDigits ToDecimal(double v, int significant = 15);
DecimalDigits ToDecimal(std::int64_t whole);
DecimalDigits ToDecimal(VbCurrency c);

enum class HalfRule { Even, AwayFromZero };

// A number rounded to a count of decimals: the whole part without leading
// zeros ("" for zero) and exactly `decimals` fraction digits.
struct RoundedDigits {
    bool negative = false;
    QString whole;
    QString fraction;
    bool isZero() const;
    double toDouble() const;
};
RoundedDigits RoundDecimal(const DecimalDigits& d, int decimals, HalfRule rule);

// A serial as its calendar day number and second of the day; negative
// serials keep a positive time of day.
struct DaySecond {
    std::int64_t day = 0;
    int second = 0;
};
DaySecond SplitSerial(double serial);
double MakeSerial(std::int64_t day, int second);

int DaysInMonth(int year, int month);

// True from 1.1.100 to 31.12.9999, the range of a date.
inline bool InDateRange(double serial)
{
    return IsDateSerial(serial);
}

} // namespace kalvor::detail
