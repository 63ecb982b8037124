#include "technical/certificate.h"

#include "app/modDB.h"
#include "app/modIni.h"
#include "platform/sys/vbformat.h"

namespace kalvor::technical
{

QString CertificateFilterSql(bool byName, const QString& typed)
{
    return QStringLiteral("SELECT * FROM Certificate WHERE ") +
           (byName ? QStringLiteral("nume") : QStringLiteral("Adresa")) + QStringLiteral(" LIKE ") +
           JetLikeQuote(typed) + QStringLiteral(" ORDER BY DataCU DESC,NumarCU DESC");
}

QColor AdviceColor(const QString& advice)
{
    const QString upper = advice.toUpper();
    if (upper == QLatin1String("FAVORABIL")) return kCertGreen;
    if (upper == QLatin1String("NEFAVORABIL")) return kCertRed;
    return kCertWhite;
}

QString CertificateDay(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : FormatText(v, QStringLiteral("dd.mm.yyyy"));
}

QStringList SectorHeads()
{
    QStringList names;
    for (int i = 1; i <= 3; ++i)
        names << ReadIniValue(kCertificateSection, QStringLiteral("SefSector%1").arg(i)).trimmed();
    return names;
}

} // namespace kalvor::technical
