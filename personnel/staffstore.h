// What the personnel windows and documents share of the staff store: the
// current employee and leave row, the register's queries, the empty-date
// sweep, the work-team and paragraph look-ups and the default photos.
#pragma once

#include "platform/db/database.h"
#include "platform/sys/variant.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

namespace kalvor::personnel
{

// The `ID` of the employee the register stands on, and of the leave row its
// leave pane stands on (0 while the employee has none). Wide enough for any
// key the tables number.
extern std::int64_t CurrentEmployeeId;
extern std::int64_t CurrentLeaveId;
// The markup of a task dialog's button, built anew by each user before use.
extern QString TooltipMarkup;

// The register's query: one work team (team < 0: all) and with or without
// the staff who left.
QString RegisterQuery(long long team, bool hideLeft);

// The tables whose optional dates the editors sweep after a save.
enum class SweptTable { Membri, Concediu, ActAditional };
// Turns every stored 31.12.1899 of the table's optional dates into Null, one
// statement per column (DATA_OSTREL and the addenda's DATA_INCEPUT keep
// theirs).
void SweepEmptyDates(db::Database db, SweptTable table);

// The work team's name by its code, whether or not it is still in use;
// empty for Null, -1 or a code no team has.
QString TeamName(const Variant& formatie);

// The paragraph text of NOM_MESAJE by its id; empty for a missing row.
QString Paragraph(int id);

// A name as the documents in small letters print it: each word's first
// letter a capital and the rest small, words parted by blanks and hyphens
// ("SORIN ALBESCU" gives "Sorin Albescu", "TARGU-MURES" "Targu-Mures").
QString NameCase(const QString& name);

// Whether a personal numeric code is a man's (first digit 1, 5 or 7).
bool IsManCode(const QString& cnp);
// The grey silhouettes shown for an employee without a photo, 112 x 122.
QImage NoPhoto(bool man);

// For tests: runs between the two statements of an employee's delete; a
// throw there must leave both tables as they were. Empty: no seam.
using DeleteSeam = std::function<void()>;
void SetDeleteSeam(DeleteSeam seam);
const DeleteSeam& CurrentDeleteSeam();

} // namespace kalvor::personnel
