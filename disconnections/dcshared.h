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

// The request register's list: every request, the newest first.
QString RequestListSql();
// The register's filters: 0 on the applicant, 1 on the answer number, 2 on
// the block; the typed text is found as typed, anywhere in the field.
QString RequestFilterSql(int option, const QString& typed);
// The criteria of the register's search for a registration number.
QString RequestFindCriteria(const QString& typed);

// A number box's value: empty is 0, "12,5" and "12.5" are 12.5; nothing for
// a text that is no number (or, with `whole`, no whole number).
std::optional<double> BoxNumber(const QString& text, bool whole);

} // namespace kalvor::disconnections
