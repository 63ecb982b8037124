// The Romanian personal numeric code (CNP): 13 digits of sex and century,
// birth date, county, serial number and a check digit.
#pragma once

#include "platform/sys/vbdate.h"

#include <QString>

#include <functional>

namespace kalvor {

// One value of a table by criteria, as DLookup answers it: Null when no row
// qualifies, Empty after an error (which the look-up reports itself). The
// staff tables NOM_Mesaje (ID, Mesaj) and NOM_JUDETE (COD, JUDET) are read
// through it.
using LookupFunction = std::function<Variant(const QString& expression, const QString& table,
                                             const QString& criteria)>;

// Thirteen digits whose weighted sum ("279146358279") modulo 11, 10 counting
// as 1, equals the last digit.
bool IsValidCNP(const QString& code);

// "dd.mm.yyyy" from the code's digits (not checked as a calendar date); empty
// for an invalid code or a first digit without a century (0, 3, 4, 9).
QString CNPBirthDate(const QString& code);

// The age in whole years on `today`, one less while this year's birthday is
// still to come; empty where there is no birth date, or an impossible or
// future one.
QString CNPAge(const QString& code, VbDate today = Date());

// "<sex> <dd> <Month> <yyyy> (<age> ani) <county words> <county>", the words
// looked up in the staff tables; empty for an invalid code. A look-up that
// finds nothing leaves its part empty.
QString CNPDescription(const QString& code, const LookupFunction& lookup, VbDate today = Date());

} // namespace kalvor
