// The users of the program and their 25 rights, kept in `Utilizatori` of the
// local database. A right is read afresh at each use, for the pair of the
// user logged in; nothing is cached.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

namespace kalvor {

inline constexpr int RightCount = 25;

// Stores the pair as the current user, whatever the outcome, and answers
// whether `Utilizatori` holds a row with that name and password (whole text
// values, letter case ignored).
bool Get_User(const QString& p_user, const QString& p_pass);

// The value of right `M<n>` in the current user's row: Null when no row
// matches (or the column holds Null), Empty after a failed look-up.
Variant UserRight(int n);

// A right as a yes or no: only a stored True grants it.
bool HasUserRight(int n);

// The code of a user about to be added: "A" and the largest code's number
// plus one, in six digits ("A000042" after "A000041"). With no user yet, or a
// largest code that is not "A" and digits, the numbering starts again at
// "A000001"; past "A999999" the code keeps its seven digits ("A1000000").
QString NewUserCode();

} // namespace kalvor
