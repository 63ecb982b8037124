// TEST STAND-INS for the jet_* functions (see standins.h): just what the
// cases call, with the runtime's meaning for those forms.
#include "standins.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace {

QString Text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
}

bool IsNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool AnyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call; they belong to the local b, which
// is gone when the function returns.
void ResultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// CStr of a number: integers plainly, reals without a useless ".0".
QString CStr(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_value_double(v), 'g', 15);
    default:
        return Text(v);
    }
}

// Tries the form with a time first, then the date alone, which becomes midnight. Text in neither
// form gives an invalid date, whose year, month and day Qt reports as 0.
QDateTime DateOf(sqlite3_value* v)
{
    const QString s = Text(v);
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. IntDiv, Mod, CInt and Round all
// round through here.
double Bankers(double x)
{
    return std::nearbyint(x);
} // the default rounding mode: half to even

// Contains a return, so it leaves the calling function as soon as one argument is Null. It relies
// on the parameter names ctx, argc and argv, and must stand before any argument is read.
#define NULL_IN_NULL_OUT                                                                           \
    if (AnyNull(argc, argv)) {                                                                     \
        sqlite3_result_null(ctx);                                                                  \
        return;                                                                                    \
    }

void Year(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_int(ctx, DateOf(argv[0]).date().year());
}

void Month(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_int(ctx, DateOf(argv[0]).date().month());
}

void Day(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_int(ctx, DateOf(argv[0]).date().day());
}

// DatePart for "d", "m", "yyyy" and "ww" (first day of week given, week 1 holding 1 January).
void DatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const QString interval = Text(argv[0]).toLower();
    const QDate d = DateOf(argv[1]).date();
    if (interval == QLatin1String("d")) return sqlite3_result_int(ctx, d.day());
    if (interval == QLatin1String("m")) return sqlite3_result_int(ctx, d.month());
    if (interval == QLatin1String("yyyy")) return sqlite3_result_int(ctx, d.year());
    // Converts the first day of the week to Qt's numbering, where Monday is 1 and Sunday 7: 1
    // becomes 7, 2 becomes 1, 7 becomes 6. Without a third argument the week starts on Sunday.
    const int vbFirstDay = argc > 2 ? sqlite3_value_int(argv[2]) : 1; // 1 Sunday, 2 Monday
    const int isoFirstDay = vbFirstDay == 1 ? 7 : vbFirstDay - 1;
    const QDate jan1(d.year(), 1, 1);
    // Counts the days of week 1 that fall before 1 January. In 2024 that day is a Monday: with
    // Sunday first the offset is (1 - 7 + 7) % 7 = 1, so 7 January gives (6 + 1) / 7 + 1 = week 2.
    // With Monday first the offset is 0 and the same day is still in week 1.
    const int offset = (jan1.dayOfWeek() - isoFirstDay + 7) % 7;
    sqlite3_result_int(ctx, (d.dayOfYear() - 1 + offset) / 7 + 1);
}

// Format for the date patterns and the "00" number pattern the cases use.
void Format(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const QString fmt = Text(argv[1]);
    // Anything not stored as text is taken as a number and padded with zeros to the pattern's
    // length: 7 with "00" gives "07". A longer number is kept whole, so 123 stays "123", and a
    // fraction is dropped by the integer read.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        const long long n = sqlite3_value_int64(argv[0]);
        return ResultText(ctx, QString::number(n).rightJustified(int(fmt.size()), u'0'));
    }
    const QDate d = DateOf(argv[0]).date();
    // Lower-casing lets "DD.MM.YYYY" work like "dd.mm.yyyy". Each replacement inserts digits only,
    // so a later one cannot hit what an earlier one wrote.
    QString out = fmt.toLower();
    out.replace(QLatin1String("dd"), QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')));
    out.replace(QLatin1String("mm"), QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')));
    out.replace(QLatin1String("yyyy"), QString::number(d.year()));
    ResultText(ctx, out);
}

// Unlike Add, it skips Null arguments: 'a' joined with Null gives "a". Only when no argument has a
// value is the result Null.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (IsNull(argv[i])) continue;
        any = true;
        out += CStr(argv[i]);
    }
    if (!any) return sqlite3_result_null(ctx);
    ResultText(ctx, out);
}

// Two texts are joined, anything else is summed. The numeric type looks through text that reads as
// a number, so '3' and 4 give the integer 7; if either side is not an integer, the sum is a real.
void Add(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
        return ResultText(ctx, Text(argv[0]) + Text(argv[1]));
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER &&
        sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx,
                                    sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

// Both operands are rounded before the division, not the quotient after it: 7.5 by 2 becomes 8 / 2
// = 4. The casts bind tighter than the slash, so this is integer division, truncating towards
// zero. A divisor such as 0.4 rounds to 0 and gives Null.
void IntDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const long long b = (long long)Bankers(sqlite3_value_double(argv[1]));
    if (b == 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, (long long)Bankers(sqlite3_value_double(argv[0])) / b);
}

// Rounds both operands as IntDiv does, and the remainder takes the sign of the left one: -7 and 3
// give -1. A divisor that rounds to 0 gives Null.
void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const long long b = (long long)Bankers(sqlite3_value_double(argv[1]));
    if (b == 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, (long long)Bankers(sqlite3_value_double(argv[0])) % b);
}

void Pow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_double(ctx,
                          std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

// Translates the Jet pattern in argv[1] into a regular expression, anchored at both ends so that
// the whole value must match: "a*" becomes "^a.*$". The value goes through CStr, so numbers are
// matched by their text, and a match returns -1, Jet's True.
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const QString pattern = Text(argv[1]);
    QString re = QStringLiteral("^");
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*')
            re += QStringLiteral(".*");
        else if (c == u'?')
            re += u'.';
        else if (c == u'#')
            re += QStringLiteral("[0-9]");
        else if (c == u'[') {
            const int close = int(pattern.indexOf(u']', i));
            QString list = pattern.mid(i + 1, close - i - 1);
            // Jet negates a list with a leading exclamation mark, a regular expression with a
            // caret: [!a-c] becomes [^a-c]. The rest of the list, ranges included, is passed on as
            // written.
            if (list.startsWith(u'!')) list[0] = u'^';
            re += u'[' + list + u']';
            // Resumes at the closing bracket, and the loop's increment then steps past it.
            i = close;
        } else
            re += QRegularExpression::escape(QString(c));
    }
    re += u'$';
    const QRegularExpression rx(re, QRegularExpression::CaseInsensitiveOption);
    sqlite3_result_int(ctx, rx.match(CStr(argv[0])).hasMatch() ? -1 : 0);
}

// Turns a condition into Jet's -1 or 0. Null counts as False here and does not carry through as it
// does in most of these functions.
void True(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0 ? -1 : 0);
}

void Left(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    ResultText(ctx, CStr(argv[0]).left(sqlite3_value_int(argv[1])));
}

// Jet counts characters from 1 and QString from 0, hence the subtraction. Without a third argument
// the rest of the text is returned.
void Mid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const int start = sqlite3_value_int(argv[1]) - 1;
    ResultText(ctx, argc > 2 ? CStr(argv[0]).mid(start, sqlite3_value_int(argv[2]))
                             : CStr(argv[0]).mid(start));
}

void Len(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_int(ctx, int(CStr(argv[0]).size()));
}

void UCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    ResultText(ctx, CStr(argv[0]).toUpper());
}

// A number that is not negative gets a leading space where the minus sign would stand: 5 gives "
// 5" and -5 gives "-5".
void Str(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    const double d = sqlite3_value_double(argv[0]);
    ResultText(ctx, (d >= 0 ? QStringLiteral(" ") : QString()) + CStr(argv[0]));
}

// Repeats only the first character of the second argument, so 3 and 'ab' give "aaa". A negative
// count is raised to 0 and yields an empty text.
void String(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    ResultText(ctx, QString(std::max(0, sqlite3_value_int(argv[0])), Text(argv[1]).at(0)));
}

// Goes through text, so '2.5' and 2.5 both give 2, while text that does not read as a number gives
// 0.
void CInt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    sqlite3_result_int64(ctx, (long long)Bankers(CStr(argv[0]).toDouble()));
}

void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Shifts the wanted decimals in front of the point, rounds half to even and shifts back: 2.125
    // to two places becomes 212.5, then 212, then 2.12. Without a second argument the scale is 1.
    NULL_IN_NULL_OUT
    const double scale = std::pow(10.0, argc > 1 ? sqlite3_value_int(argv[1]) : 0);
    sqlite3_result_double(ctx, Bankers(sqlite3_value_double(argv[0]) * scale) / scale);
}

// Reads the number at the start of the text and ignores what follows: "12abc" gives 12. Every part
// of the pattern is optional, so "abc" matches an empty string, which converts to 0.
void Val(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d*"));
    sqlite3_result_double(ctx, lead.match(CStr(argv[0])).captured(0).trimmed().toDouble());
}

// The first argument is returned with its own type if it is not Null, otherwise the second if
// given, otherwise an empty text.
void Nz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!IsNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    ResultText(ctx, QString());
}

// First and Last keep the value of the first / last row of the group.
struct Kept {
    // A copy owned by the aggregate, because the arguments of a step are valid only during that
    // call. LastStep frees it on replacement and KeptFinal at the end.
    sqlite3_value* value;
    bool set;
};

void FirstStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite allocates this memory zeroed at the group's first row and returns the same block for
    // the later ones, so set starts out false. A Null in the first row is kept like any other
    // value, and later rows do not replace it.
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k->set) {
        k->value = sqlite3_value_dup(argv[0]);
        k->set = true;
    }
}

void LastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    // Releases the previous row's copy before taking the next. On the first row the pointer is
    // null, which sqlite3_value_free accepts.
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(argv[0]);
    k->set = true;
}

void KeptFinal(sqlite3_context* ctx)
{
    // Asking for 0 bytes allocates nothing, so a group in which no step ran yields a null pointer
    // and the result Null.
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!k || !k->set) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, k->value);
    // Must come after sqlite3_result_value, which makes its own copy. SQLite releases the Kept
    // block itself, but not the value it points to.
    sqlite3_value_free(k->value);
}

} // namespace

// Has the same signature as the function in realfunctions.cpp, so a program links one or the other
// and the cases run unchanged on either set.
void RegisterCaseFunctions(sqlite3* db)
{
    struct Scalar {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // An argument count of -1 lets SQL pass any number, so those functions look at argc for their
    // optional arguments. For the others SQLite rejects a call with a different count.
    const Scalar scalars[] = {
        {"jet_year", 1, Year},      {"jet_month", 1, Month},
        {"jet_day", 1, Day},        {"jet_datepart", -1, DatePart},
        {"jet_format", -1, Format}, {"jet_concat", -1, Concat},
        {"jet_add", 2, Add},        {"jet_idiv", 2, IntDiv},
        {"jet_mod", 2, Mod},        {"jet_pow", 2, Pow},
        {"jet_like", 2, Like},      {"jet_true", 1, True},
        {"jet_left", 2, Left},      {"jet_mid", -1, Mid},
        {"jet_len", 1, Len},        {"jet_ucase", 1, UCase},
        {"jet_str", 1, Str},        {"jet_string", 2, String},
        {"jet_cint", 1, CInt},      {"jet_round", -1, Round},
        {"jet_val", 1, Val},        {"jet_nz", -1, Nz},
    };
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
    // evaluate a call on constants just once. A function that read the clock could not carry it.
    for (const auto& s : scalars)
        sqlite3_create_function_v2(db, s.name, s.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   s.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, FirstStep,
                               KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, LastStep,
                               KeptFinal, nullptr);
}
