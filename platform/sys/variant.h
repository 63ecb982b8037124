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
    Variant(const char* s) : m_type(VarType::String), m_v(QString::fromUtf8(s)) {}
    Variant(const QByteArray& b) : m_type(VarType::Binary), m_v(b) {}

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

} // namespace kalvor
