/*
 * Builds the contract list in two layouts out of shared pieces. Each constructor lays out its
 * sections once, with controls bound to record fields by name; letterhead, title and binder number
 * are filled in later by onFormat handlers, when a heading is formatted. The grouped layout puts
 * the heading block in its group header, the plain one in its report header. The footer and PDF
 * tool stand outside the unnamed namespace because the module's other reports use them too.
 */
#include "documents/rapContracte.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "documents/formparts.h"
#include "platform/report/shorthand.h"

namespace kalvor::documents
{

using namespace kalvor::report;
using namespace kalvor::report::shorthand;

namespace
{

// The heading block, in the section that holds it; the binder line only in
// the grouped list.
void AddHeading(Report& r, Section& s, bool binder)
{
    // "Contract" spans its two sub-columns: 6123 + 2664 = 8787, which is also where "din data"
    // ends (7427 + 1360). The detail fields in Frame repeat these lefts and widths, so a column
    // moved here has to be moved there as well.
    r.addControls(s, {
        {"Image1", Pic, 0, 0, 6660, 900, "", ""},
        {"lblTitlu", Lbl, 6780, 120, 3900, 330, "Arial 12", "ASOCIATII", "", R},
        {"Label20", Lbl, 3402, 1361, 4478, 380, "Arial 14.5 B", "CONTRACTE ABONATI", "", C},
        {"lblLuna", Lbl, 0, 2100, 1134, 500, "Arial 9 B", "Cod", "", C},
        {"Label2", Lbl, 1191, 2100, 4875, 500, "Arial 9 B", "Denumire", "", C},
        {"Label22", Lbl, 6123, 2100, 2664, 250, "Arial 9 B", "Contract", "", C},
        {"Label88", Lbl, 6123, 2350, 1247, 250, "Arial 9 B", "Numar", "", C},
        {"Label21", Lbl, 7427, 2350, 1360, 250, "Arial 9 B", "din data", "", C},
        {"lblProcent", Lbl, 8844, 2350, 1758, 250, "Arial 9 B", "Durata", "", C},
    });
    if (binder) r.addControls(s, {{"lblSector", Lbl, 6780, 500, 3900, 330, "Arial 12 B", "", "", R}});
}

// What both layouts share: the detail, the footer and the PDF tool.
void Frame(Report& r)
{
    r.setCaption(QStringLiteral("CONTRACTE ABONATI"));
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 9));
    r.detail().height = 240;
    r.addControls(r.detail(), {
        {"Field4", Txt, 0, 0, 1134, 240, "", "cod", "", C},
        {"Field5", Txt, 1191, 0, 4875, 240, "", "Denumire"},
        {"Field6", Txt, 6123, 0, 1247, 240, "", "NrContract", "", C},
        {"Field7", Txt, 7427, 0, 1360, 240, "", "DataContract", "dd.MM.yyyy", C},
        {"Field8", Txt, 8844, 0, 1758, 240, "", "Durata", "", C},
    });
    r.pageHeader().height = 0;
    AddFooterAndPdfTool(r);
}

} // namespace

void AddFooterAndPdfTool(Report& r)
{
    r.pageFooter().height = 210;
    r.addControls(r.pageFooter(), {
        {"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""},
        {"lblNotice", Lbl, 7470, 0, 3150, 210, "Arial 6", "", "", R},
    });
    r.pageFooter().onFormat = [&r](Section&) {
        r.control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
        r.control("lblNotice").text = RightsNotice();
    };
    // The report is the context object of the connection, so the handler goes away together with
    // the report it refers to. The confirmation waits for ExportReport to return true.
    QObject::connect(&r, &Report::toolbarClick, &r, [&r](int id) {
        if (id == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

namespace
{

// Finds the controls by name, so AddHeading must have run on the report before. Reading the title
// here, not in the constructor, picks up the value current at formatting time.
void FillHeading(Report& r)
{
    r.control("Image1").picture = Letterhead();
    r.control("lblTitlu").text = ReportTitle;
}

} // namespace

// Rows have to arrive sorted by binder: binders in the order 1, 2, 1 would open three groups, each
// on a new page.
rapContracte2::rapContracte2()
{
    setObjectName(QStringLiteral("rapContracte2"));
    Frame(*this);
    reportHeader().height = 0;
    // A new binder group wherever the binder differs from the row before.
    Group& binder = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("Biblioraft"));
    binder.header.height = 2850;
    binder.header.newPage = NewPageBefore;
    AddHeading(*this, binder.header, true);
    binder.header.onFormat = [this](Section&) {
        FillHeading(*this);
        control("lblSector").text = QStringLiteral("BIBLIORAFT ") + TextOf(fields()["BIBLIORAFT"]);
    };
    binder.footer.height = 210;
    addControls(binder.footer, {{"Line1", Lin, 0, 100, 10680, 0, "", ""}});
    reportFooter().height = 60;
}

rapContracte::rapContracte()
{
    setObjectName(QStringLiteral("rapContracte"));
    Frame(*this);
    reportHeader().height = 2790;
    AddHeading(*this, reportHeader(), false);
    reportHeader().onFormat = [this](Section&) { FillHeading(*this); };
    reportFooter().height = 30;
    addControls(reportFooter(), {{"Line1", Lin, 0, 0, 10680, 0, "", ""}});
}

} // namespace kalvor::documents
