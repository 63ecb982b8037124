// What the contract windows share: the thumbnail last clicked in the
// contract register, handed to the archive viewer, and where a customer's
// scanned documents lie.
#pragma once

#include <QString>

#include <cstdint>

namespace kalvor::documents
{

// The thumbnail last clicked: its 1-based position, its folder part and its
// file-name part (the folder followed directly by the name is the file).
extern std::int16_t ArchivePageIndex;
extern QString ArchiveFolder;
extern QString ArchiveFileName;
// Set by a click on a thumbnail; a move to another customer clears it, so the
// viewer never opens the file of the customer shown before.
extern bool ArchiveFileChosen;

// The picture kinds the archive lists, for the thumbnail strip's filter.
inline const QString kArchiveExtensions =
    QStringLiteral("BMP;JPG;TIF;PCX;FPX;PNG;GIF;JP2;JPC;J2K;WMF;EMF;DXF;SVG;P21;SFC");

// The customer's archive folder as the options file places it: on the main
// server's share when [Retea] Local is exactly "Nu", else on the drive of
// [Cale] Drive. The parts are joined as stored, no separator added or taken.
QString ArchiveFolderOf(const QString& code);

} // namespace kalvor::documents
