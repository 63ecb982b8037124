// The SQL functions a translated statement calls, and what each must do.
//
// The translator writes every Jet function as a call of a function registered
// on the connection under a fixed prefix ("jet_"); the database layer
// registers exactly the names of EmittedFunctions(), implemented on the Basic
// runtime. Sum, Count, Avg, Min and Max stay SQLite's own; IIf becomes a CASE
// (jet_true decides a condition that is not a comparison) and IsNull(x)
// becomes "x IS NULL".
//
// Values reaching these functions are SQLite values: NULL, integer, real, text,
// blob. Storage conventions (the database layer keeps them too):
//   - Yes/No: -1 and 0. A function answering a truth value answers -1 or 0.
//   - Dates: TEXT, "YYYY-MM-DD" at midnight, "YYYY-MM-DD HH:MM:SS" otherwise.
//     A function taking a date accepts that text, any other text CDate reads
//     (such as "31.12.2024"), and a number as a date serial (days since
//     30.12.1899). A function answering a date answers that text.
//   - Numbers: integer or real; text that reads as a number counts as one where
//     the runtime converts (Val-like leniency is only Val's).
// Null: unless said otherwise, a Null argument gives Null (as the runtime's
// functions propagate Null). Errors the runtime would raise (type mismatch,
// invalid procedure call) become an SQLite error carrying the runtime's text.
//
// Operator helpers
//   jet_concat(a, b, ...)   the & operator: Null parts count as "", numbers
//                           written as CStr writes them; Null only when every
//                           part is Null.
//   jet_add(a, b)           the + operator when the kinds are not known: two
//                           texts concatenate; a date and a number give a date;
//                           otherwise a numeric sum (texts that read as numbers
//                           convert). Null if either is Null.
//   jet_sub(a, b)           the - operator with a date: date - date = days (real),
//                           date - number = date. Null if either is Null.
//   jet_idiv(a, b)          the \ operator: both rounded half to even to whole
//                           numbers, quotient truncated. Null if either is Null
//                           or b rounds to 0.
//   jet_mod(a, b)           Mod: both rounded half to even, remainder with the
//                           sign of a. Null as jet_idiv.
//   jet_pow(a, b)           the ^ operator (real). Null if either is Null.
//   jet_like(value, pattern) Jet LIKE: * any run, ? one character, # one digit,
//                           [abc], [a-z], [!abc] one character of (not of) the
//                           list; letter case ignored (all alphabets). The
//                           value is compared as its text (numbers as CStr).
//                           -1 or 0; Null if either is Null.
//   jet_true(value)         the truth of an IIf condition: -1 for a non-zero
//                           number or a text reading as one or as "True"/"Yes"; 0 for
//                           zero, Null and other texts.
// Aggregates (registered as aggregate functions, one argument)
//   jet_first(x), jet_last(x) the value of the first / last row of the group, in
//                           the order the rows arrive (Null if that row holds Null).
//   jet_stdev(x), jet_stdevp(x), jet_var(x), jet_varp(x)  sample / population
//                           standard deviation and variance over non-Null values;
//                           Null for fewer than 2 (sample) or 1 (population).
// Jet functions (the runtime's semantics; [..] optional arguments)
//   jet_nz(v[, ifnull])     v, or ifnull (default "") when v is Null.
//   jet_format(v[, fmt[, firstdayofweek[, firstweekofyear]]]) the runtime's Format.
//   jet_year(d), jet_month(d), jet_day(d), jet_hour(d), jet_minute(d), jet_second(d)
//   jet_weekday(d[, firstdayofweek])
//   jet_datepart(interval, d[, firstdayofweek[, firstweekofyear]])
//   jet_dateadd(interval, n, d)        answers a date
//   jet_datediff(interval, d1, d2[, firstdayofweek[, firstweekofyear]])
//   jet_dateserial(y, m, d), jet_timeserial(h, n, s), jet_datevalue(text)  dates
//   jet_now(), jet_date(), jet_time()  the clock: date and time, today, time
//                           (on 30.12.1899); not deterministic.
//   jet_left(s, n), jet_right(s, n), jet_mid(s, start[, length]), jet_len(s),
//   jet_instr([start, ]s1, s2[, compare]), jet_ucase(s), jet_lcase(s),
//   jet_trim(s), jet_ltrim(s), jet_rtrim(s), jet_space(n), jet_string(n, ch),
//   jet_replace(s, find, with[, start[, count[, compare]]]), jet_strcomp(a, b[, compare]),
//   jet_chr(code), jet_asc(s)           texts; a number given as s is its CStr text.
//   jet_val(s)              the leading number of a text (0 for none); never Null
//                           for a text, Null for Null.
//   jet_str(n)              the number's text with a leading blank when positive.
//   jet_cstr(v), jet_cint(v), jet_clng(v), jet_cdbl(v), jet_csng(v), jet_ccur(v),
//   jet_cdate(v), jet_cbool(v)  the conversions (CInt and CLng round half to even;
//                           CBool answers -1/0; CDate answers a date).
//   jet_int(x), jet_fix(x), jet_abs(x), jet_sgn(x), jet_sqr(x)
//   jet_round(x[, places])  half to even.
#pragma once

#include <QString>

#include <vector>

namespace kalvor::jetsql {

// What the translator knows of a value's kind before it runs.
enum class ValueKind {
    Unknown,
    Text,
    Number,
    Date,
    Predicate, // a comparison or logical test: 1/0 in SQLite, printed as -1/0 where a value is
               // wanted
};

struct JetFunction {
    const char* jetName; // as Jet spells it
    const char* sqlName; // registered name; nullptr for SQLite's own aggregate or an inline form
    int minArgs;
    int maxArgs;
    ValueKind result; // Unknown: the kind of the first argument
    bool aggregate;
};

// The function Jet knows under this name (case ignored, a trailing "$" too); null if none.
const JetFunction* FindJetFunction(const QString& name);

struct EmittedFunction {
    QString name;
    int minArgs;
    int maxArgs; // -1: any number
    bool aggregate;
    bool deterministic;
};

// Every function name a translation may call: the list to register.
const std::vector<EmittedFunction>& EmittedFunctions();

} // namespace kalvor::jetsql
