// The town-planning certificate table "Certificate" as the register, its
// dialog and the site-check records read it: the list's statements, the
// colours of the list and of the advice, and the three sector heads of the
// options file.
#pragma once

#include "platform/sys/variant.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace kalvor::technical
{

// Grid columns by stored position: the certificate's number and date, the
// stretched column, and the marker that stays blank until the file is back
// from the Operations Section.
inline constexpr int kCertNumberCol = 3;
inline constexpr int kCertDateCol = 4;
inline constexpr int kCertWideCol = 5;
inline constexpr int kCertMarkerCol = 9;

inline const QString kCertificateLoad = QStringLiteral("SELECT * FROM Certificate ORDER BY Nr DESC");
inline const QString kCertificateAll =
    QStringLiteral("SELECT * FROM Certificate ORDER BY DataCU DESC,NumarCU DESC");

// The list of certificates whose holder (byName) or address contains the
// typed text, letter case aside; wildcards typed find themselves.
QString CertificateFilterSql(bool byName, const QString& typed);

inline const QColor kCertRed(255, 192, 192);
inline const QColor kCertGreen(192, 255, 192);
inline const QColor kCertWhite(255, 255, 255);

// The advice box's colour: green for "FAVORABIL", red for "NEFAVORABIL",
// letter case aside; white otherwise.
QColor AdviceColor(const QString& advice);

// "dd.mm.yyyy", or empty for Null.
QString CertificateDay(const Variant& v);

// The sector heads of [Certificate] SefSector1..SefSector3, three texts
// (empty where a key is missing).
inline const QString kCertificateSection = QStringLiteral("Certificate");
QStringList SectorHeads();

} // namespace kalvor::technical
