// The ".ldb" lock file beside a database file: who holds the file, shared or
// exclusively. The program holds one lock per file for all its handles, so
// its own handles never refuse each other: a module may open the local
// database exclusively while the shared handle of the start-up stays open.
// Other programs, here or on other workstations, are refused as before: 3356
// while someone else holds the file exclusively, 3045 when an exclusive open
// finds it held by someone else.
//
// The lock is a POSIX record lock (fcntl): locks of one process never conflict,
// and turning a shared lock into an exclusive one either succeeds or leaves the
// shared one in place. Such locks belong to the process and go when any of its
// descriptors of the file closes, so nothing else in the program may open a
// lock file while a database of it is open.
#pragma once

#include <QString>

namespace kalvor::db
{

// One handle's share of a lock file; empty when the file could not be opened
// at all (a folder without write access), as the engine goes on without one.
struct LockTicket {
    QString key;
    bool exclusive = false;
    bool held = false;
};

// Takes the lock for one more handle of the database at dbPath (raises 3045 or
// 3356 with dbName in the text); the ticket is given back by ReleaseLock.
LockTicket AcquireLock(const QString& dbPath, const QString& dbName, bool exclusive);
// Gives a handle's share back. The program's last handle of a file, when
// mayRemove and no other program or workstation holds the file either, removes
// the lock file and answers true.
bool ReleaseLock(LockTicket& ticket, bool mayRemove = true);

// The lock file of a database file: its name with ".ldb".
QString LockFilePath(const QString& dbPath);

} // namespace kalvor::db
