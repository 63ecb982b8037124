// How the database layer compares text without regard to case: letters of
// every alphabet fold (Romanian "Ş"/"ş", "Ț"/"ț", "Ă"/"ă" as "A"/"a" do), not
// only ASCII ones as SQLite's own NOCASE does. Every connection the layer
// opens replaces NOCASE by this order, so a column declared COLLATE NOCASE
// keeps its declaration (the sqlite3 shell still opens the file) and compares,
// sorts and indexes with the wider folding in the program.
//
// For texts of ASCII characters the order is exactly SQLite's NOCASE (letters
// folded to lower case, then byte order), so indexes over such texts are the
// same under both. A Latin letter with a diacritic sorts right after its base
// letter, in the Romanian alphabet's order (a ă â, i î, s ş ș, t ţ ț); cedilla
// and comma below stay different letters. A file whose indexes were built under the old order is
// re-indexed once when the program first opens it for writing (see
// Connection::open); "TextOrder" in MSysProperties records that it was done.
#pragma once

#include <QByteArray>

#include <cstdint>

struct sqlite3;

namespace kalvor::db {

// The case-folded form of one code point; ASCII letters fold to lower case.
char32_t FoldCodePoint(char32_t c);

// Orders two UTF-8 texts by their case-folded code points: <0, 0 or >0.
// Bytes that are not valid UTF-8 stand for themselves, after every code point.
int CompareFolded(const char* a, int na, const char* b, int nb);

// The UTF-8 text with every code point case-folded (invalid bytes kept).
QByteArray FoldUtf8(const char* text, int n);

// A hash of the text's folded form: equal for texts CompareFolded finds equal.
std::uint64_t HashFolded(const char* text, int n);

// Replaces the connection's NOCASE collation by CompareFolded.
bool RegisterTextCollation(sqlite3* db);

// The value of "TextOrder" once a file's indexes follow this order.
inline constexpr int kTextOrderVersion = 1;

} // namespace kalvor::db
