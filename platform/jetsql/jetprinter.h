// Writes a parsed Jet statement as SQLite SQL, with Jet's meaning: operators
// and functions by their Jet semantics, -1 for True, Jet's implicit orders,
// saved queries inlined, crosstabs in two steps.
#pragma once

#include "platform/jetsql/jetast.h"
#include "platform/jetsql/jettranslator.h"

#include <QList>
#include <QPair>

namespace kalvor::jetsql {

struct PrintResult {
    Translation translation;
    QList<QPair<QString, QString>> savedQueries; // name and the text inlined
    bool readData = false;                       // a saved crosstab's values were read
};

PrintResult PrintStatement(const Statement& statement, const TranslatorHooks& hooks,
                           const QStringList& boundNames);

} // namespace kalvor::jetsql
