/*
 * Lays out a report that puts a chart and a two-row column heading in the report header, one line
 * per row below it and five sums at the end. The constructor does all the building; the name and
 * the chart picture are fetched only when the header is formatted, by which time the rows must
 * have been set on the shared instance from RapLocatari. The columns are placed by hand, so the
 * positions in the heading, the detail and the footer have to be changed together.
 */
#include "invoicing/rapLocatari.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "invoicing/rapFacturi.h"
#include "invoicing/reportparts.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbruntime.h"

#include <QPointer>

namespace kalvor::invoicing
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kGcal = "#,##0.000000";
const char* const kLei = "#,##0.00";
// The right edge shared by all the sections: the last column starts at 9000 and is 1400 wide,
// which gives 10400.
constexpr int kWidth = 10400;
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kHeading(0xE4, 0xEA, 0xF2);

} // namespace

rapLocatari::rapLocatari()
{
    setObjectName(QStringLiteral("rapLocatari"));
    BeginList(*this, "rapLocatari", "Consumuri locatari");

    reportHeader().height = 7650;
    // The heading has two rows of 280, at 7000 and 7280, and so ends at 7560, inside the header's
    // 7650. The chart above ends at 1600 + 5215 = 6815. A taller chart means moving top and the
    // section height as well.
    const int h = 280, top = 7000, t2 = top + h;
    // Headings without a subdivision are 2 * h high and span both rows. The others are one row
    // high with their parts beneath: "Factura" covers 1800 to 3800, split at 2800 into number and
    // date.
    addControls(reportHeader(), {
        // name         kind left   top   width  height font          text
        {"imgBanner",    Pic,     0,    0,  6660,   900, "",            ""},
        {"lblSector",    Lbl,  6800,  150,  3600,   600, "Arial 11 B",  "", "", R},
        {"lblTitlu",     Lbl,     0, 1050, kWidth,  400, "Arial 13 B",  "GRAFIC CONSUMURI LUNARE", "", C},
        {"imgGrafic",    Pic,   150, 1600, 10091, 5215, "",            ""},
        {"lblAnul",      Lbl,     0,  top,   700, 2 * h, "Arial 8 B", "Anul", "", C},
        {"lblLuna",      Lbl,   700,  top,  1100, 2 * h, "Arial 8 B", "Luna", "", C},
        {"lblFactura",   Lbl,  1800,  top,  2000, h,     "Arial 8 B", "Factura", "", C},
        {"lblNumar",     Lbl,  1800,  t2,   1000, h,     "Arial 8 B", "Numar", "", C},
        {"lblData",      Lbl,  2800,  t2,   1000, h,     "Arial 8 B", "Data", "", C},
        {"lblConsum",    Lbl,  3800,  top,  2600, h,     "Arial 8 B", "Consum facturat (Gcal)", "", C},
        {"lblConsApa",   Lbl,  3800,  t2,   1300, h,     "Arial 8 B", "APA", "", C},
        {"lblConsInc",   Lbl,  5100,  t2,   1300, h,     "Arial 8 B", "INC", "", C},
        {"lblValoare",   Lbl,  6400,  top,  2600, h,     "Arial 8 B", "Valoare (lei)", "", C},
        {"lblLeiApa",    Lbl,  6400,  t2,   1300, h,     "Arial 8 B", "APA", "", C},
        {"lblLeiInc",    Lbl,  7700,  t2,   1300, h,     "Arial 8 B", "INC", "", C},
        {"lblTotal",     Lbl,  9000,  top,  1400, 2 * h, "Arial 8 B", "Valoare factura (lei)", "", C},
    });
    control(QStringLiteral("imgBanner")).picture = Letterhead();
    control(QStringLiteral("lblSector")).wordWrap = true;
    control(QStringLiteral("lblSector")).foreColor = kRule;
    control(QStringLiteral("lblTotal")).wordWrap = true;
    ShadeHeadings(reportHeader(), kHeading, top);
    reportHeader().onFormat = [this](Section&) {
        // The name is taken from the row that is current as the header prints. A null name gives
        // an empty label and is kept away from CStr.
        const Variant nume = fields()[QStringLiteral("nume")];
        control(QStringLiteral("lblSector")).text = nume.isNull() ? QString() : CStr(nume);
        // The window's chart, handed over once.
        TakeChartPicture(*this, QStringLiteral("imgGrafic"));
    };

    detail().height = 250;
    // Each box repeats the left edge and width of its heading, so a line reads as a table although
    // no grid is drawn.
    addControls(detail(), {
        {"txtAn",        Txt,     0, 0,  700, 250, "", "an",         "",   C},
        {"txtLuna",      Txt,   700, 0, 1100, 250, "", "Luna",       "",   C},
        {"txtNrFact",    Txt,  1800, 0, 1000, 250, "", "Nr_Fact",    "",   R},
        {"txtDataFact",  Txt,  2800, 0, 1000, 250, "", "DataFact",   "",   C},
        {"txtConsApa",   Txt,  3800, 0, 1300, 250, "", "Consum_Apa", kGcal, R},
        {"txtConsInc",   Txt,  5100, 0, 1300, 250, "", "Consum_Inc", kGcal, R},
        {"txtLeiApa",    Txt,  6400, 0, 1300, 250, "", "Lei_Apa",    kLei, R},
        {"txtLeiInc",    Txt,  7700, 0, 1300, 250, "", "Lei_Inc",    kLei, R},
        {"txtLeiTotal",  Txt,  9000, 0, 1400, 250, "", "Lei_Total",  kLei, R},
    });

    reportFooter().height = 400;
    // The label fills the space of the first four columns, 0 to 3800, and each sum then sits
    // exactly under the column it adds.
    addControls(reportFooter(), {
        {"lblTotalLunar", Lbl,    0, 60, 3800, 280, "Arial 8 B", "Total lunar", "",  L},
        {"sumConsApa",    Txt, 3800, 60, 1300, 280, "Arial 8 B", "Consum_Apa", kGcal, R},
        {"sumConsInc",    Txt, 5100, 60, 1300, 280, "Arial 8 B", "Consum_Inc", kGcal, R},
        {"sumLeiApa",     Txt, 6400, 60, 1300, 280, "Arial 8 B", "Lei_Apa",    kLei, R},
        {"sumLeiInc",     Txt, 7700, 60, 1300, 280, "Arial 8 B", "Lei_Inc",    kLei, R},
        {"sumLeiTotal",   Txt, 9000, 60, 1400, 280, "Arial 8 B", "Lei_Total",  kLei, R},
    });
    // The rules are drawn control by control. As the controls touch, they join into one line above
    // and one below, from 0 to 10400.
    for (Control& c : reportFooter().controls())
        c.border = {TopSide | BottomSide, 0.75, kRule};
    // Each entry names a footer box, which already carries the field to add. Report scope runs
    // over all the rows, so no group is named.
    setSummaries({
        {"sumConsApa",  SummaryFunc::Sum, SummaryScope::Report},
        {"sumConsInc",  SummaryFunc::Sum, SummaryScope::Report},
        {"sumLeiApa",   SummaryFunc::Sum, SummaryScope::Report},
        {"sumLeiInc",   SummaryFunc::Sum, SummaryScope::Report},
        {"sumLeiTotal", SummaryFunc::Sum, SummaryScope::Report},
    });

    pageFooter().height = 340;
    addControls(pageFooter(), {
        {"linSubsol",  Lin,    0, 40, kWidth,   0, "",        ""},
        {"lblProgram", Lbl,    0, 90,   5000, 220, "Arial 8", ""},
        {"lblPagina",  Lbl, 5400, 90,   5000, 220, "Arial 8", "Pagina {PageNumber} din {PageCount}", "", R},
    });
    control(QStringLiteral("linSubsol")).foreColor = kRule;
    // The version is joined on here because it comes from AppVersion, not from a literal in the
    // table above.
    control(QStringLiteral("lblProgram")).text = QStringLiteral("Kalvor ") + AppVersion;

    connect(this, &Report::toolbarClick, this, [this](int tool) {
        // Only the PDF button is handled, and the confirmation depends on ExportReport returning
        // true.
        if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

rapLocatari& RapLocatari()
{
    // The QPointer clears itself if the report is deleted, and the next call then builds the
    // layout afresh. While the report lives, each caller shares the same object and the rows last
    // set on it.
    static QPointer<rapLocatari> instance;
    if (!instance) instance = new rapLocatari();
    return *instance;
}

} // namespace kalvor::invoicing
