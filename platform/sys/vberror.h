// The run-time error the program's routines raise to their callers: a number as
// the classic Basic runtime numbers it, a description and the routine or object
// that raised it. Callers that trap errors catch this type.
#pragma once

#include <QString>
#include <stdexcept>

namespace kalvor {

class VbError : public std::runtime_error {
public:
    VbError(int number, const QString& description, const QString& source = {})
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description), m_source(source)
    {
    }
    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const QString& source() const noexcept { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// The runtime's own error texts for the numbers the program raises itself.
namespace vberr {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidUseOfNull = 94;
} // namespace vberr

} // namespace kalvor
