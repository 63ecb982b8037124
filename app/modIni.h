// The options file "Optiuni.ini" in the program folder: read and write one
// value, and write the default file at the first start.
#pragma once

#include <QString>

namespace kalvor {

// One value of OptionsFilePath, at most 254 characters; empty when the file,
// the section or the key is missing.
QString ReadIniValue(const QString& section, const QString& key);

// Writes one value: non-zero on success, 0 when the write failed, -1 when a
// key or value of 256 characters or more is refused (with a box).
int WriteIniValue(const QString& section, const QString& key, const QString& value);

// Whether WriteIniValue takes the pair; when not, shows its refusal box.
bool IniValueFits(const QString& key, const QString& value);

// Writes the default options file when the program folder has none; otherwise
// brings the version key up to date and changes nothing else.
void EnsureOptionsFile();

// The default file's text, byte for byte as EnsureOptionsFile writes it.
QByteArray DefaultOptionsFileText();

} // namespace kalvor
