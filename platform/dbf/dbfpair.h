// A table and its memo file replaced as a pair. Two renames cannot be one
// step, so the replacement is committed first by a small note beside the
// table ("<table>~pair", itself written under another name and renamed) that
// names the finished files; the renames follow and the note goes. A run cut
// short before the note leaves the old pair; after it, whoever opens the
// table next (this process or another workstation) finishes the renames.
// The note names files of the table's own folder, so a share mapped under
// another path on another machine reads it alike.
#pragma once

#include <QString>

namespace kalvor::dbf {

// Puts newTable (and newMemo, empty when the new table has none) in place of
// table and its memo file; both new files lie in the table's folder. On
// failure before the commit the old pair stays and error says why.
bool ReplaceTablePair(const QString& newTable, const QString& newMemo, const QString& table,
                      const QString& memo, QString* error = nullptr);

// Finishes a committed replacement of the table (a host path), if one was
// cut short. Answers false only when a rename it needs fails.
bool FinishTablePair(const QString& table, QString* error = nullptr);

// The note's host path for a table.
QString PairNotePath(const QString& table);

} // namespace kalvor::dbf
