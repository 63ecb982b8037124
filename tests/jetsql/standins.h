// TEST STAND-INS: minimal versions of the jet_* SQL functions, enough for the
// translator's cases to run on SQLite. The real functions are the Basic
// runtime's, registered by the database layer; these cover only the argument
// forms the cases use.
#pragma once

struct sqlite3;

void RegisterJetStandIns(sqlite3* db);
