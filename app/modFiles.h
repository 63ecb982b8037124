// File and folder functions on Windows paths (local drives and shares),
// mapped to this machine through MapPath.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace kalvor {

// True for an existing file or folder; never raises.
bool PathExists(const QString& path);

// True when a file (not a folder, not a hidden file) of that name exists,
// letter case aside. A wild-card name finds its first match.
bool FileExists(const QString& path);

// True when a search on the path finds an entry: a folder, a file, or (for a
// path ending in "\") anything inside an existing folder.
bool DirExists(const QString& path);

// Creates every missing level of a folder path. Raises VbError 76 for a level
// that cannot be made (a share's root, no access, a file of that name).
void MakePath(const QString& path);

// The folder of the billing system's balance file "SoldZi.dbf" named by a key
// of section Cale (DebitAsoc, DebitPriv): through the second server's share
// ("\\server\D\...") when Local of Retea is exactly "Nu", else on the drive
// ("D:\...").
QString BalanceFolder(const QString& caleKey);

// "dd.mm.yyyy ora hh:nn", the file's last-write time in local time, or "Eroare".
QString FileModifiedText(const QString& path);
// The file's last-write time in local time; invalid for no file or no time.
QDateTime FileModifiedTime(const QString& path);
// A time as FileModifiedText writes it; "Eroare" for an invalid one.
QString FileTimeText(const QDateTime& time);

// Adds one row "N<tab>name" per entry of folder + pattern (a "*" appended when
// the pattern does not end with one), numbered from 1. Adds nothing when the
// folder is missing. Raises VbError 6 past 32767 rows.
void FillFileList(const QString& folder, const QString& pattern,
                  const std::function<void(const QString& row)>& addItem);

// The folder picker: the chosen folder, or an empty text on cancel.
QString BrowseForFolder(const QString& title);

} // namespace kalvor
