// Private-profile ("ini") files with the Windows behaviour the program relies
// on: section and key names match without regard to case, a write replaces a
// value in its line and adds a missing key, section or file. The file is 8-bit
// text in the ANSI page with CR LF line ends. File names are Windows paths,
// mapped through MapPath.
#pragma once

#include <QString>

namespace kalvor::sys {

// Copies at most size - 1 characters of the value into buffer and answers the
// count copied (0 when the key, section or file is missing and the default is
// empty). The value is the text after the first "=", without surrounding
// blanks; a value enclosed in matching quotes loses them.
int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                            QString& buffer, int size, const QString& fileName);

// Writes key=value into section. Answers non-zero on success, 0 on failure.
// The file is replaced as a whole only after the new text is completely
// written, so a failed write leaves the old file intact.
int WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                              const QString& fileName);

} // namespace kalvor::sys
