// The table of Jet functions and of the names their translation calls.
#include "platform/jetsql/jetfunctions.h"

#include <QHash>

namespace kalvor::jetsql {

namespace {

using K = ValueKind;

// Both lookups below read this table. A row holds the Jet spelling, the registered name, the least
// and greatest argument count, the kind of the result and the aggregate flag. The parser leans on
// it as well: a reserved word in front of "(" is accepted as a function when it has a row here,
// which is how Left(s, 2) and Asc(s) parse although LEFT and ASC are reserved words.
const JetFunction kFunctions[] = {
    // Aggregates
    {"Sum", nullptr, 1, 1, K::Number, true},
    {"Count", nullptr, 1, 1, K::Number, true},
    {"Avg", nullptr, 1, 1, K::Number, true},
    {"Min", nullptr, 1, 1, K::Unknown, true},
    {"Max", nullptr, 1, 1, K::Unknown, true},
    {"First", "jet_first", 1, 1, K::Unknown, true},
    {"Last", "jet_last", 1, 1, K::Unknown, true},
    {"StDev", "jet_stdev", 1, 1, K::Number, true},
    {"StDevP", "jet_stdevp", 1, 1, K::Number, true},
    {"Var", "jet_var", 1, 1, K::Number, true},
    {"VarP", "jet_varp", 1, 1, K::Number, true},
    // Written inline
    {"IIf", nullptr, 3, 3, K::Unknown, false},
    {"IsNull", nullptr, 1, 1, K::Predicate, false},
    // Registered
    {"Nz", "jet_nz", 1, 2, K::Unknown, false},
    {"Format", "jet_format", 1, 4, K::Text, false},
    {"Year", "jet_year", 1, 1, K::Number, false},
    {"Month", "jet_month", 1, 1, K::Number, false},
    {"Day", "jet_day", 1, 1, K::Number, false},
    {"Hour", "jet_hour", 1, 1, K::Number, false},
    {"Minute", "jet_minute", 1, 1, K::Number, false},
    {"Second", "jet_second", 1, 1, K::Number, false},
    {"Weekday", "jet_weekday", 1, 2, K::Number, false},
    {"DatePart", "jet_datepart", 2, 4, K::Number, false},
    {"DateAdd", "jet_dateadd", 3, 3, K::Date, false},
    {"DateDiff", "jet_datediff", 3, 5, K::Number, false},
    {"DateSerial", "jet_dateserial", 3, 3, K::Date, false},
    {"DateValue", "jet_datevalue", 1, 1, K::Date, false},
    {"TimeSerial", "jet_timeserial", 3, 3, K::Date, false},
    {"Now", "jet_now", 0, 0, K::Date, false},
    {"Date", "jet_date", 0, 0, K::Date, false},
    {"Time", "jet_time", 0, 0, K::Date, false},
    {"Left", "jet_left", 2, 2, K::Text, false},
    {"Right", "jet_right", 2, 2, K::Text, false},
    {"Mid", "jet_mid", 2, 3, K::Text, false},
    {"Len", "jet_len", 1, 1, K::Number, false},
    {"InStr", "jet_instr", 2, 4, K::Number, false},
    {"UCase", "jet_ucase", 1, 1, K::Text, false},
    {"LCase", "jet_lcase", 1, 1, K::Text, false},
    {"Trim", "jet_trim", 1, 1, K::Text, false},
    {"LTrim", "jet_ltrim", 1, 1, K::Text, false},
    {"RTrim", "jet_rtrim", 1, 1, K::Text, false},
    {"Space", "jet_space", 1, 1, K::Text, false},
    {"String", "jet_string", 2, 2, K::Text, false},
    {"Replace", "jet_replace", 3, 6, K::Text, false},
    {"Val", "jet_val", 1, 1, K::Number, false},
    {"Str", "jet_str", 1, 1, K::Text, false},
    {"CStr", "jet_cstr", 1, 1, K::Text, false},
    {"CInt", "jet_cint", 1, 1, K::Number, false},
    {"CLng", "jet_clng", 1, 1, K::Number, false},
    {"CDbl", "jet_cdbl", 1, 1, K::Number, false},
    {"CSng", "jet_csng", 1, 1, K::Number, false},
    {"CCur", "jet_ccur", 1, 1, K::Number, false},
    {"CDate", "jet_cdate", 1, 1, K::Date, false},
    {"CBool", "jet_cbool", 1, 1, K::Number, false},
    {"Int", "jet_int", 1, 1, K::Number, false},
    {"Fix", "jet_fix", 1, 1, K::Number, false},
    {"Abs", "jet_abs", 1, 1, K::Number, false},
    {"Round", "jet_round", 1, 2, K::Number, false},
    {"Sgn", "jet_sgn", 1, 1, K::Number, false},
    {"Sqr", "jet_sqr", 1, 1, K::Number, false},
    {"Chr", "jet_chr", 1, 1, K::Text, false},
    {"Asc", "jet_asc", 1, 1, K::Number, false},
    {"StrComp", "jet_strcomp", 2, 3, K::Number, false},
};

} // namespace

const JetFunction* FindJetFunction(const QString& name)
{
    // Built on the first call and kept until the program ends. The values point into kFunctions, a
    // static array, so a caller can hold the pointer and must not free it.
    static const QHash<QString, const JetFunction*> byName = [] {
        QHash<QString, const JetFunction*> h;
        // Upper-case keys make the lookup blind to letter case. If two rows had one name, the
        // later would replace the earlier.
        for (const auto& f : kFunctions)
            h.insert(QString::fromLatin1(f.jetName).toUpper(), &f);
        return h;
    }();
    QString key = name.toUpper();
    // The lexer keeps a trailing $ in a word, so Left$ arrives as LEFT$ and is looked up as LEFT.
    // One sign at most is cut off.
    if (key.endsWith(u'$')) key.chop(1);
    return byName.value(key, nullptr);
}

const std::vector<EmittedFunction>& EmittedFunctions()
{
    static const std::vector<EmittedFunction> list = [] {
        // These helpers stand for operators, not for Jet functions, so they have no row in
        // kFunctions and are listed by hand. The -1 leaves jet_concat open-ended, from two parts
        // up.
        std::vector<EmittedFunction> v = {
            {QStringLiteral("jet_concat"), 2, -1, false, true},
            {QStringLiteral("jet_add"), 2, 2, false, true},
            {QStringLiteral("jet_sub"), 2, 2, false, true},
            {QStringLiteral("jet_idiv"), 2, 2, false, true},
            {QStringLiteral("jet_mod"), 2, 2, false, true},
            {QStringLiteral("jet_pow"), 2, 2, false, true},
            {QStringLiteral("jet_like"), 2, 2, false, true},
            {QStringLiteral("jet_true"), 1, 1, false, true},
        };
        for (const auto& f : kFunctions) {
            // A null name marks what SQLite computes itself or what is written inline, such as Sum
            // or IIf: there is nothing to register.
            if (!f.sqlName) continue;
            const QString name = QString::fromLatin1(f.sqlName);
            // The clock functions take no arguments and still answer differently from one call to
            // the next. SQLite may reuse the result of a deterministic function, so these three
            // must not be declared as such.
            const bool clock = name == QLatin1String("jet_now") ||
                               name == QLatin1String("jet_date") ||
                               name == QLatin1String("jet_time");
            // The argument limits carry over from the row unchanged: jet_mid takes 2 to 3,
            // jet_replace 3 to 6.
            v.push_back({name, f.minArgs, f.maxArgs, f.aggregate, !clock});
        }
        return v;
    }();
    return list;
}

} // namespace kalvor::jetsql
