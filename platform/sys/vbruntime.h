// The classic Basic runtime over Variant: conversions, the Is- tests, rounding,
// the operators with their Null and Empty rules, the text functions and IIf.
// Every layer computes with these, and the database layer registers the same
// functions for its SQL, so that a value reads the same in a query, a grid
// and a report. Dates are in vbdate.h, Format in vbformat.h.
//
// Errors raise VbError with the runtime's numbers: 5 invalid procedure call,
// 6 overflow, 11 division by zero, 13 type mismatch, 94 invalid use of Null.
#pragma once

#include "platform/sys/variant.h"
#include "platform/sys/vberror.h"

#include <QString>

class QLocale;

#include <cstdint>
#include <optional>

namespace kalvor {

// Raises VbError with the runtime's own description of the number.
[[noreturn]] void RaiseVbError(int number, const QString& source = {});

// The workstation's regional settings, as far as conversions and Format read
// them. Set once at start-up; tests set and restore them.
struct RegionalSettings {
    QChar decimalSeparator = u'.';
    QChar groupSeparator = u',';
    QChar dateSeparator = u'.'; // what "/" in a date pattern prints
    QChar timeSeparator = u':'; // what ":" in a date pattern prints
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString longDate = QStringLiteral("d mmmm yyyy");
    QString longTime = QStringLiteral("hh:nn:ss");
    int firstDayOfWeek = 2;  // Monday, for vbUseSystemDayOfWeek
    int firstWeekOfYear = 1; // the week of 1 January, for vbUseSystem
};
const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// The settings with the decimal and thousands separators of a locale (a
// Romanian workstation writes 1.808,00); the rest unchanged. A locale whose
// separators are not single characters leaves the earlier ones.
RegionalSettings WithLocaleNumbers(RegionalSettings settings, const QLocale& locale);
// Once at start: the workstation's number settings (LC_ALL, LC_NUMERIC or
// LANG, as the system locale reads them) become the regional settings.
void LoadSystemRegional();

// How text compares: Binary by character codes, Text without regard to case.
enum class CompareMethod { Binary = 0, Text = 1 };

// --- Conversions. Null raises 94; Empty is 0, "" or False. -----------------
std::int16_t CInt(const Variant& v); // rounds half to even; 6 out of range
std::int32_t CLng(const Variant& v); // rounds half to even; 6 out of range
double CDbl(const Variant& v);       // text in the regional number format
VbCurrency CCur(const Variant& v);   // four decimals, half to even
QString CStr(const Variant& v);      // numbers with the regional separator
VbDate CDate(const Variant& v);      // text as a regional or ISO date
bool CBool(const Variant& v);

// The number a text begins with: blanks, tabs and line feeds are skipped
// anywhere, "." is the decimal point, reading stops at the first other
// character; 0 when the text begins with no number. Non-text values are read
// through Str. Null raises 94.
double Val(const Variant& v);

// A number as text with a leading blank for a positive number and "." as the
// decimal point, whatever the region. Null gives Null.
Variant Str(const Variant& v);

// Int rounds down, Fix toward zero; both keep the value's kind. Null gives Null.
Variant Int(const Variant& v);
Variant Fix(const Variant& v);

// Rounds to the given decimals, a half to the even digit (2.5 gives 2, 3.5
// gives 4), on the number's 15-digit decimal form. Null gives Null.
Variant Round(const Variant& v, int decimals = 0);

bool IsNull(const Variant& v);
bool IsEmpty(const Variant& v);
bool IsNumeric(const Variant& v); // numbers, Empty and numeric text
bool IsDate(const Variant& v);    // dates and text that reads as a date

// --- Operators. Null in, Null out, except where noted. ----------------------
Variant VarAdd(const Variant& a, const Variant& b);  // "+": two texts join
Variant VarSub(const Variant& a, const Variant& b);  // "-"
Variant VarMul(const Variant& a, const Variant& b);  // "*"
Variant VarDiv(const Variant& a, const Variant& b);  // "/": 11 for x / 0
Variant VarIdiv(const Variant& a, const Variant& b); // "\": whole numbers
Variant VarMod(const Variant& a, const Variant& b);  // "Mod"
Variant VarPow(const Variant& a, const Variant& b);  // "^"
Variant VarNeg(const Variant& a);                    // unary "-"
// "&": a Null side counts as empty text; Null only when both sides are Null.
Variant VarCat(const Variant& a, const Variant& b);

// Order of two values: a number and a text that reads as a number compare as
// numbers, other texts as texts; a number is below a text that does not read
// as one. Null on either side gives Null.
enum class CmpResult { Less = -1, Equal = 0, Greater = 1, Null = 2 };
CmpResult VarCmp(const Variant& a, const Variant& b, CompareMethod m = CompareMethod::Binary);

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };
// The comparison operators: a Boolean, or Null when either side is Null.
Variant VarCompare(CmpOp op, const Variant& a, const Variant& b,
                   CompareMethod m = CompareMethod::Binary);

// --- Text. A Null text gives Null; lengths and positions below 0 (or below 1
// for a start) raise 5. Non-text values are taken as their CStr text. ---------
Variant Left(const Variant& s, int length);
Variant Right(const Variant& s, int length);
Variant Mid(const Variant& s, int start, std::optional<int> length = std::nullopt);
Variant Len(const Variant& s);
Variant InStr(const Variant& s1, const Variant& s2, CompareMethod m = CompareMethod::Binary);
Variant InStr(int start, const Variant& s1, const Variant& s2,
              CompareMethod m = CompareMethod::Binary);
Variant UCase(const Variant& s);
Variant LCase(const Variant& s);
Variant Trim(const Variant& s); // blanks only
Variant LTrim(const Variant& s);
Variant RTrim(const Variant& s);
QString Space(int count);
// count copies of the first character of a text, or of the character with
// that code; Null gives Null.
Variant String(int count, const Variant& character);
// The text from start on, with up to count (-1: all) occurrences replaced.
// A Null text raises 94.
QString Replace(const Variant& expression, const QString& find, const QString& replacement,
                int start = 1, int count = -1, CompareMethod m = CompareMethod::Binary);
// -1, 0 or 1; Null when either side is Null.
Variant StrComp(const Variant& a, const Variant& b, CompareMethod m = CompareMethod::Binary);

// truePart when the condition is True; a Null condition counts as False.
Variant IIf(const Variant& condition, const Variant& truePart, const Variant& falsePart);

} // namespace kalvor
