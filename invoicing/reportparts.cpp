/*
 * Supplies the common look and footer behaviour of the module's lists, so that the reports differ
 * only in their columns and groups. A report's constructor calls BeginList first, adds its own
 * sections, and then applies the styling helpers, which look controls up by name and therefore
 * need them to exist already. The month label and the footer's version text are worked out later,
 * while the report runs.
 */
#include "invoicing/reportparts.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::invoicing
{

using namespace report;

namespace
{

const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kHeading(0xE4, 0xEA, 0xF2);

} // namespace

void BeginList(Report& r, const char* name, const char* caption)
{
    r.setObjectName(QString::fromLatin1(name));
    r.setCaption(QString::fromLatin1(caption));
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    r.setDefaultFont(base);
}

QString MonthLabel(Report& r)
{
    const Variant luna = r.fields()[QStringLiteral("luna")];
    // A null or empty luna is turned into 0 before CLng sees it, so a row without a month does not
    // stop the heading at the conversion.
    return MonthNameRo(std::int16_t(luna.isNull() || luna.isEmpty() ? 0 : CLng(luna)), false) + u' ' +
           FormatText(r.fields()[QStringLiteral("an")]);
}

void Shade(Report& r, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        Control& c = r.control(QString::fromLatin1(n));
        c.backColor = kHeading;
        c.border = {AllSides, 0.5, kRule};
    }
}

// Replaces the control's whole border, so a control shaded earlier would lose its frame and keep
// only the top line.
void RuleAbove(Report& r, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        r.control(QString::fromLatin1(n)).border = {TopSide, 0.75, kRule};
}

void FramePTAndSectorTotals(Report& r)
{
    RuleAbove(r, {"lblTotalPT", "sumPTApa", "sumPTInc"});
    Shade(r, {"lblTotalSector", "sumSectorApa", "sumSectorInc"});
    r.setSummaries({
        {"sumPTApa",     SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumPTInc",     SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumSectorApa", SummaryFunc::Sum, SummaryScope::Group, "ghSector"},
        {"sumSectorInc", SummaryFunc::Sum, SummaryScope::Group, "ghSector"},
    });
}

void AddPageFooter(Report& r)
{
    const auto Lbl = ControlKind::Label, Lin = ControlKind::Line;
    r.pageFooter().height = 340;
    r.addControls(r.pageFooter(), {
        {"linSubsol", Lin,    0, 40, kReportWidth,   0, "",        ""},
        {"lblName",   Lbl,    0, 90,   5000, 220, "Arial 8", ""},
        {"lblPagina", Lbl, 5770, 90,   5000, 220, "Arial 8", "Pagina {PageNumber} din {PageCount}", "", Align::Right},
    });
    r.control(QStringLiteral("linSubsol")).foreColor = kRule;
    r.pageFooter().onBeforePrint = [&r](Section&) {
        r.control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
    };
    // The confirmation appears only when ExportReport returns true. A second call of AddPageFooter
    // on the same report would add a second connection and export twice per click; the connection
    // ends with the report, its context object.
    QObject::connect(&r, &Report::toolbarClick, &r, [&r](int id) {
        if (id == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

} // namespace kalvor::invoicing
