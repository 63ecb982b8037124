// "Optiuni.ini": the default file of the program with the demo's values: every
// server is this machine, the server driver is the built-in server, the
// billing data lie on the share D of the second server, and every folder the
// file names exists.
#include "demo/context.h"

#include "app/modIni.h"
#include "demo/names.h"
#include "platform/sys/winpath.h"

#include <QFile>
#include <QList>

#include <stdexcept>

namespace kalvor::demo {
namespace {

// Keys whose demo value differs from the default (key names are unique
// across the file's sections).
QHash<QString, QString> demoValues()
{
    const QString host = QString::fromLatin1(kHost);
    return {
        {QStringLiteral("CaleExport"), QStringLiteral("C:\\Temp\\Kalvor\\")},
        // The metering file without the default's backslash after the file name.
        {QStringLiteral("DateKET"), QStringLiteral("\\KALVOR\\ZIV\\Ket.mdb")},
        {QStringLiteral("CitiriAMCcontori"),
         QStringLiteral("\\\\") + host + QStringLiteral("\\C\\My Documents\\CONTOARE\\Citiri cu laptopu'\\CONTORI-Luxterm")},
        {QStringLiteral("ScanateSecretariat"), QStringLiteral("\\\\") + host + QStringLiteral("\\My Documents\\")},
        {QStringLiteral("NumeServer"), host},
        {QStringLiteral("SQLServer"), host},
        {QStringLiteral("SQLServerDriver"), QStringLiteral("{Kalvor}")},
        {QStringLiteral("OracleServer"), host},
        {QStringLiteral("Local"), QStringLiteral("Nu")},
    };
}

// [Cale] keys that name folders below the main server's share, and below
// the billing root.
const char* const kServerFolders[] = {"Nomenclator", "MO", "ArhivaFacturi"};
const char* const kBillingFolders[] = {
    "SubventiiAsoc", "SoldInitAsoc", "SoldInitPriv",  "IncasariAsoc", "IncasariPriv", "MajorariAsoc",
    "FacturiAsoc",   "FacturiPriv",  "DebitAsoc",     "DebitPriv",    "Coeficienti",  "MajorariPriv",
    "SubventiiLoca", "SoldInitLoca", "IncasariLoca",  "FacturiLoca",  "DebitLoca",    "MajorariLoca",
    "ExtrasAsoc",    "ExtrasPriv",
};

} // namespace

void WriteOptionsFile(DemoContext& ctx)
{
    const QHash<QString, QString> values = demoValues();
    QByteArray text;
    QString section;
    for (const QByteArray& raw : DefaultOptionsFileText().split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r')) line.chop(1);
        if (raw.isEmpty()) continue; // after the last line's line feed
        if (line.startsWith('[')) section = QString::fromLatin1(line.mid(1, line.size() - 2));
        const int eq = int(line.indexOf('='));
        if (eq > 0) {
            const QString key = QString::fromLatin1(line.left(eq));
            QString value = QString::fromLatin1(line.mid(eq + 1));
            if (values.contains(key)) value = values.value(key);
            line = key.toLatin1() + '=' + value.toLatin1();
            if (section.compare(u"Cale", Qt::CaseInsensitive) == 0) ctx.cale.insert(key.toLower(), value);
        }
        text += line + "\r\n";
        // The employer certificate's validity, as the options dialog writes it.
        if (line == "[Optiuni]") text += "ZileCovid=30\r\nDataCovid=31.12.2020\r\n";
    }
    // The web platform's private server on this machine.
    text += "[Platforma]\r\nServer=127.0.0.1\r\nPort=" + QByteArray::number(kPlatformPort) + "\r\n";
    // The certificate register's sector heads: the first three foremen.
    text += "[Certificate]\r\n";
    for (std::size_t i = 0; i < 3 && i < ctx.town.foremen.size(); ++i)
        text += "SefSector" + QByteArray::number(int(i) + 1) + '=' + ctx.town.foremen[i].denumire.toLatin1() + "\r\n";
    // The supplier, as its letterhead names it, and the employer on the
    // personnel documents.
    text += QByteArray("[Firma]\r\nDenumire=") + kFirmName + "\r\nAdresa=" + kFirmAddress + "\r\nTelefon=" +
            kFirmPhone + "\r\nLocalitate=" + kTownName + "\r\nJudet=" + kCountyName + "\r\n";
    text += QByteArray("SediuAdministrativ=") + kFirmSeat + "\r\nEmail=" + kFirmMail + "\r\nNumeAdministrator=" +
            kFirmAdministratorSurname + "\r\nPrenumeAdministrator=" + kFirmAdministratorFirstName +
            "\r\nCoordonatorRU=" + kFirmHrCoordinator + "\r\n";
    QFile f(ctx.options.folder + QStringLiteral("/Optiuni.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error(("Cannot write " + f.fileName()).toStdString());

    // The folders the file names. The shares' first parts are made in the
    // letter case of the data files' paths (BAZEDATE before BazeDate).
    for (const char* key : kBillingFolders)
        MakeFolder(ctx.billingPath(QString::fromLatin1(key)));
    MakeFolder(ctx.serverPath(QStringLiteral("Membri")).section(u'\\', 0, -2));
    for (const char* key : kServerFolders)
        MakeFolder(ctx.serverPath(QString::fromLatin1(key)));
    MakeFolder(ctx.serverPath(QStringLiteral("Arhiva")));
    for (const char* key : {"CaleExport", "CitiriAMCcontori", "ScanateSecretariat"})
        MakeFolder(ctx.caleValue(QString::fromLatin1(key)));
}

} // namespace kalvor::demo
