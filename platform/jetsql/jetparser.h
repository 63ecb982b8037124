// The Jet SQL parser: a statement text becomes a syntax tree, or a Jet error
// (3075 for an expression, 3131 for FROM, 3141 for SELECT, ...).
#pragma once

#include "platform/jetsql/jetast.h"

#include <QString>

namespace kalvor::jetsql {

Statement ParseStatement(const QString& sql);

} // namespace kalvor::jetsql
