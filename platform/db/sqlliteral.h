// Typed text in the statements passed through to a server (T-SQL). A value the
// user typed reaches such a statement's text through these functions only, so
// that an apostrophe, a % or a _ in a search box finds what it says.
#pragma once

#include "platform/jetsql/jettranslator.h"

#include <QString>

namespace kalvor::db
{

using jetsql::LikeMatch;

// N'text' with each apostrophe doubled (N keeps every letter on the server).
QString TSqlQuote(const QString& typed);

// A LIKE operand that finds the text as typed, with % before and/or after it
// as `match` says: "50%" anywhere is N'%50!%%' ESCAPE '!'. The server's
// wildcards % _ [ and the escape character itself are escaped.
QString TSqlLikeQuote(const QString& typed, LikeMatch match = LikeMatch::Anywhere);

// 'text' for a MySQL or MariaDB server, which reads backslash escapes in
// literals: each apostrophe and each backslash doubled.
QString MySqlQuote(const QString& typed);

} // namespace kalvor::db
