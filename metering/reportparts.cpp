/*
 * Adds the shared footer and total-line borders to a report under construction, and handles its
 * PDF tool afterwards.
 */
#include "metering/reportparts.h"

#include "app/modReport.h"
#include "platform/report/shorthand.h"

namespace kalvor::metering
{

using namespace report;
using namespace report::shorthand;

void RulesAround(Section& s)
{
    // Replaces any border already set on these controls.
    for (Control& c : s.controls())
        c.border = {TopSide | BottomSide, 0.75, QColor(0x33, 0x4E, 0x6E)};
}

void AddPageFooter(Report& r, int width)
{
    r.pageFooter().height = 360;
    // With a width of 10800 the page count starts at 5800, clear of the program label, which ends
    // at 5000.
    r.addControls(r.pageFooter(), {
        {"linSubsol",  Lin,             0,  40, width,   0, "",        ""},
        {"lblProgram", Lbl,             0, 100,  5000, 220, "Arial 8", ""},
        {"lblPagina",  Lbl, width - 5000, 100,  5000, 220, "Arial 8", "Pagina {PageNumber} din {PageCount}", "", R},
    });
    r.control(QStringLiteral("linSubsol")).foreColor = QColor(0x33, 0x4E, 0x6E);
    r.control(QStringLiteral("lblProgram")).text = ProgramNameVersion();
}

void ExportPdf(Report& r, int tool)
{
    // The confirmation appears only if the export returns true.
    if (tool == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
}

} // namespace kalvor::metering
