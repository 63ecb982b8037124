// The breakdown table "avarii" as the register and its dialog read it: the
// stored column order the register's grid lays out by position, and the
// pieces of the list's SQL that the filter builds.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kalvor::technical
{

// The columns of Avarii in their stored order. Grid column n (n >= 1, after
// the fixed column) shows column n - 1: the date, code, start, stop, name,
// circuit, blocks, flats and remarks stay in view.
inline constexpr std::array<const char*, 15> kAvariiColumns = {
    "DataInreg",   "incident", "Avarie",  "CodPT",   "Ora_Start", "Ora_Stop", "Planificata", "DenPT",
    "ToatePT",     "ToateCT",  "TIPAGENT", "NRBLOC", "NRAPART",   "OBSERVATII", "Blocuri",
};

// The grid column of a column of Avarii (0 for an unknown name).
int AvariiGridColumn(const char* name);

// The list's query of loading and of every filter.
inline const QString kAvariiSelect = QStringLiteral("SELECT * FROM avarii ");
inline const QString kAvariiOrder = QStringLiteral("ORDER BY avarii.DataInreg DESC,avarii.DenPT ASC");

// The selection kinds of cmbSelectiePTCT and the period options.
enum SelectionKind : std::int16_t { skAll = 0, skSubstations = 1, skBoilers = 2, skUnit = 3 };
enum PeriodOption : std::int16_t { poAll = 0, poYear = 1, poPeriod = 2 };

// "WHERE CodPT=12 ", the clause a unit chosen in the list sets at once.
QString UnitClauseOf(std::int32_t unit);
// The unit clause of "Filtreaza" by selection kind.
QString UnitClause(int kind, std::int32_t unit);
// The period clause, opened with "AND " after a unit clause, else "WHERE ".
// Dates are day numbers.
QString PeriodClause(int option, bool afterUnit, int year, int startDay, int stopDay);

// The monthly counts of the statistics button over the two clauses.
QString StatisticsSql(const QString& unitClause, const QString& periodClause);

} // namespace kalvor::technical
