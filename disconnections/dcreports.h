// The frame every disconnection report shares (name and caption, Arial 8,
// the page footer with the program's name, the PDF tool and, where a report
// has it, the Export tool on the dossier window's report source as it stands
// at the click) and the statements of the dossier window's reports.
#pragma once

#include "platform/report/report.h"

#include <QString>

#include <cstdint>

namespace kalvor::disconnections
{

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
