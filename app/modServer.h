// Single-value look-ups on the two database servers, through the servers'
// procedure procDLookUp.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

namespace kalvor {

// The value of the column (or column expression) in the first row of the
// table or view (a linked server's table as Server...table) that the
// criteria selects, on SqlDb. The texts go into the call as they are, each
// between apostrophes, so callers double every apostrophe inside them.
// Null when no row qualifies; Empty after any error, which is not shown
// (the server offline, a failing call, a connection lost).
Variant ServerDLookup(const QString& column, const QString& tableOrView, const QString& criteria);

// The same on DbfServerDb, whose procDLookUp also reads the month linked
// servers (Ian2024...coef).
Variant DbfServerDLookup(const QString& column, const QString& tableOrView,
                         const QString& criteria);

} // namespace kalvor
