// The billing system's month folders ("<root>FACT<yyyy>\<Mmm><yyyy>\") and the
// two ways the windows reach a month: month links in the local database
// (dBase IV links named after the files) and month linked servers on the
// second server. Every call reads the options again, so a change of
// "Optiuni.ini" shows at the next call.
#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kalvor::metering
{

// "Ian2024": the short month name and the year, no separator.
QString MonthKey(int month, int year);

// The month folder, ending with "\": "\\<NumeServer>\<Drive><Coeficienti>FACT..."
// when [Retea] Local is exactly "Nu", otherwise "<Drive>:<Coeficienti>FACT...",
// with one more "\" before "FACT" when extraSeparator is set (the master-meter
// view and the coefficients window; the register sets none).
QString MonthFolderPath(int month, int year, bool extraSeparator);

// The folder as the second server sees it on its own drive, followed by
// whatever [Retea] Local holds.
QString MonthServerFolder(int month, int year);

// Links the month's tables into the local database: tests the first table's
// file only, then re-points each link of that name (any letter case) to the
// folder or creates it as a dBase IV link. When the file is missing, shows
// "Nu exista date pentru luna m-yyyy" with the file's path, removes the links
// of these names, so that nothing reads another month under this month's
// label, and answers false.
bool LinkMonthTables(const QString& folder, int month, int year, const QStringList& tables);

// Deletes the local table definition of exactly that name (letter case
// included); another spelling is left alone. Answers true.
bool RemoveMonthLink(const QString& table);

// What the preparation of a month linked server leaves to its window.
struct MonthLinkedServer {
    QString name;   // the month key, the linked server's name
    QString folder; // MonthServerFolder
};

// Sends a pass-through statement to the second server and answers its rows.
using ServerQuery = std::function<db::Recordset(const QString& sql)>;

// Asks the second server (DbfServerDb unless another query is given) to make
// the month's folder reachable as the linked server named by the month key:
// true for the answers "EXIST" and "CREATE" exactly, false for any other
// answer or none. A failure of the query itself is reported through
// ReportError and answers false.
bool PrepareMonthLinkedServer(int month, int year, MonthLinkedServer& out,
                              const ServerQuery& query = {});

} // namespace kalvor::metering
