// The one value type of the program: the classic Basic Variant, with Empty and
// Null, the numeric kinds, dates, texts and binary data. The conversions and
// functions of the Basic runtime that work on it are in vbruntime.h.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace kalvor {

// VarType codes, as the Basic runtime numbers them.
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2,  // 16-bit
    Long = 3,     // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6, // 64-bit, four implied decimals
    Date = 7,
    String = 8,
    Boolean = 11, // True is -1
    Byte = 17,
    Binary = 8209, // array of bytes
};

// A date as the Basic runtime keeps it: days since 30.12.1899, the time of day
// as the fraction (negative dates keep a positive time fraction).
struct VbDate {
    double serial = 0.0;
    friend bool operator==(VbDate a, VbDate b) { return a.serial == b.serial; }
};

// A currency amount: the value times 10,000, exactly.
struct VbCurrency {
    std::int64_t scaled = 0;
    double toDouble() const { return double(scaled) / 10000.0; }
    friend bool operator==(VbCurrency a, VbCurrency b) { return a.scaled == b.scaled; }
};

class Variant {
public:
    struct NullTag {};

    Variant() = default; // Empty
    Variant(NullTag) : m_type(VarType::Null) {}
    Variant(bool b) : m_type(VarType::Boolean), m_v(std::int64_t(b ? -1 : 0)) {}
    Variant(std::uint8_t b) : m_type(VarType::Byte), m_v(std::int64_t(b)) {}
    Variant(std::int16_t i) : m_type(VarType::Integer), m_v(std::int64_t(i)) {}
    Variant(int i) : m_type(VarType::Long), m_v(std::int64_t(i)) {}
    Variant(float f) : m_type(VarType::Single), m_v(double(f)) {}
    Variant(double d) : m_type(VarType::Double), m_v(d) {}
    Variant(VbCurrency c) : m_type(VarType::Currency), m_v(c.scaled) {}
    Variant(VbDate d) : m_type(VarType::Date), m_v(d.serial) {}
    Variant(const QString& s) : m_type(VarType::String), m_v(s) {}
    Variant(QString&& s) : m_type(VarType::String), m_v(std::move(s)) {}
    Variant(const char* s) : m_type(VarType::String), m_v(QString::fromUtf8(s)) {}
    Variant(const QByteArray& b) : m_type(VarType::Binary), m_v(b) {}
    Variant(QByteArray&& b) : m_type(VarType::Binary), m_v(std::move(b)) {}

    static Variant Null() { return Variant(NullTag{}); }
    // A 32-bit Long from a wider integer; the caller has checked the range.
    static Variant Long(std::int64_t v) { Variant r; r.m_type = VarType::Long; r.m_v = v; return r; }

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isNumeric() const
    {
        switch (m_type) {
        case VarType::Integer: case VarType::Long: case VarType::Single: case VarType::Double:
        case VarType::Currency: case VarType::Boolean: case VarType::Byte: return true;
        default: return false;
        }
    }
    bool isIntegral() const
    {
        return m_type == VarType::Integer || m_type == VarType::Long ||
               m_type == VarType::Boolean || m_type == VarType::Byte;
    }

    // Raw access; valid only for the matching kinds.
    std::int64_t intValue() const { return std::get<std::int64_t>(m_v); }      // Integer, Long, Boolean, Byte
    double doubleValue() const { return std::get<double>(m_v); }              // Single, Double
    VbCurrency currencyValue() const { return {std::get<std::int64_t>(m_v)}; } // Currency
    VbDate dateValue() const { return {std::get<double>(m_v)}; }              // Date
    const QString& stringValue() const { return std::get<QString>(m_v); }     // String
    const QByteArray& binaryValue() const { return std::get<QByteArray>(m_v); } // Binary

    // Identity of kind and value (not the Basic "=", which is in vbruntime.h).
    friend bool operator==(const Variant& a, const Variant& b)
    {
        return a.m_type == b.m_type && a.m_v == b.m_v;
    }

private:
    VarType m_type = VarType::Empty;
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> m_v;
};

// Calendar conversions of the date serial, used by every layer that stores or
// shows dates (proleptic Gregorian, as the Basic runtime counts).
struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Whether a serial is a date Basic knows: 1.1.100 to 31.12.9999.
inline bool IsDateSerial(double serial)
{
    return serial > -657435.0 && serial < 2958466.0;
}

// A serial no date has (readers refuse them; only a damaged value holds one)
// as the nearest end of the range, 0 when it is no number: what the calendar
// functions split, so that they never count beyond their integers.
inline double DateSerialInRange(double serial)
{
    if (IsDateSerial(serial)) return serial;
    return serial > 0 ? 2958465.0 : serial < 0 ? -657434.0 : 0.0;
}

// Day number of a calendar date (30.12.1899 is 0); no range checks.
inline std::int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468 + 25569; // 1970-01-01 is day 25569
}

inline VbDate ToVbDate(const CivilDateTime& c)
{
    const double days = double(DaysFromCivil(c.year, c.month, c.day));
    const double frac = (c.hour * 3600.0 + c.minute * 60.0 + c.second) / 86400.0;
    // Before 30.12.1899 the time fraction counts away from zero.
    return {days < 0 ? days - frac : days + frac};
}

// Splits a serial into its fields, the time rounded to the second (a serial
// out of range as DateSerialInRange makes it).
inline CivilDateTime FromVbDate(VbDate date)
{
    date.serial = DateSerialInRange(date.serial);
    double whole = date.serial < 0 ? -static_cast<double>(static_cast<std::int64_t>(-date.serial))
                                   : static_cast<double>(static_cast<std::int64_t>(date.serial));
    double frac = date.serial - whole;
    if (frac < 0) frac = -frac;
    std::int64_t secs = static_cast<std::int64_t>(frac * 86400.0 + 0.5);
    std::int64_t z = static_cast<std::int64_t>(whole);
    if (secs >= 86400) { secs -= 86400; z += (date.serial < 0 ? -1 : 1); }
    z += 719468 - 25569;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilDateTime c;
    c.day = int(doy - (153 * mp + 2) / 5 + 1);
    c.month = int(mp < 10 ? mp + 3 : mp - 9);
    c.year = int(std::int64_t(yoe) + era * 400 + (c.month <= 2));
    c.hour = int(secs / 3600);
    c.minute = int(secs / 60 % 60);
    c.second = int(secs % 60);
    return c;
}

} // namespace kalvor
