// The account sheet's saved queries are replaced as every window's are.
#pragma once

#include "app/savedqueries.h"

namespace kalvor::collections
{
using kalvor::RebuildSavedQueries;
using kalvor::SavedQuery;
} // namespace kalvor::collections
