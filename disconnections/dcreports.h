// The frame every disconnection report shares (name and caption, Arial 8,
// the page footer with the program's name, the PDF tool and, where a report
// has it, the Export tool on the dossier window's report source as it stands
// at the click) and the statements of the dossier window's reports.
#pragma once

#include "platform/report/report.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace kalvor::disconnections
{

// Counts, and areas and persons, with a blank between thousands.
inline constexpr const char* kCountFormat = "### ##0";
inline constexpr const char* kAreaFormat = "# ### ##0";
// The shade of the column headings and the colour of the rules.
inline const QColor kHeadingBack(0xE4, 0xEA, 0xF2);
inline const QColor kRuleColour(0x33, 0x4E, 0x6E);

// A field's value as text, empty for Null.
QString FieldText(const Variant& v);
// The day of printing, "dd.mm.yyyy".
QString PrintDay();

// Name, caption, font, page footer (lblName) and the tools.
void BeginDisconnectionReport(report::Report& r, const char* name, const char* caption, bool exportTool);

// "INFORMATII DEBRANSARI": dossiers, SET and persons per kind of plant and district.
QString InfoMicroSql();
// "CENTRALIZATOR DEBRANSARI" per association.
QString SectorMicroSql();
// The dossiers of an association, by block, staircase and flat.
QString MicrocentraleSql(std::int32_t associationCode);
// The dossiers whose invoicing stopped in a month, by sector, substation,
// association, then block, staircase and flat.
QString MicroLunarSql(int month, int year);

} // namespace kalvor::disconnections
