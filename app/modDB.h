// Single-value look-ups on the local database, and the first and last month
// of a period, for every module. Both read LocalDb (modGlobals.h).
//
// Statements are Jet SQL built from the texts as given. A value typed by the
// user reaches them safely either bound by name (criteria "denumire = :nume"
// with params {{"nume", text}}) or written as a literal with JetQuote.
#pragma once

#include "platform/db/dao.h"
#include "platform/db/jetdialect.h"
#include "platform/sys/variant.h"

#include <QString>

namespace kalvor
{

// A text as a Jet literal: between apostrophes, each apostrophe doubled.
using db::JetQuote;
// Typed text as a Jet LIKE pattern ('*' around it as asked) that finds the
// text literally: *, ?, # and [ in brackets.
using db::JetLikeQuote;
using db::LikeMatch;

// "SELECT <expression> AS DataReturnate FROM <domain> [WHERE <criteria>]" on
// LocalDb: the first row's value (Null when the row holds Null), Null when no
// row matches. Any error is shown in a box titled "DLookup" with its number,
// its description and the statement, and the result is Empty. With
// showStatement True the statement is shown first.
Variant DLookup(const QString& expression, const QString& domain, const QString& criteria,
                const Variant& showStatement = false, const db::Params& params = {});

// The Denumire of the row of a nomenclature table (NomPTCT, NomAsoc, ...)
// whose numeric Cod is `code`: the name a code typed by hand brings into
// the box beside it, as a choice in a search dialog does. Empty when no row
// has that code, or when the look-up failed (and said so).
QString CodeName(const QString& table, double code);

// Sets FirstMonth and LastMonth (modGlobals.h) to the smallest and the largest
// month `luna` among the distinct values of the column in the table's rows
// that meet the criteria; leaves them as they were when no row does. An error
// is shown in a box titled "Interval".
void GetMonthRange(const QString& column, const QString& table, const QString& criteria);

} // namespace kalvor
