/*
 * Holds the archive state that the contract windows share and builds a customer's archive folder
 * path from the options file.
 */
#include "documents/archive.h"

#include "app/modIni.h"

namespace kalvor::documents
{

std::int16_t ArchivePageIndex = 0;
QString ArchiveFolder;
QString ArchiveFileName;
bool ArchiveFileChosen = false;

QString ArchiveFolderOf(const QString& code)
{
    const QString arhiva = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Arhiva"));
    // Server SRV, Arhiva Arh and code 12 give \\SRV\Arh\12.
    if (ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local")) == u"Nu")
        return QStringLiteral("\\\\") + ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer")) + u'\\' +
               arhiva + u'\\' + code;
    return ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive")) + u':' + arhiva + u'\\' + code;
}

} // namespace kalvor::documents
