// The jet_* SQL functions the translator's cases run with. One test program
// links the TEST STAND-INS (standins.cpp): minimal versions, enough for the
// cases to run on SQLite, covering only the argument forms the cases use.
// The other links the database layer's real functions (realfunctions.cpp), so
// that both meet the same row expectations.
#pragma once

struct sqlite3;

void RegisterCaseFunctions(sqlite3* db);
