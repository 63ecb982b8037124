// The Jet dialect on SQLite: what makes a Jet database run Jet SQL as the
// modules write it.
//
// - The dialect (one per connection of a Jet database): every text a caller
//   gives goes through the Jet translator, which keeps its translations;
//   saved queries of the QueryDefs catalogue are found by name; a crosstab
//   reads its pivot values first, then gives one column per value; SELECT ...
//   INTO makes a local table whose text columns compare without regard to
//   case, or a new dBase table for a target "[dBase IV;DATABASE=<folder>].[name]"
//   (dbaselink.h); names that are no column of the query's tables are parameters,
//   bound from the caller's Params by name (3061 when one is missing).
// - The functions: every jet_* function a translation calls, on the Basic
//   runtime of platform/sys, registered on every connection.
#pragma once

#include "platform/db/connection.h"
#include "platform/jetsql/jettranslator.h"

#include <memory>

struct sqlite3;

namespace kalvor::db
{

std::shared_ptr<SqlDialect> NewJetDialect(Connection& connection);

// Registers the functions of jetsql::EmittedFunctions() (see
// platform/jetsql/jetfunctions.h for what each must do).
void RegisterJetFunctions(Connection& connection);
void RegisterJetFunctions(sqlite3* db);

// A text as a Jet literal ('...' with each apostrophe doubled), for the
// statements built from typed text; binding by name is better still.
using jetsql::JetQuote;
// Typed text as a Jet LIKE pattern that finds it literally.
using jetsql::JetLikeQuote;
using jetsql::LikeMatch;

} // namespace kalvor::db
