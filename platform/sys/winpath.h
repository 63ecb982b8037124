// The program builds Windows paths: "C:\Temp\", "\\server\KALVOR\ZIV\Ket.mdb",
// program folder + "\Optiuni.ini". MapPath is the one place where such a path
// becomes a path of this machine:
//
//   \\host\share\rest  ->  $KALVOR_UNC_ROOT/host/share/rest   (default <program>/retea)
//   X:\rest            ->  $KALVOR_DRIVE_ROOT/X/rest          (default <program>/unitati)
//   anything else      ->  the same path with "\" read as "/"
//
// Windows finds names without regard to letter case, so each part of the
// result that does not exist as written is looked up in its parent folder
// ignoring case; parts that exist nowhere are kept as written (for creation).
#pragma once

#include <QString>

namespace kalvor::sys {

QString UncRoot();
QString DriveRoot();

QString MapPath(const QString& windowsPath);

// The way back, for a path of this machine that another workstation must
// find: a file under the shares' root becomes "\\host\share\rest", one under
// the drives' root "X:\rest"; any other path is returned as it is.
QString WindowsPath(const QString& localPath);

// True for "\\host" and "\\host\share": names that are not folders one can make.
bool IsShareRoot(const QString& windowsPath);

} // namespace kalvor::sys
