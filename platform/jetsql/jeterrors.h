// The errors the translator raises, numbered and worded as the Jet engine
// numbers and words them, so that a caller's error box reads as it always did.
// Each is thrown as a VbError with an empty source; the database layer stamps
// its own.
#pragma once

#include "platform/sys/vberror.h"

#include <QString>

namespace kalvor::jetsql {

namespace jeterr {
inline constexpr int InvalidArgument = 3001;
inline constexpr int QueryExpression = 3075; // missing operator, string, date, arguments
inline constexpr int UndefinedFunction = 3085;
inline constexpr int CircularReference = 3102;
inline constexpr int InsertUnknownField = 3127;
inline constexpr int DeleteWhichTable = 3128;
inline constexpr int InvalidStatement = 3129;
inline constexpr int DeleteSyntax = 3130;
inline constexpr int FromSyntax = 3131;
inline constexpr int GroupBySyntax = 3132;
inline constexpr int HavingSyntax = 3133;
inline constexpr int InsertSyntax = 3134;
inline constexpr int JoinSyntax = 3135;
inline constexpr int OrderBySyntax = 3138;
inline constexpr int ParameterSyntax = 3139;
inline constexpr int SelectSyntax = 3141;
inline constexpr int AfterEnd = 3142;
inline constexpr int TransformSyntax = 3143;
inline constexpr int UpdateSyntax = 3144;
inline constexpr int BadBracketing = 3126;
} // namespace jeterr

// The fixed message of one of the numbers above (the ones without a quoted part).
QString JetErrorText(int number);

[[noreturn]] void ThrowJet(int number);
[[noreturn]] void ThrowJet(int number, const QString& description);

// 3075 in its four wordings.
[[noreturn]] void ThrowMissingOperator(const QString& expression);
[[noreturn]] void ThrowExpressionSyntax(const QString& expression);
[[noreturn]] void ThrowStringSyntax(const QString& expression);
[[noreturn]] void ThrowDateSyntax(const QString& expression);
[[noreturn]] void ThrowWrongArguments(const QString& expression);

} // namespace kalvor::jetsql
