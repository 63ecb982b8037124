// The start-up's re-linking of the local database: the 72 links to the
// shares' dBase folders and Jet files, in three groups gated by the servers
// that answered the start-up ping. Missing links are made; a link whose
// folder or file no longer matches the options file is re-pointed there.
#pragma once

#include "platform/db/database.h"

#include <QString>

#include <array>
#include <functional>

namespace kalvor
{

struct StartupLink {
    enum Root { ServerRoot, DbfRoot }; // "\\" + SQLServer, or the billing share / drive
    enum Kind { DbaseIV, Jet, JetPassword };
    int number;         // 1 to 72, the order of examination
    char group;         // 'A' and 'C' need the SQL server, 'B' the billing server
    const char* line;   // the splash line shown just before it, or none
    const char* name;   // local name
    const char* source; // file name without ".dbf", or the table of the Jet file
    const char* key;    // [Cale] key of its folder or file
    Root root;
    Kind kind;
};

const std::array<StartupLink, 72>& StartupLinks();

// Puts a fresh link manager in LinkedTables, opens the local database again
// (shared, read-write, with its password; the caller keeps the answer as
// LocalDb), and makes the missing links of the groups whose server answered
// and re-points those whose path the options file has changed.
// Each splash line goes to progress before the link it belongs to is looked
// at. A link that cannot be made shows the link manager's box and the others
// are still made; a failed re-open raises the engine's error.
db::Database RelinkAtStartup(const QString& localDbPath, bool sqlServerOnline, bool dbfServerOnline,
                             const std::function<void(const QString&)>& progress);

} // namespace kalvor
