// The fixed version block of an executable or library of the original
// platform (a PE file): the four 16-bit parts of the file version that its
// version resource carries. Reads at most 64000 bytes of the version
// information, as the system's own reader was asked to.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kalvor::sys {

// major, minor, build, revision
using FileVersionParts = std::array<std::uint16_t, 4>;

// The file version of a file (a host path); nullopt when it cannot be read or
// carries no version resource.
std::optional<FileVersionParts> ReadFileVersion(const QString& hostPath);
// The same over a file's bytes (the parser behind it, for its fuzz target).
std::optional<FileVersionParts> ParseFileVersion(const QByteArray& file);

} // namespace kalvor::sys
