// The storage convention of the layer (see sqlvalue.h).
#include "platform/db/sqlvalue.h"

#include "platform/db/dao.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kalvor::db
{
namespace
{

// Any character that is not a digit gives -1, which the callers' range checks then refuse. They
// ask for four digits at most, so the sum cannot overflow.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year and 1900 is not, so
// February gives 29 and 28.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads a stored value through one interface whether it comes from a
// statement's column or from a function argument.
struct ColumnSource {
    sqlite3_stmt* s;
    int c;
    int type() const { return sqlite3_column_type(s, c); }
    sqlite3_int64 i() const { return sqlite3_column_int64(s, c); }
    double d() const { return sqlite3_column_double(s, c); }
    const char* text() const { return reinterpret_cast<const char*>(sqlite3_column_text(s, c)); }
    const void* blob() const { return sqlite3_column_blob(s, c); }
    int bytes() const { return sqlite3_column_bytes(s, c); }
};

// Has the same members as ColumnSource, so that the template `read` works on either; a member
// added to one is needed in the other.
struct ValueSource {
    sqlite3_value* v;
    int type() const { return sqlite3_value_type(v); }
    sqlite3_int64 i() const { return sqlite3_value_int64(v); }
    double d() const { return sqlite3_value_double(v); }
    const char* text() const { return reinterpret_cast<const char*>(sqlite3_value_text(v)); }
    const void* blob() const { return sqlite3_value_blob(v); }
    int bytes() const { return sqlite3_value_bytes(v); }
};

// A number outside 32 bits becomes a double: 3000000000 comes back as 3000000000.0. Doubles hold
// whole numbers exactly up to 2^53.
Variant integerVariant(sqlite3_int64 v)
{
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max())
        return Variant(int(v));
    return Variant(double(v));
}

// A number in text stored where a number belongs.
std::optional<double> textNumber(const char* p, int n)
{
    if (n == 0) return std::nullopt;
    // strtod needs a closing nul, which the copy supplies. The whole text must be a number: "12"
    // gives 12, while "12abc" gives nothing.
    const std::string s(p, size_t(n));
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return std::nullopt;
    return d;
}

// The declared type decides first, and the storage class decides for what its case leaves over.
// Text that does not fit the type comes back as text rather than as an error, so a caller must be
// ready for a String from a numeric or date column.
template <class Src> Variant read(const Src& a, int daoType)
{
    // Read before any other accessor, because SQLite leaves the type undefined once a value has
    // been converted.
    const int t = a.type();
    if (t == SQLITE_NULL) return Variant::Null();
    auto text = [&] { return QString::fromUtf8(a.text(), a.bytes()); };
    // A blob gives no number, and text gives one only when all of it parses.
    auto number = [&]() -> std::optional<double> {
        if (t == SQLITE_INTEGER) return double(a.i());
        if (t == SQLITE_FLOAT) return a.d();
        if (t == SQLITE_TEXT) return textNumber(a.text(), a.bytes());
        return std::nullopt;
    };
    switch (daoType) {
    case dbText:
    case dbMemo:
    case dbGUID:
        if (t == SQLITE_INTEGER) return Variant(QString::number(a.i()));
        // Fifteen digits hide the binary rounding, so a stored 0.1 reads "0.1".
        if (t == SQLITE_FLOAT) return Variant(QString::number(a.d(), 'g', 15));
        if (t == SQLITE_BLOB)
            return Variant(QString::fromUtf8(static_cast<const char*>(a.blob()), a.bytes()));
        return Variant(text());
    case dbBoolean: {
        // Numbers come before words, so the text "0" is false and -1 is true. A word that is none
        // of the four below comes back as text.
        if (auto n = number()) return Variant(*n != 0);
        const QString s = text().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0 ||
            s.compare(u"yes", Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (s.compare(u"false", Qt::CaseInsensitive) == 0 ||
            s.compare(u"no", Qt::CaseInsensitive) == 0)
            return Variant(false);
        return Variant(s);
    }
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbBigInt: {
        // A value too large for the declared type is widened, not cut: 300 in a dbByte column
        // comes back as a Long.
        if (t == SQLITE_INTEGER) {
            const sqlite3_int64 v = a.i();
            if (daoType == dbByte && v >= 0 && v <= 255) return Variant(std::uint8_t(v));
            if (daoType == dbInteger && v >= -32768 && v <= 32767) return Variant(std::int16_t(v));
            return integerVariant(v);
        }
        // A fraction in a whole-number column is kept: 2.5 comes back as the Double 2.5.
        if (auto n = number()) return Variant(*n);
        return Variant(text());
    }
    case dbCurrency:
        // Currency counts ten-thousandths. A whole number is scaled without passing through a
        // double, 12 giving 120000; the others are rounded, 12.34567 giving 123457.
        if (t == SQLITE_INTEGER) return Variant(VbCurrency{std::int64_t(a.i()) * 10000});
        if (auto n = number()) return Variant(VbCurrency{std::llround(*n * 10000.0)});
        return Variant(text());
    case dbSingle:
        if (auto n = number()) return Variant(float(*n));
        return Variant(text());
    case dbDouble:
    case dbDecimal:
        if (auto n = number()) return Variant(*n);
        return Variant(text());
    case dbDate:
        // Both ways out of this branch return, so a text such as "45000" stays text; only a value
        // stored as a number is taken as a serial date below.
        if (t == SQLITE_TEXT) {
            if (auto d = IsoToDate(a.text(), a.bytes())) return Variant(*d);
            return Variant(text());
        }
        if (auto n = number()) return Variant(VbDate{*n});
        break;
    case dbBinary:
    case dbLongBinary:
        if (t == SQLITE_TEXT) return Variant(QByteArray(a.text(), a.bytes()));
        if (t == SQLITE_BLOB)
            return Variant(QByteArray(static_cast<const char*>(a.blob()), a.bytes()));
        break;
    default:
        break;
    }
    // Reached with a type that has no case above, and with values whose case ended in break, such
    // as an integer in a binary column.
    switch (t) {
    case SQLITE_INTEGER:
        return integerVariant(a.i());
    case SQLITE_FLOAT:
        return Variant(a.d());
    case SQLITE_TEXT: {
        const int n = a.bytes();
        // Only a column without a known type has its dates guessed from their shape. 10 and 19 are
        // the two lengths DateToIso writes for a four-digit year; in a text column the same
        // characters stay text.
        if ((n == 10 || n == 19) && daoType == 0)
            if (auto d = IsoToDate(a.text(), n)) return Variant(*d);
        return Variant(text());
    }
    default:
        return Variant(QByteArray(static_cast<const char*>(a.blob()), a.bytes()));
    }
}

// A float written back as the decimal it shows, so that 0.1f stays 0.1.
double singleToDouble(float f)
{
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149; seven significant digits give "0.1", which
    // reads back as the double 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", double(f));
    return std::strtod(buf, nullptr);
}

} // namespace

// Midnight is written as the day alone, so a date and the same date at 00:00:00 are stored alike.
// The zero-padded fields make four-digit years sort by time when compared as text.
QString DateToIso(VbDate date)
{
    const CivilDateTime c = FromVbDate(date);
    char buf[40];
    int n;
    if (c.hour == 0 && c.minute == 0 && c.second == 0)
        n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    else
        n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                          c.hour, c.minute, c.second);
    return QString::fromLatin1(buf, n);
}

// Characters after the tenth are not looked at; IsoToDate judges them. After a false answer y, m
// and d may hold -1.
bool IsoDay(const char* p, int n, int& y, int& m, int& d)
{
    // The length comes first because the text may end before the dashes.
    if (n < 10 || p[4] != '-' || p[7] != '-') return false;
    y = digits(p, 4);
    m = digits(p + 5, 2);
    d = digits(p + 8, 2);
    // The month is checked before daysInMonth is called with it.
    return y >= 0 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// Takes a day alone, or a day with HH:MM, optional seconds and an optional fraction, joined by a
// blank or "T".
std::optional<VbDate> IsoToDate(const char* p, int n)
{
    int y = 0, m = 0, d = 0;
    if (!IsoDay(p, n, y, m, d)) return std::nullopt;
    CivilDateTime c{y, m, d, 0, 0, 0};
    if (n > 10) {
        // The test for 16 characters must stand before the look at p[13] and the reading of the
        // minutes.
        if ((p[10] != ' ' && p[10] != 'T') || n < 16 || p[13] != ':') return std::nullopt;
        c.hour = digits(p + 11, 2);
        c.minute = digits(p + 14, 2);
        int end = 16;
        if (n >= 19 && p[16] == ':') {
            c.second = digits(p + 17, 2);
            end = 19;
            if (n > 19 && p[19] == '.') { // fractions of a second are dropped
                end = 20;
                while (end < n && p[end] >= '0' && p[end] <= '9')
                    ++end;
            }
        }
        // `end` is where the understood part stops, so anything after it refuses the text:
        // "2024-03-05T14:30Z" has 17 characters and end is 16. A field with a non-digit is -1 and
        // fails here too.
        if (end != n || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 ||
            c.second < 0 || c.second > 59)
            return std::nullopt;
    }
    return ToVbDate(c);
}

std::optional<VbDate> IsoToDate(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    return IsoToDate(latin.constData(), int(latin.size()));
}

// Chooses the storage form that `read` turns back into the value when given the column's type. The
// index counts from 1, as SQLite's bind calls do.
void BindValue(sqlite3_stmt* s, int i, const Variant& v)
{
    switch (v.type()) {
    // Both are stored as NULL, so an Empty value reads back as Null.
    case VarType::Empty:
    case VarType::Null:
        sqlite3_bind_null(s, i);
        break;
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        sqlite3_bind_int64(s, i, v.intValue());
        break;
    case VarType::Currency: {
        const std::int64_t c = v.currencyValue().scaled;
        // Whole amounts are stored as integers: 120000 becomes 12, while 123400 becomes the double
        // 12.34, which `read` rounds back to 123400.
        if (c % 10000 == 0)
            sqlite3_bind_int64(s, i, c / 10000);
        else
            sqlite3_bind_double(s, i, double(c) / 10000.0);
        break;
    }
    case VarType::Single:
        sqlite3_bind_double(s, i, singleToDouble(float(v.doubleValue())));
        break;
    case VarType::Double:
        sqlite3_bind_double(s, i, v.doubleValue());
        break;
    case VarType::Date: {
        const QByteArray iso = DateToIso(v.dateValue()).toLatin1();
        // SQLITE_TRANSIENT makes SQLite copy the text at once; `iso` is gone when this case ends.
        sqlite3_bind_text(s, i, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case VarType::String: {
        const QString& str = v.stringValue();
        // The length is in bytes, two for each UTF-16 unit.
        sqlite3_bind_text16(s, i, str.utf16(), int(str.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case VarType::Binary: {
        const QByteArray& b = v.binaryValue();
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void ResultText(sqlite3_context* ctx, const char* text, int n)
{
    char buffer[256];
    // The short way needs room for the nul in the buffer and no nul within the text, since SQLite
    // will measure the copy up to its first nul. Other texts are passed with their length.
    if (n >= 0 && n < int(sizeof buffer) && !std::memchr(text, 0, size_t(n))) {
        std::memcpy(buffer, text, size_t(n));
        buffer[n] = '\0';
        sqlite3_result_text(ctx, buffer, -1, SQLITE_TRANSIENT); // -1: SQLite keeps the nul
        return;
    }
    sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
}

// Uses the same storage forms as BindValue, so that a function's result compares equal to a stored
// value. A change to one belongs in the other.
void ResultValue(sqlite3_context* ctx, const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        sqlite3_result_null(ctx);
        break;
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        sqlite3_result_int64(ctx, v.intValue());
        break;
    case VarType::Currency: {
        const std::int64_t c = v.currencyValue().scaled;
        if (c % 10000 == 0)
            sqlite3_result_int64(ctx, c / 10000);
        else
            sqlite3_result_double(ctx, double(c) / 10000.0);
        break;
    }
    case VarType::Single:
        sqlite3_result_double(ctx, singleToDouble(float(v.doubleValue())));
        break;
    case VarType::Double:
        sqlite3_result_double(ctx, v.doubleValue());
        break;
    case VarType::Date: {
        const QByteArray iso = DateToIso(v.dateValue()).toLatin1();
        ResultText(ctx, iso.constData(), int(iso.size()));
        break;
    }
    case VarType::String: {
        const QString& str = v.stringValue();
        sqlite3_result_text16(ctx, str.utf16(), int(str.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case VarType::Binary: {
        const QByteArray& b = v.binaryValue();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

Variant ReadValue(sqlite3_value* value, int daoType)
{
    return read(ValueSource{value}, daoType);
}

// Columns count from 0, unlike the parameters of BindValue.
Variant ReadColumn(sqlite3_stmt* s, int column, int daoType)
{
    return read(ColumnSource{s, column}, daoType);
}

// TypeFromDeclared maps each of these names back to the same type, so a new name here must also
// stand in its table. The size counts only for text and binary, where zero or less gives 255; an
// unknown type gives an empty string.
QString DeclaredType(int daoType, long size)
{
    switch (daoType) {
    case dbBoolean:
        return QStringLiteral("BIT");
    case dbByte:
        return QStringLiteral("BYTE");
    case dbInteger:
        return QStringLiteral("SMALLINT");
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbSingle:
        return QStringLiteral("SINGLE");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbBinary:
        return QStringLiteral("BINARY(%1)").arg(size > 0 ? size : 255);
    case dbText:
        return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    case dbLongBinary:
        return QStringLiteral("LONGBINARY");
    case dbMemo:
        return QStringLiteral("LONGTEXT");
    case dbGUID:
        return QStringLiteral("GUID");
    case dbBigInt:
        return QStringLiteral("BIGINT");
    case dbDecimal:
        return QStringLiteral("DECIMAL");
    default:
        return {};
    }
}

long DefaultSize(int daoType)
{
    switch (daoType) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
    case dbBigInt:
        return 8;
    case dbText:
        return 255;
    case dbBinary:
        return 255;
    case dbGUID:
    case dbDecimal:
        return 16;
    default:
        return 0;
    }
}

// The size is the first number in the parentheses: "varchar(40)" gives dbText with 40, and
// "DECIMAL(10,2)" gives dbDecimal with 10. An empty declaration leaves the type as it was made.
ColumnType TypeFromDeclared(QStringView declared)
{
    ColumnType out;
    QStringView base = declared.trimmed();
    const qsizetype paren = base.indexOf(u'(');
    if (paren >= 0) {
        const QStringView inside = base.mid(paren + 1);
        qsizetype i = 0;
        long n = 0;
        while (i < inside.size() && inside[i].isDigit())
            n = n * 10 + inside[i++].digitValue();
        if (i > 0) {
            out.size = n;
            out.sized = true;
        }
        // Whatever follows the parenthesis is dropped with it.
        base = base.left(paren).trimmed();
    }
    const QString b = base.toString().toUpper();
    struct Name {
        const char* name;
        int type;
    };
    static const Name names[] = {
        {"BIT", dbBoolean},
        {"BOOLEAN", dbBoolean},
        {"YESNO", dbBoolean},
        {"LOGICAL", dbBoolean},
        {"BYTE", dbByte},
        {"TINYINT", dbByte},
        {"INTEGER1", dbByte},
        {"SHORT", dbInteger},
        {"SMALLINT", dbInteger},
        {"INTEGER2", dbInteger},
        {"INTEGER", dbLong},
        {"INT", dbLong},
        {"LONG", dbLong},
        {"INTEGER4", dbLong},
        {"COUNTER", dbLong},
        {"AUTOINCREMENT", dbLong},
        {"MEDIUMINT", dbLong},
        {"CURRENCY", dbCurrency},
        {"MONEY", dbCurrency},
        {"SINGLE", dbSingle},
        {"FLOAT4", dbSingle},
        {"IEEESINGLE", dbSingle},
        {"DOUBLE", dbDouble},
        {"DOUBLE PRECISION", dbDouble},
        {"FLOAT", dbDouble},
        {"FLOAT8", dbDouble},
        {"IEEEDOUBLE", dbDouble},
        {"REAL", dbDouble},
        {"NUMBER", dbDouble},
        {"NUM", dbDouble},
        {"NUMERIC", dbDouble},
        {"DATETIME", dbDate},
        {"DATE", dbDate},
        {"TIME", dbDate},
        {"TIMESTAMP", dbDate},
        {"BINARY", dbBinary},
        {"VARBINARY", dbBinary},
        {"TEXT", dbText},
        {"VARCHAR", dbText},
        {"CHAR", dbText},
        {"CHARACTER", dbText},
        {"NVARCHAR", dbText},
        {"NCHAR", dbText},
        {"STRING", dbText},
        {"ALPHANUMERIC", dbText},
        {"LONGBINARY", dbLongBinary},
        {"BLOB", dbLongBinary},
        {"IMAGE", dbLongBinary},
        {"OLEOBJECT", dbLongBinary},
        {"GENERAL", dbLongBinary},
        {"LONGTEXT", dbMemo},
        {"MEMO", dbMemo},
        {"NOTE", dbMemo},
        {"CLOB", dbMemo},
        {"LONGCHAR", dbMemo},
        {"GUID", dbGUID},
        {"UNIQUEIDENTIFIER", dbGUID},
        {"BIGINT", dbBigInt},
        {"INT8", dbBigInt},
        {"DECIMAL", dbDecimal},
    };
    // The whole name must match, and this comes before the looser rules below, which would make
    // BIGINT a dbLong because it contains INT.
    for (const Name& n : names) {
        if (b == QLatin1String(n.name)) {
            out.type = n.type;
            break;
        }
    }
    if (out.type == 0 && !b.isEmpty()) { // SQLite's own affinity rules
        // The order matters when a name holds several of these: INT wins over CHAR, as in SQLite.
        // "UNSIGNED INT" gives dbLong and "LONG VARCHAR" gives dbText.
        if (b.contains(u"INT"))
            out.type = dbLong;
        else if (b.contains(u"CHAR") || b.contains(u"CLOB") || b.contains(u"TEXT"))
            out.type = dbText;
        else if (b.contains(u"BLOB"))
            out.type = dbLongBinary;
        else
            out.type = dbDouble;
    }
    // `sized` tells a size that was written from this default, even when the two are equal.
    if (!out.sized) out.size = DefaultSize(out.type);
    return out;
}

// Writes a value as SQLite text in the forms BindValue stores, for statements that cannot take a
// bound parameter or do not use one.
QString SqlLiteral(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return QStringLiteral("NULL");
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        return QString::number(v.intValue());
    case VarType::Currency:
        return QString::number(v.currencyValue().toDouble(), 'g', 19);
    case VarType::Single:
        return QString::number(singleToDouble(float(v.doubleValue())), 'g', 17);
    case VarType::Double:
        // Seventeen digits bring back the same double: 0.1 is written 0.10000000000000001 and
        // reads as 0.1 again.
        return QString::number(v.doubleValue(), 'g', 17);
    case VarType::Date:
        return u'\'' + DateToIso(v.dateValue()) + u'\'';
    case VarType::String: {
        QString s = v.stringValue();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    case VarType::Binary:
        // The bytes 01 and FF become X'01ff'; an empty value becomes X'', a blob of no bytes and
        // not NULL.
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.binaryValue().toHex()));
    }
    return {};
}

// Doubling the quotes keeps the name one identifier: a"b becomes "a""b". The name must come
// unquoted, or its quotes become part of it.
QString QuoteName(const QString& name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace kalvor::db
