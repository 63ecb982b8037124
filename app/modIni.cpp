#include "app/modIni.h"

#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "platform/sys/codepage.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/profile.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"

#include <QFile>

namespace kalvor {

QString ReadIniValue(const QString& section, const QString& key)
{
    QString buffer;
    int count = sys::GetPrivateProfileString(section, key, QString(), buffer, 255, OptionsFilePath);
    return count <= 0 ? QString() : buffer.left(count);
}

bool IniValueFits(const QString& key, const QString& value)
{
    if (key.size() <= 255 && value.size() <= 255) return true;
    MsgBox(QStringLiteral("Nu se pot scrie mai mult de ") + QString::number(255) + u'\n' +
               QStringLiteral(" caractere pentru cheie sau valoare."),
           vbInformation, QStringLiteral("Fisier *.ini"));
    return false;
}

int WriteIniValue(const QString& section, const QString& key, const QString& value)
{
    if (!IniValueFits(key, value)) return -1;
    return sys::WritePrivateProfileString(section, key, value, OptionsFilePath);
}

QByteArray DefaultOptionsFileText()
{
    static const char* const lines[] = {
        "[Versiune]",
        "Ver=16.4.1",
        "URL=http://www.kalvor.ro",
        "ModConectare=INTRANET",
        "",
        "[Optiuni]",
        "MeniuLateral=Da",
        "Maximizare=Da",
        "TotEcranul=Nu",
        "BaraTitlu=Da",
        "RibonMinimizat=Nu",
        "Plecati=Da",
        "",
        "[Cale]",
        "CaleExport=C:\\Temp\\",
        "Drive=D",
        "Nomenclator=\\KALVOR\\Nomenclatoare",
        "SubventiiAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "SoldInitAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "SoldInitPriv=\\BAZEDATE\\ACHITBUN\\PRIV2002",
        "IncasariAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "IncasariPriv=\\BAZEDATE\\ACHITBUN\\PRIV2002",
        "MajorariAsoc=\\BAZEDATE\\PENALIT\\TOTAL",
        "FacturiAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "FacturiPriv=\\BAZEDATE\\ACHITBUN\\PRIV2002",
        "DebitAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "DebitPriv=\\BAZEDATE\\ACHITBUN\\PRIV2002",
        "DateFacturare=\\BAZEDATE\\FACTURARE\\DateFact.mdb",
        "DateMicrocentrale=\\KALVOR\\ZIV\\Micro.mdb",
        "DateHarta=\\KALVOR\\ZIV\\Harta.mdb",
        "CitiriAMCcontori=\\\\laptop-contori\\C\\My Documents\\CONTOARE\\Citiri cu laptopu'\\CONTORI-Luxterm",
        "Coeficienti=\\BAZEDATE\\",
        "DateKET=\\KALVOR\\ZIV\\Ket.mdb\\",
        "Membri=\\BAZEDATE\\ZIV\\Membri.mdb",
        "MO=\\KALVOR\\MO\\",
        "MajorariPriv=\\BAZEDATE\\PENALIT\\TOTAL\\PRIVAT",
        "SubventiiLoca=\\BAZEDATE\\ACHITBUN\\LOCA2002",
        "SoldInitLoca=\\BAZEDATE\\ACHITBUN\\LOCA2002",
        "IncasariLoca=\\BAZEDATE\\ACHITBUN\\LOCA2002",
        "FacturiLoca=\\BAZEDATE\\ACHITBUN\\LOCA2002",
        "DebitLoca=\\BAZEDATE\\ACHITBUN\\LOCA2002",
        "MajorariLoca=\\BAZEDATE\\PENALIT\\TOTAL\\LOCATAR",
        "Arhiva=\\BazeDate\\ZIV\\Arhiva",
        "Secretariat=\\KALVOR\\ZIV\\Registratura.mdb",
        "ScanateSecretariat=\\\\secretariat\\My Documents\\",
        "RegistruDebransari=\\KALVOR\\ZIV\\RegistruDebransari.mdb",
        "ExtrasAsoc=\\BAZEDATE\\ACHITBUN\\ASOC2002",
        "ExtrasPriv=\\BAZEDATE\\ACHITBUN\\PRIV2002",
        "ArhivaFacturi=\\facturi\\Downloads",
        "",
        "[Retea]",
        "NumeServer=serverfact",
        "SQLServer=server",
        "SQLServerDriver={SQL Server} '{SQL Server Native Client 10.0}",
        "Conectare=SQLServer",
        "OracleServer=oracle",
        "Local=Nu",
    };
    QByteArray out;
    for (const char* l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void EnsureOptionsFile()
{
    const QString path = sys::ProgramFolder() + QStringLiteral("\\Optiuni.ini");
    if (FileExists(path)) {
        if (ReadIniValue(QStringLiteral("Versiune"), QStringLiteral("Ver")) != AppVersion)
            WriteIniValue(QStringLiteral("Versiune"), QStringLiteral("Ver"), AppVersion);
        return;
    }
    // Opened for appending, as the first run always did: a file that the
    // existence test misses keeps its text and gets the defaults after it.
    QFile f(sys::MapPath(path));
    if (f.open(QIODevice::Append)) f.write(DefaultOptionsFileText());
}

} // namespace kalvor
