#include "app/modGlobals.h"

#include "app/CJetLinkedTables.h"

namespace kalvor {
QString OptionsFilePath;
std::shared_ptr<CJetLinkedTables> LinkedTables;
}
