// What the disconnection windows share: their picture (the windows' icon and
// their boxes'), the statements of the dossier register, and the reading of
// the number boxes of the editors.
#pragma once

#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

namespace kalvor
{
class VbError;
}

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

// The empty-date value 31.12.1899 back to Null in the columns, on every
// row of the table (the database of the list, or the local one).
void ClearEmptyDates(db::Database database, const QString& table, const QStringList& columns);

// A save that failed: the pending row given up, and the error report says
// that `what` failed and why (another workstation's change has its own box).
void SaveFailed(QWidget* form, db::Recordset& rs, bool pending, const VbError& e, const QString& record,
                const QString& what);

// The single instance of a report, made on first use.
template <class R> R& DefaultReport()
{
    static QPointer<R> instance;
    if (!instance) instance = new R();
    return *instance;
}

} // namespace kalvor::disconnections

namespace kalvor::disconnections
{

// The block sheet of the current staircase, set by the block window just
// before rapBlocDebransari prints it. 32 bits: counts and surfaces of large
// blocks pass 32767.
inline std::int32_t BlocCodPT = 0;
inline std::int32_t BlocNrScari = 0;
inline std::int32_t BlocApInitiale = 0;
inline std::int32_t BlocSetInitial = 0;
inline std::int32_t BlocApDebransate = 0;
inline std::int32_t BlocSetDebransat = 0;

// A statement and the values bound to its parameters.
struct BoundSql {
    QString sql;
    db::Params params;
};

// The disconnected flats of a staircase (a Null staircase: of every
// staircase of the block), by staircase and flat. Block and staircase are
// bound; the block compares without regard to case.
BoundSql BlockFlatsSql(std::int32_t associationCode, const Variant& bloc, const Variant& scara);
// The sum of the flats' areas, as SetDebransate.
BoundSql DisconnectedSetSql(const BoundSql& flats);
// Every disconnected flat of an association, with its kind and name, by
// block, staircase and flat.
QString AssociationFlatsSql(std::int32_t associationCode);

} // namespace kalvor::disconnections
