// What the disconnection windows share: their picture (the windows' icon and
// their boxes'), the statements of the dossier register, and the reading of
// the number boxes of the editors.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace kalvor::disconnections
{

// A radiator crossed out beside a small boiler, square, `size` pixels.
QImage DisconnectionsPicture(int size = 64);

// The associations of a district (empty: every association), by upper-cased
// name; the district goes in as a literal.
QString AssociationListSql(const QString& district);
// The dossiers of an association, by upper-cased name.
QString DossierListSql(std::int32_t associationCode);
// The dossiers whose datascazut lies between the two days (both kept), with
// their association's kind and name, by day, block, staircase and flat.
QString PeriodExportSql(std::int32_t startDay, std::int32_t endDay);

// A number box's value: empty is 0, "12,5" and "12.5" are 12.5; nothing for
// a text that is no number (or, with `whole`, no whole number).
std::optional<double> BoxNumber(const QString& text, bool whole);

} // namespace kalvor::disconnections
